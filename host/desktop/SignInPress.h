// SignInPress: carries on the press that asked for a sign-in. While the player is signed out, the
// game's service buttons (online match, achievements, leaderboards, the side bar's) only ask for
// the sign-in, though the player pressed them for what they do. So the host keeps the press whose
// release asked for the sign-in, and once the sign-in has succeeded it makes that press again on
// the same screen: the game, now signed in, does what the button does. A sign-in that is
// cancelled or fails forgets the press.
#pragma once

#include <memory>

class SignInPress {
  public:
    // Starts watching the presses that reach the game (the host's own screens keep theirs).
    SignInPress();
    ~SignInPress();
    SignInPress(SignInPress&&) noexcept;
    SignInPress& operator=(SignInPress&&) noexcept;

    // A sign-in is asked for: keeps the press being released now, when there is one.
    void signInAsked();
    // The sign-in succeeded: the kept press is made again at the start of the next frame, unless
    // the screen changed or a host screen is open by then.
    void signedIn();
    // The sign-in was cancelled or failed: nothing is made again.
    void forget();
    // True while the kept press is being made again: what the game asks for then comes from the
    // press the player already made.
    bool isReplaying() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};
