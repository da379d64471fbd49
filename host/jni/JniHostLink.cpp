// JniHostLink: thread attachment, class and method lookup, and the four calls.
#include "host/jni/JniHostLink.h"

#include <utility>

#include "host/jni/JniString.h"

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// The calling thread's environment, attaching a native thread for the duration of one call.
class ThreadEnv {
  public:
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        if (vm_ == nullptr) return;
        void* env = nullptr;
        const jint status = vm_->GetEnv(&env, kJniVersion);
        if (status == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
        } else if (status == JNI_EDETACHED &&
                   vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) == JNI_OK) {
            attached_ = true;
        }
    }
    ~ThreadEnv() {
        if (attached_) vm_->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const { return env_; }

  private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// Local references to the Java strings of one call, released when the call is done.
class LocalStrings {
  public:
    explicit LocalStrings(JNIEnv* env) : env_(env) {}
    ~LocalStrings() {
        for (int i = 0; i < count_; ++i) env_->DeleteLocalRef(strings_[i]);
    }
    LocalStrings(const LocalStrings&) = delete;
    LocalStrings& operator=(const LocalStrings&) = delete;

    // False when the VM could not make the string (the call is then skipped).
    bool add(const std::string& text) {
        jstring s = JniString::toJava(env_, text);
        if (s == nullptr) return false;
        strings_[count_++] = s;
        return true;
    }
    jstring operator[](int i) const { return strings_[i]; }

  private:
    JNIEnv* env_;
    jstring strings_[3] = {};
    int count_ = 0;
};

void clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

}  // namespace

JniHostLink::JniHostLink(JavaVM* vm, std::string classPath)
    : vm_(vm), classPath_(std::move(classPath)) {
    void* env = nullptr;
    if (vm_ != nullptr && vm_->GetEnv(&env, kJniVersion) == JNI_OK) {
        hostClass(static_cast<JNIEnv*>(env));
    }
}

JniHostLink::~JniHostLink() {
    void* env = nullptr;
    if (class_ != nullptr && vm_->GetEnv(&env, kJniVersion) == JNI_OK) {
        static_cast<JNIEnv*>(env)->DeleteGlobalRef(class_);
    }
}

jclass JniHostLink::hostClass(JNIEnv* env) {
    const std::lock_guard lock(classMutex_);
    if (class_ != nullptr) return class_;
    jclass local = env->FindClass(classPath_.c_str());
    if (local == nullptr) {
        clearPendingException(env);
        return nullptr;
    }
    class_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return class_;
}

jmethodID JniHostLink::sendMethod(JNIEnv* env, jclass cls, const char* signature) {
    jmethodID method = env->GetStaticMethodID(cls, "send", signature);
    if (method == nullptr) clearPendingException(env);
    return method;
}

template <class Call>
void JniHostLink::callSend(const char* signature, Call&& call) {
    const ThreadEnv thread(vm_);
    JNIEnv* env = thread.get();
    if (env == nullptr) return;
    jclass cls = hostClass(env);
    if (cls == nullptr) return;
    jmethodID method = sendMethod(env, cls, signature);
    if (method == nullptr) return;
    call(env, cls, method);
    clearPendingException(env);
}

void JniHostLink::send(int msg) {
    callSend("(I)V", [&](JNIEnv* env, jclass cls, jmethodID method) {
        env->CallStaticVoidMethod(cls, method, static_cast<jint>(msg));
    });
}

void JniHostLink::send(int msg, int a, int b) {
    callSend("(III)V", [&](JNIEnv* env, jclass cls, jmethodID method) {
        env->CallStaticVoidMethod(cls, method, static_cast<jint>(msg), static_cast<jint>(a),
                                  static_cast<jint>(b));
    });
}

void JniHostLink::send(int msg, const std::string& text) {
    callSend("(ILjava/lang/String;)V", [&](JNIEnv* env, jclass cls, jmethodID method) {
        LocalStrings strings(env);
        if (!strings.add(text)) return;
        env->CallStaticVoidMethod(cls, method, static_cast<jint>(msg), strings[0]);
    });
}

void JniHostLink::send(int msg, const std::string& t1, const std::string& t2,
                       const std::string& t3) {
    callSend("(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             [&](JNIEnv* env, jclass cls, jmethodID method) {
                 LocalStrings strings(env);
                 if (!strings.add(t1) || !strings.add(t2) || !strings.add(t3)) return;
                 env->CallStaticVoidMethod(cls, method, static_cast<jint>(msg), strings[0],
                                           strings[1], strings[2]);
             });
}
