// StageUILayer: the frame's layout, its back button and key, and the way back to the menu.
#include "game/progress/StageUILayer.h"

#include "engine/event.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "game/progress/StageScene.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/SafeareaManager.h"
#include "game/shell/SceneFlow.h"
#include "game/storage/SoundManager.h"

namespace {

constexpr engine::Vec2 kScreenCentre{240, 400};
constexpr engine::Size kScreenSize{480, 800};
constexpr engine::Vec2 kBackButton{39, 691};
constexpr engine::Vec2 kTitle{275, 710};
constexpr int kZButtons = 10;
constexpr int kBatchCapacity = 29;

}  // namespace

std::unique_ptr<StageUILayer> StageUILayer::create() {
    std::unique_ptr<StageUILayer> frame(new StageUILayer());
    frame->build();
    return frame;
}

// The listener is set up before build() has made any button. It hands the tag of a pressed button
// to callback_btn(), so touch handling needs no pointer to the button itself.
StageUILayer::StageUILayer() {
    listenForTouches(
        buttons_.makeTouchListener([this](int tag, engine::Node*) { callback_btn(tag); }));
}

void StageUILayer::build() {
    Adapter::getInstance()->send(host_out::kScreenShown);
    auto background = engine::Sprite::createWithColor(kBackgroundColor, kScreenSize);
    // Placed by its centre, so the stretch by the background scale grows evenly to all sides.
    background->setPosition(kScreenCentre);
    const engine::Vec2 bgScale = SafeareaManager::getInstance()->getBgScale();
    background->setScaleX(bgScale.x);
    background->setScaleY(bgScale.y);
    addChild(std::move(background));

    std::unique_ptr<engine::Node> batch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    // Without the batch a plain node takes its place, so the back button and the title have a
    // parent either way.
    if (!batch) batch = std::make_unique<engine::Node>();
    engine::Node* parent = addChild(std::move(batch));
    back_ = parent->addChild(frameSprite("button_back.png", kBackButton), kZButtons, kTagBack);
    buttons_.add(back_, kTagBack);
    engine::Sprite* title = parent->addChild(frameSprite("stagemode.png", kTitle), kZButtons);
    // With this anchor kTitle is the middle of the title's top edge, so a taller image grows
    // downwards.
    title->setAnchorPoint({0.5f, 1.f});
}

void StageUILayer::callback_btn(int tag) {
    if (tag != kTagBack) return;
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    leave();
}

// Shared by the back button and the back key. The callback captures nothing, so it does not depend
// on this layer when it runs.
void StageUILayer::leave() {
    menuHandOver_.start([] { gotoMain(0.f); });
}

void StageUILayer::gotoMain(float) {
    SceneFlow::goToMainMenu();
}

// The list is found by type among the children, next to the background and the batch. A key it
// does not use, or any key when no list is attached, goes on to the base class.
bool StageUILayer::onKeyReleased(engine::KeyCode key) {
    for (engine::Node* child : getChildren()) {
        auto* list = dynamic_cast<StageScene*>(child);
        if (list && list->onKey(key)) return true;
    }
    return ListeningLayer::onKeyReleased(key);
}

void StageUILayer::onBackKey() {
    leave();
}
