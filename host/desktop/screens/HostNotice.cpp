// HostNotice: a dark band with the text, removed after kSeconds.
#include "host/desktop/screens/HostNotice.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "host/desktop/screens/HostScreen.h"

namespace {

// Puts a timed line of text on the running scene. Showing one removes the previous notice by name,
// builds a band sized to its label and hands it to the scene, where a timer removes it.
constexpr float kDesignWidth = 480;
constexpr float kWidth = 440;
constexpr float kBottom = 40;

}  // namespace

HostNotice* HostNotice::show(const std::string& text) {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    if (engine::Node* old = scene->getChildByName(kName)) old->removeFromParent();
    auto notice = std::unique_ptr<HostNotice>(new HostNotice(text));
    // The scene takes ownership, so the returned pointer must not be kept past kSeconds or the
    // next show.
    return scene->addChild(std::move(notice), HostScreen::kZOrder + 1);
}

HostNotice::HostNotice(const std::string& text) {
    setName(kName);
    auto label = engine::Label::createWithSystemFont(text, "", 17, {kWidth - 32, 0},
                                                     engine::TextHAlignment::Center);
    label->setTextColor({255, 255, 255, 255});
    // The label's width is fixed, so longer text wraps and the band grows with it.
    const float height = label->getContentSize().height + 24;
    auto band = engine::LayerColor::create({33, 37, 41, 230}, kWidth, height);
    band->setPosition((kDesignWidth - kWidth) / 2, kBottom);
    label->setPosition(kWidth / 2, height / 2);
    band->addChild(std::move(label));
    addChild(std::move(band));
    scheduleOnce([this](float) { removeFromParent(); }, kSeconds, "close");
}

void HostNotice::onDesignSize(engine::Size design) {
    // A design width of 640 shifts the notice by 80; at 480 or less it stays at 0.
    setPositionX(std::max(design.width - kDesignWidth, 0.f) / 2);
}
