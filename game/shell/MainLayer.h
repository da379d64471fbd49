// MainLayer: the main menu, the hub the game returns to: stage play, time attack, online match,
// the game service's leaderboards and achievements, options, the side bar, sharing and the
// maker's pages, and the quit dialog.
#pragma once

#include <ctime>
#include <memory>

#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/KeyFocus.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

// Built anew on every return, so the alternating social button and the analytics message repeat
// with each visit. While on screen it pushes pending achievements whenever a sign-in is seen.
class MainLayer : public engine::ListeningLayer {
  public:
    // Map tags (the node tags equal them, except the cross-promotion icon's node tag 8).
    static constexpr int kTagBack = 1;
    static constexpr int kTagOptions = 2;
    static constexpr int kTagStagePlay = 3;
    static constexpr int kTagTimeAttack = 4;
    static constexpr int kTagOnline = 5;
    static constexpr int kTagLeaderboards = 6;
    static constexpr int kTagAchievements = 7;
    static constexpr int kNodeTagMoreIcon = 8;
    static constexpr int kTagMoreIcon = 9;
    static constexpr int kTagMoreGames = 10;
    static constexpr int kTagShare = 11;
    static constexpr int kTagSocialPage = 12;
    static constexpr int kTagVideoChannel = 13;
    static constexpr int kTagPlayServices = 16;

    // The looping pictures of the stage-play and time-attack buttons.
    static constexpr int kLoopFrames = 7;
    static constexpr float kLoopFrameSeconds = 0.5f;

    // A new scene holding a new menu, scaled by the screen scale.
    static std::unique_ptr<engine::Scene> createScene();
    // Builds the menu, starts its music and tells the host a full screen is shown.
    MainLayer();

    // The action of a map tag; the back key passes kTagBack.
    void callback_btn(int tag);
    // The achievement check once per sign-in seen while the menu is on screen.
    void update(float dt) override;

    // The attendance day of a local date: 365 days per year since 1900 plus the day of the year.
    static int attendanceDay(const std::tm& local);
    // True when today's attendance day is above the one stored with the progress.
    static bool isAttendanceDue(const std::tm& local);
    // The language letter of the label frames: "k" for "ko", "j" for "ja", "e" otherwise.
    static const char* languageLetter(const char* languageCode);

    bool isAchievementSynced() const { return achievementSynced_; }
    ButtonMap& buttons() { return buttons_; }

    // The arrow keys and Tab move the keyboard focus over the buttons (from stage play), Enter
    // and Space press the focused one.
    bool onKeyReleased(engine::KeyCode key) override;
    KeyFocus& keyFocus() { return focus_; }
    // The back key while no popup is open over the menu: the quit question.
    void onBackKey() override;
    // Entering hands out the day's attendance reward; leaving stops the music.
    void onEnter() override;
    void onExit() override;

  private:
    void build();
    void addButton(engine::Node* node, int tag);
    engine::Sprite* addFrame(const char* frame, engine::Vec2 at, int z, int tag);
    engine::Sprite* addFile(const char* file, engine::Vec2 at, int tag);
    void addLoop(engine::Sprite& button, const char* prefix);
    void addLabel(engine::Sprite& button, const char* name, float y);
    void addCentredLabel(engine::Sprite& button, const char* name);
    // The cross-promotion scene when its panel has content, else the host's more-games page.
    static void openMoreGames();

    ButtonMap buttons_{ButtonMap::Variant::M, *this};
    KeyFocus focus_{*this, [this](int tag, engine::Node*) { callback_btn(tag); }};
    engine::Node* batch_ = nullptr;
    const char* letter_ = "e";
    bool achievementSynced_ = false;
};
