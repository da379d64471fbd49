// ListeningLayer: a released key reaches exactly one layer, the topmost that takes keys, and the
// touch listener a layer is given goes with the layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/listening_layer.h"
#include "engine_fixture.h"

namespace {

class Recording : public engine::ListeningLayer {
  public:
    Recording(std::vector<std::string>& log, std::string name, Keys keys = Keys::kTaken,
              bool closesOnBack = false)
        : ListeningLayer(keys), log_(log), name_(std::move(name)), closesOnBack_(closesOnBack) {
        auto touch = std::make_unique<engine::EventListenerTouchOneByOne>();
        touch->onTouchBegan = [this](const engine::Touch&) {
            log_.push_back(name_ + " touch");
            return false;
        };
        listenForTouches(std::move(touch));
    }
    void onBackKey() override {
        log_.push_back(name_ + " back");
        // Closing uncovers the layer below; the same key must not reach it.
        if (closesOnBack_) removeFromParent();
    }

  private:
    std::vector<std::string>& log_;
    std::string name_;
    bool closesOnBack_;
};

class ListeningLayerTest : public enginetest::EngineTest {
  protected:
    void release(engine::KeyCode key = engine::KeyCode::Back) {
        engine::EventDispatcher::getInstance()->dispatchKeyReleased(key);
    }
    std::vector<std::string> log;
};

TEST_F(ListeningLayerTest, TheTopmostKeyTakerAloneHearsTheBackKey) {
    using Keys = engine::ListeningLayer::Keys;
    auto* screen = scene_->addChild(std::make_unique<Recording>(log, "screen"));
    // A part of the screen drawn above it that only listens for touches hides nothing.
    screen->addChild(std::make_unique<Recording>(log, "list", Keys::kNotTaken), 50);
    release();
    EXPECT_EQ(log, std::vector<std::string>{"screen back"});

    // A popup over a popup: the newer, drawn last, hears the key; closing itself it leaves the
    // next key to the older one. A popup drawn below the screen's children is below them.

    screen->addChild(std::make_unique<Recording>(log, "older", Keys::kTaken, true), 100);
    screen->addChild(std::make_unique<Recording>(log, "newer", Keys::kTaken, true), 100);
    screen->addChild(std::make_unique<Recording>(log, "under", Keys::kTaken), -1);
    EXPECT_EQ(engine::ListeningLayer::keyTarget()->getLocalZOrder(), 100);
    log.clear();
    release();
    step();
    release();
    step();
    release();
    EXPECT_EQ(log, (std::vector<std::string>{"newer back", "older back", "screen back"}));

    // Other keys reach the target and go on to the listeners after it.
    int later = 0;
    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    keys->onKeyReleased = [&](engine::KeyCode) { ++later; };
    engine::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(std::move(keys), 1);
    release(engine::KeyCode::Enter);
    release();
    EXPECT_EQ(later, 1);
}

TEST_F(ListeningLayerTest, TheTouchListenerGoesWithTheLayer) {
    auto* layer = scene_->addChild(std::make_unique<Recording>(log, "layer"));
    engine::Touch touch;
    touch.location = {10, 10};
    engine::EventDispatcher::getInstance()->dispatchTouchesBegan({touch});
    layer->removeFromParent();
    step();
    engine::EventDispatcher::getInstance()->dispatchTouchesBegan({touch});
    release();
    EXPECT_EQ(log, std::vector<std::string>{"layer touch"});
    EXPECT_EQ(engine::ListeningLayer::keyTarget(), nullptr);
}

}  // namespace
