// OnlineNotice: a system-font label near the top of the screen on a dark band.
#include "host/desktop/online/OnlineNotice.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace online {

namespace {

constexpr int kZOrder = 1000;
constexpr float kFontSize = 18.f;
constexpr engine::Vec2 kPosition{240.f, 760.f};
constexpr engine::Size kBand{480.f, 36.f};
constexpr unsigned char kBandOpacity = 200;

// Guards `history`, which show() extends and countContaining() reads, possibly on different
// threads. Entries are never removed, so a count for a given text can only grow.
std::mutex historyMutex;
std::vector<std::string> history;

}  // namespace

// Counts notices, not occurrences: a text that holds `part` twice adds one.
int OnlineNotice::countContaining(const std::string& part) {
    const std::lock_guard lock(historyMutex);
    int count = 0;
    for (const std::string& text : history) count += text.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// Recording and printing happen at once on the calling thread; only the drawing waits for the main
// thread. A notice is therefore counted even if no scene is running to show it.
void OnlineNotice::show(const std::string& text, float seconds) {
    {
        const std::lock_guard lock(historyMutex);
        history.push_back(text);
    }
    std::printf("online: %s\n", text.c_str());
    std::fflush(stdout);
    // `text` is captured by value because the lambda may run after show() has returned.
    engine::Director::getInstance()->runOnMainThread([text, seconds] {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == nullptr) return;
        if (engine::Node* old = scene->getChildByTag(kTag)) old->removeFromParent();
        auto band = engine::Sprite::createWithColor({40, 40, 40}, kBand);
        band->setPosition(kPosition);
        band->setOpacity(kBandOpacity);
        // Lets the label follow the band's opacity, so that the fade-out below takes the text
        // along.
        band->setCascadeOpacityEnabled(true);
        auto label = engine::Label::createWithSystemFont(text, "", kFontSize);
        label->setColor({255, 255, 255});
        label->setPosition(kBand.width / 2, kBand.height / 2);
        band->addChild(std::move(label));
        engine::Node* shown = scene->addChild(std::move(band), kZOrder, kTag);
        // The actions run on this band itself, so their end removes this notice and not one that
        // replaced it.
        if (seconds > 0) {
            shown->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                                      engine::FadeOut::create(0.3f),
                                                      engine::RemoveSelf::create()));
        }
    });
}

// Takes away only the drawn band; the text stays in `history` and still counts.
void OnlineNotice::clear() {
    engine::Director::getInstance()->runOnMainThread([] {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == nullptr) return;
        if (engine::Node* old = scene->getChildByTag(kTag)) old->removeFromParent();
    });
}

}  // namespace online
