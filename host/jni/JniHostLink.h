// JniHostLink: a host link that calls the static "send" methods of a Java host class through the
// Java native interface, from whichever thread sends.
#pragma once

#include <jni.h>

#include <string>

#include "game/host/HostLink.h"
#include "host/jni/JniClass.h"

class JniHostLink : public HostLink {
  public:
    // The host class of the message protocol.
    static constexpr const char* kHostClassPath = "com/tellune/utils/JNIManager";

    explicit JniHostLink(JavaVM* vm, std::string classPath = kHostClassPath);

    // A missing class or method makes each send a no-op, reported once on the phone's log; an
    // exception thrown by the host method is cleared so it cannot reach the game.
    void send(int msg) override;
    void send(int msg, int a, int b) override;
    void send(int msg, const std::string& text) override;
    void send(int msg, const std::string& t1, const std::string& t2,
              const std::string& t3) override;

  private:
    // Runs call(env, class, method) for the "send" method of the signature, when there is one.
    template <class Call>
    void callSend(const char* signature, Call&& call);

    JavaVM* vm_;
    JniClass hostClass_;
};
