// menu_animations: a still screen laid out like the game's main menu (background, title, bottom
// bar, the buttons with their labels, the two file pictures) whose only motion is the menu's two
// looping pictures, seven atlas frames each at 0.5 s per frame. bench/idle.sh measures its idle CPU
// until the real menu exists. Prints "first-frame <seconds>" like the game when
// MINEGRID_REPORT_FIRST_FRAME is set.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/layer_color.h"
#include "engine/scene.h"
#include "engine/sdl/app.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame.h"

namespace {

using engine::Sprite;
using engine::Vec2;

struct Picture {
    const char* frame;
    Vec2 position;
};

constexpr Picture kButtons[] = {
    {"button_back.png", {39, 691}},     {"button_option.png", {441, 691}},
    {"button_orange.png", {135, 415}},  {"button_orange.png", {345, 415}},
    {"button_orange2.png", {240, 285}}, {"button_yellow.png", {345, 205}},
    {"button_yellow.png", {135, 205}},  {"bottom_share.png", {180, 30}},
    {"bottom_face.png", {310, 30}},     {"bottom_control.png", {445, 30}},
};

std::vector<std::string> loopFrames(const char* prefix) {
    std::vector<std::string> names;
    char name[64];
    for (int i = 0; i < 7; ++i) {
        std::snprintf(name, sizeof name, "%s%02d.png", prefix, i);
        names.emplace_back(name);
    }
    return names;
}

// The labels of the big buttons, in English, at their place in the button.
struct Label {
    size_t button;
    const char* frame;
    bool low;  // at (w / 2, 28) under a looping picture; else centred
};

constexpr Label kLabels[] = {
    {2, "text_e/main_stage_e.png", true},    {3, "text_e/main_masters_e.png", true},
    {4, "text_e/main_multi_e.png", false},   {5, "text_e/main_leader_e.png", false},
    {6, "text_e/main_achieve_e.png", false},
};

void addLabel(Sprite& button, const Label& label) {
    auto text = Sprite::createWithSpriteFrameName(label.frame);
    if (!text) return;
    const engine::Size size = button.getContentSize();
    text->setPosition(size.width / 2, label.low ? 28 : size.height / 2);
    button.addChild(std::move(text));
}

// The picture loops inside a big button, at (w / 2, 102) of the button.
void addLoop(Sprite& button, const char* prefix) {
    std::vector<std::string> frames = loopFrames(prefix);
    auto picture = Sprite::createWithSpriteFrameName(frames.front());
    if (!picture) return;
    picture->setPosition(button.getContentSize().width / 2, 102);
    picture->runAction(
        engine::RepeatForever::create(Sprite::createFrameAnimation(std::move(frames), 0.5f)));
    button.addChild(std::move(picture));
}

std::unique_ptr<engine::Scene> createMenu() {
    auto scene = std::make_unique<engine::Scene>();
    scene->addChild(engine::LayerColor::create({250, 248, 239, 255}, 480, 800));
    auto batch = engine::SpriteBatchNode::create("main.png");
    if (!batch) return scene;
    auto title = Sprite::createWithSpriteFrameName("title.png");
    if (title) title->setPosition(240, 615);
    if (title) batch->addChild(std::move(title));
    auto bar = Sprite::createWithSpriteFrameName("bottombar.png");
    if (bar) {
        bar->setAnchorPoint({0.5f, 0});
        bar->setPosition(240, 0);
        batch->addChild(std::move(bar));
    }
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        auto button = Sprite::createWithSpriteFrameName(kButtons[i].frame);
        if (!button) continue;
        button->setPosition(kButtons[i].position);
        if (i == 2) addLoop(*button, "button_single");
        if (i == 3) addLoop(*button, "button_multi");
        for (const Label& label : kLabels) {
            if (label.button == i) addLabel(*button, label);
        }
        batch->addChild(std::move(button), 10);
    }
    scene->addChild(std::move(batch), 10);
    for (const Picture& file :
         {Picture{"more/moregames.png", {240, 120}}, Picture{"more/more_480.png", {50, 30}}}) {
        auto sprite = Sprite::create(file.frame);
        if (!sprite) continue;
        sprite->setPosition(file.position);
        scene->addChild(std::move(sprite), 10);
    }
    return scene;
}

}  // namespace

int main() {
    std::string error;
    engine::AppOptions options;
    options.audio = false;
    auto app = engine::App::create(options, &error);
    if (!app) {
        std::fprintf(stderr, "menu_animations: %s\n", error.c_str());
        return 1;
    }
    engine::Director::getInstance()->bindMainThread();
    if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("main.plist")) {
        std::fprintf(stderr, "menu_animations: cannot read the atlas\n");
        return 1;
    }
    return app->run(createMenu());
}
