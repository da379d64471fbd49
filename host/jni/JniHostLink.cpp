// JniHostLink: the four calls, each with its own Java strings.
#include "host/jni/JniHostLink.h"

#include <utility>

#include "host/jni/JniString.h"
#include "host/jni/JniThreadEnv.h"

namespace {

// Local references to the Java strings of one call, released when the call is done.
class LocalStrings {
  public:
    // Sends game messages to overloads of one static Java method. Each send passes its signature
    // and a small function to a shared helper, which finds the environment, class and method, runs
    // the function and clears any exception. Strings made for a call are owned by a scoped holder
    // that frees them when the function returns.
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
        // There are three slots, as many as the largest send adds; a fourth add would write past
        // the array.
        strings_[count_++] = s;
        return true;
    }
    jstring operator[](int i) const { return strings_[i]; }

  private:
    JNIEnv* env_;
    jstring strings_[3] = {};
    int count_ = 0;
};

}  // namespace

JniHostLink::JniHostLink(JavaVM* vm, std::string classPath)
    : vm_(vm), hostClass_(vm, std::move(classPath)) {}

template <class Call>
void JniHostLink::callSend(const char* signature, Call&& call) {
    // Declared first so that it outlives every use of env below.
    const JniThreadEnv thread(vm_);
    JNIEnv* env = thread.get();
    if (env == nullptr) return;
    jmethodID method = hostClass_.staticMethod(env, "send", signature);
    if (method == nullptr) return;
    call(env, hostClass_.get(env), method);
    // Also covers an exception left by a failed string creation. The strings are released before
    // this, which is allowed because DeleteLocalRef may run with an exception pending.
    JniClass::clearPendingException(env);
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
                 // Stops at the first failure; the strings already added are still freed by the
                 // holder.
                 if (!strings.add(t1) || !strings.add(t2) || !strings.add(t3)) return;
                 env->CallStaticVoidMethod(cls, method, static_cast<jint>(msg), strings[0],
                                           strings[1], strings[2]);
             });
}
