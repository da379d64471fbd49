// TimeModeScene: the time-attack screen: the four classes c, b, a and master, which of them have
// a best time, the master's best time, and the lock on master until the other three have one.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/KeyFocus.h"
#include "game/shell/MenuHandOver.h"

namespace engine {
class Sprite;
}  // namespace engine

class TimeModeScene : public engine::ListeningLayer {
  public:
    static constexpr int kTagBack = 2;
    static constexpr int kTagClassC = 3;
    static constexpr int kTagClassB = 4;
    static constexpr int kTagClassA = 5;
    static constexpr int kTagMaster = 6;
    static constexpr int kTagAlertPopup = 109;
    // From this best time on the minutes and seconds read 99.
    static constexpr float kLongestShownTime = 6000.f;

    // A new scene holding only this layer, scaled by the screen scale.
    static std::unique_ptr<engine::Scene> scene();
    // Tells the host that a full screen is shown.
    static std::unique_ptr<TimeModeScene> create();

    void callback_btn(int tag);
    // The pressed look: the button and all its children (the master's lock) at this opacity.
    void setTouchObjectOpacity(engine::Node* button, float opacity);
    void showAlertMasterModePopup();
    static void gotoMain(float dt);

    // The class button of a tag (3 to 6), or the back button (2); null for other tags.
    engine::Sprite* getButton(int tag) const;
    // The master's lock, null while master is open.
    engine::Sprite* getMasterLock() const { return lock_; }
    // The master's best time as drawn ("01:35.50"), empty when none is drawn.
    const std::string& getMasterTimeText() const { return masterTime_; }
    // The eight sprites of the master's best time, in the order of the text; empty when none.
    const std::array<engine::Sprite*, 8>& getMasterTimeSprites() const { return timeSprites_; }

    // The text of a best time as the screen shows it.
    static std::string formatBestTime(float seconds);

    // The back key while no popup is open over the screen: leaves for the main menu.
    void onBackKey() override;
    // The arrow keys and Tab move the keyboard focus over the buttons, Enter and Space press the
    // focused one; other keys as before.
    bool onKeyReleased(engine::KeyCode key) override;

  private:
    TimeModeScene();
    void build();
    void addMasterTime(float seconds);
    void leave();
    // A class is starting or the menu is on its way: presses change nothing more.
    bool isLeaving() const;
    void startClass(int level);

    // Layer point, bounding box, one pressed button; rest tag 1.
    ButtonMap buttons_{ButtonMap::Variant::A, *this};
    KeyFocus focus_{*this, [this](int tag, engine::Node*) { callback_btn(tag); }};
    engine::Node* batch_ = nullptr;
    std::array<engine::Sprite*, 5> buttonSprites_{};  // back, c, b, a, master
    engine::Sprite* lock_ = nullptr;
    std::string masterTime_;
    std::array<engine::Sprite*, 8> timeSprites_{};
    // A class is starting: the scene changes between frames.
    bool starting_ = false;
    MenuHandOver menuHandOver_;
};
