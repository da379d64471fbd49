// JniThreadEnv: GetEnv, or attach and later detach a thread the VM does not know.
#include "host/jni/JniThreadEnv.h"

JniThreadEnv::JniThreadEnv(JavaVM* vm) : vm_(vm) {
    if (vm_ == nullptr) return;
    void* env = nullptr;
    const jint status = vm_->GetEnv(&env, kVersion);
    if (status == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
    } else if (status == JNI_EDETACHED &&
               vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) == JNI_OK) {
        attached_ = true;
    }
}

JniThreadEnv::~JniThreadEnv() {
    if (attached_) vm_->DetachCurrentThread();
}
