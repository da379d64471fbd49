// JniClass: a Java class found by its path and kept as a global reference, with the lookup of its
// static methods; a missing class or method is an empty result, never a pending exception, and
// is reported once on the phone's log (JniLog).
#pragma once

#include <jni.h>

#include <mutex>
#include <string>

class JniClass {
  public:
    // Looks the class up at once when the calling thread is attached (so the class loader that
    // loads the library is used), otherwise at the first use.
    JniClass(JavaVM* vm, std::string path);
    ~JniClass();
    JniClass(const JniClass&) = delete;
    JniClass& operator=(const JniClass&) = delete;

    // The class, or nullptr while it cannot be found.
    jclass get(JNIEnv* env);
    // The static method of the class, or nullptr when the class or the method is missing.
    jmethodID staticMethod(JNIEnv* env, const char* name, const char* signature);

    // Clears an exception the last call left pending, so it cannot reach the game.
    static void clearPendingException(JNIEnv* env);

  private:
    JavaVM* vm_;
    std::string path_;
    std::mutex mutex_;
    jclass class_ = nullptr;
};
