// Adapter: sends the numbered messages to the host layer in their four argument forms, and holds
// the one-shot callbacks through which host requests change the scene.
#pragma once

#include <memory>

class HostLink;

class Adapter {
  public:
    static Adapter* getInstance();

    // The transport rewrites two numbers: 30 goes out as 32 in the number-only form, and 29 as 31
    // in the form with one text.
    void send(int msg);
    void send(int msg, int a, int b);
    void send(int msg, const char* text);
    void send(int msg, const char* t1, const char* t2, const char* t3);

    // One-shot callbacks scheduled on the running scene by the start message and an invitation.
    // startGame marks the session as online and replaces the running scene with a game scene.
    void startGame(float dt);
    // Offers the invitation unless an online round is being played: the dialog opens on top of
    // every popup of the running scene's screen (its first child), or on the bare scene when it
    // holds none.
    void showInvitePopup(float dt);

    // The link the messages go to; without one, send does nothing (as with a missing host method).
    // Adapter does not own it: the link must outlive its use (or be reset to nullptr).
    void setHostLink(HostLink* link) { link_ = link; }
    HostLink* getHostLink() const { return link_; }

  private:
    Adapter() = default;
    HostLink* link_ = nullptr;
};
