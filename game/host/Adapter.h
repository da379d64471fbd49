// Adapter: sends the numbered messages to the host layer in the four argument forms, applying the
// two number rewrites of the transport (30 -> 32 number-only, 29 -> 31 with one text), and holds
// the one-shot callbacks through which host requests change the scene.
#pragma once

#include <memory>

class HostLink;

class Adapter {
  public:
    static Adapter* getInstance();

    void send(int msg);
    void send(int msg, int a, int b);
    void send(int msg, const char* text);
    void send(int msg, const char* t1, const char* t2, const char* t3);

    // One-shot callbacks scheduled on the running scene by the start message and an invitation.
    // startGame marks the session as online and replaces the running scene with a game scene.
    void startGame(float dt);
    // Offers the invitation unless an online game is already set up.
    void showInvitePopup(float dt);

    // The link the messages go to; without one, send does nothing (as with a missing host method).
    // Adapter does not own it: the link must outlive its use (or be reset to nullptr).
    void setHostLink(HostLink* link) { link_ = link; }
    HostLink* getHostLink() const { return link_; }

  private:
    Adapter() = default;
    HostLink* link_ = nullptr;
};
