// JniConsentHost: "gdpr_getCountry" and "gdpr_openUrl", with their strings released after use.
#include "host/jni/JniConsentHost.h"

#include <utility>

#include "host/jni/JniString.h"
#include "host/jni/JniThreadEnv.h"

// Passes two consent calls to static Java methods. Each call gets the thread's environment, finds
// the method, calls it and clears any exception; if a step before the call fails, it ends quietly.
JniConsentHost::JniConsentHost(JavaVM* vm, std::string classPath)
    : vm_(vm), hostClass_(vm, std::move(classPath)) {}

std::string JniConsentHost::getCountry() {
    const JniThreadEnv thread(vm_);
    JNIEnv* env = thread.get();
    if (env == nullptr) return {};
    jmethodID method = hostClass_.staticMethod(env, "gdpr_getCountry", "()Ljava/lang/String;");
    if (method == nullptr) return {};
    auto country = static_cast<jstring>(env->CallStaticObjectMethod(hostClass_.get(env), method));
    // Must come before the string is read, since reading it makes further JNI calls.
    JniClass::clearPendingException(env);
    std::string text = JniString::fromJava(env, country);
    if (country != nullptr) env->DeleteLocalRef(country);
    return text;
}

void JniConsentHost::openUrl(const std::string& url) {
    const JniThreadEnv thread(vm_);
    JNIEnv* env = thread.get();
    if (env == nullptr) return;
    jmethodID method = hostClass_.staticMethod(env, "gdpr_openUrl", "(Ljava/lang/String;)V");
    if (method == nullptr) return;
    jstring text = JniString::toJava(env, url);
    if (text == nullptr) return;
    env->CallStaticVoidMethod(hostClass_.get(env), method, text);
    JniClass::clearPendingException(env);
    // Released by hand, because on a thread that stays attached local references would pile up.
    env->DeleteLocalRef(text);
}
