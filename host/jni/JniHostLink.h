// JniHostLink: a host link that calls the static "send" methods of a Java host class through the
// Java native interface, from whichever thread sends.
#pragma once

#include <jni.h>

#include <mutex>
#include <string>

#include "game/host/HostLink.h"

class JniHostLink : public HostLink {
  public:
    // The host class of the message protocol.
    static constexpr const char* kHostClassPath = "com/tellune/utils/JNIManager";

    // Looks the class up at once when the calling thread is attached (so the class loader of the
    // library's loader is used), otherwise at the first send.
    JniHostLink(JavaVM* vm, std::string classPath = kHostClassPath);
    ~JniHostLink() override;
    JniHostLink(const JniHostLink&) = delete;
    JniHostLink& operator=(const JniHostLink&) = delete;

    // A missing class or method makes each send a silent no-op; an exception thrown by the host
    // method is cleared so it cannot reach the game.
    void send(int msg) override;
    void send(int msg, int a, int b) override;
    void send(int msg, const std::string& text) override;
    void send(int msg, const std::string& t1, const std::string& t2,
              const std::string& t3) override;

  private:
    // Global reference to the host class, or nullptr while it cannot be found.
    jclass hostClass(JNIEnv* env);
    // Finds the static "send" method of the signature; nullptr (exception cleared) when absent.
    jmethodID sendMethod(JNIEnv* env, jclass cls, const char* signature);
    // Runs call(env, class, method) for the "send" method of the signature, when there is one.
    template <class Call>
    void callSend(const char* signature, Call&& call);

    JavaVM* vm_;
    std::string classPath_;
    std::mutex classMutex_;
    jclass class_ = nullptr;
};
