// JniClass: lazy, thread-safe class lookup and static method lookup.
#include "host/jni/JniClass.h"

#include <utility>

#include "host/jni/JniLog.h"
#include "host/jni/JniThreadEnv.h"

// On a thread not attached to the VM, GetEnv fails and class_ stays null until get() is called
// with an env. The early lookup matters because FindClass on a natively attached thread with no
// Java caller uses the system class loader, which does not know the app's classes.
JniClass::JniClass(JavaVM* vm, std::string path) : vm_(vm), path_(std::move(path)) {
    void* env = nullptr;
    if (vm_ != nullptr && vm_->GetEnv(&env, JniThreadEnv::kVersion) == JNI_OK) {
        get(static_cast<JNIEnv*>(env));
    }
}

JniClass::~JniClass() {
    void* env = nullptr;
    // Deleting a global reference needs the env of an attached thread.
    if (class_ != nullptr && vm_->GetEnv(&env, JniThreadEnv::kVersion) == JNI_OK) {
        static_cast<JNIEnv*>(env)->DeleteGlobalRef(class_);
    }
}

jclass JniClass::get(JNIEnv* env) {
    // Held through the whole lookup, so two threads arriving together create one global reference,
    // not two. A failure is not remembered: the next call searches again.
    const std::lock_guard lock(mutex_);
    if (class_ != nullptr) return class_;
    jclass local = env->FindClass(path_.c_str());
    if (local == nullptr) {
        // FindClass leaves an exception pending, and most JNI calls are not allowed until it is
        // cleared.
        clearPendingException(env);
        JniLog::reportOnce("the host class " + path_ +
                           " is missing: the calls to it are dropped (a release build without "
                           "the keep rules removes or renames it)");
        return nullptr;
    }
    // The local reference ends with the current native call, so only a global one may be kept in
    // class_.
    class_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return class_;
}

jmethodID JniClass::staticMethod(JNIEnv* env, const char* name, const char* signature) {
    jclass cls = get(env);
    if (cls == nullptr) return nullptr;
    // Looked up anew on each call, after get() has released the lock. The id stays valid as long
    // as the class is loaded, which the global reference ensures.
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (method == nullptr) {
        clearPendingException(env);
        JniLog::reportOnce("the host class " + path_ + " has no static method " + name + signature +
                           ": the calls to it are dropped (a release build without the keep "
                           "rules removes it)");
    }
    return method;
}

void JniClass::clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}
