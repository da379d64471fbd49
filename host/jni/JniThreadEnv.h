// JniThreadEnv: the Java environment of the calling thread, attaching a native thread to the VM
// for as long as the object lives.
#pragma once

#include <jni.h>

class JniThreadEnv {
  public:
    static constexpr jint kVersion = JNI_VERSION_1_6;

    explicit JniThreadEnv(JavaVM* vm);
    ~JniThreadEnv();
    JniThreadEnv(const JniThreadEnv&) = delete;
    JniThreadEnv& operator=(const JniThreadEnv&) = delete;

    // Null when there is no VM or the thread cannot be attached.
    JNIEnv* get() const { return env_; }

  private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};
