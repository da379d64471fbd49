// MoreManager: the cross-promotion manager's answer to whether its more-games panel has content to
// show. Screens that could open the panel ask it first.
#pragma once

class MoreManager {
  public:
    static MoreManager* getInstance();

    // True when the panel has content to show. The content source (a list of other games from a
    // content server) is not built, so there is never any content and the answer is always no.
    bool isMoreViewOk() const;

  private:
    MoreManager() = default;
};
