// AttendancePopup: the reward, the popup's layout and its back key.
#include "game/hud/AttendancePopup.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/actions.h"
#include "engine/event.h"
#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "game/hud/TurnedFrames.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"

namespace {

constexpr int kBatchCapacity = 29;
constexpr int kBatchZOrder = 10;
constexpr int kPictureZOrder = 10;
constexpr int kGlowZOrder = 5;
constexpr engine::Size kBoxSize{390, 470};
constexpr engine::Vec2 kBoxAt{240, 310};
constexpr engine::Vec2 kTitleAt{240, 490};
constexpr engine::Vec2 kAmountAt{240, 407};
constexpr engine::Vec2 kItemAt{240, 303};
constexpr engine::Vec2 kGetAt{240, 125};
constexpr float kFullTurn = 360.f;
// The glow's twelve rays are alike, so it looks the same after a twelfth of a turn: that much of
// the turn is painted once, in 12 frames 2.5 degrees apart, and the glow is drawn upright from
// the frame of each step (a copy, where a turned picture is filled texel by texel). At 28.8 steps
// a second the tips of its rays move about 4 pixels a step, which reads as smooth, and the
// screen is left alone between steps. The frames hold 2.3 MB (12 x 220 x 220 texels) and the
// renderer its copy of them, while the popup is open. Where the glow lies on the box's plain
// centre, its frames are flattened onto that colour, so each step is one unblended copy that
// hides the menu, the dimmer and the box under it.
constexpr int kGlowRays = 12;
constexpr int kGlowFrames = 12;
constexpr size_t kGlowSteps = kGlowRays * kGlowFrames;
constexpr float kGlowStepSeconds =
    AttendancePopup::kGlowTurnSeconds / static_cast<float>(kGlowSteps);

engine::Sprite* addFrame(engine::Node& batch, const char* frame, engine::Vec2 at, int z,
                         int tag = -1) {
    return batch.addChild(frameSprite(frame, at), z, tag);
}

// Where a frame stored upright and untrimmed lies in its texture; nullopt for any other.
std::optional<engine::Texture::TexelRect> storedUpright(const engine::SpriteFrame& frame,
                                                        const engine::Rect& part) {
    if (!frame.texture || frame.rotated || frame.rect.size.width != frame.originalSize.width ||
        frame.rect.size.height != frame.originalSize.height) {
        return std::nullopt;
    }
    return engine::Texture::TexelRect{
        static_cast<int>(std::lround(frame.rect.origin.x + part.origin.x)),
        static_cast<int>(std::lround(frame.rect.origin.y + part.origin.y)),
        static_cast<int>(std::lround(part.size.width)),
        static_cast<int>(std::lround(part.size.height))};
}

// The one opaque colour of all these texels; nullopt when they differ or let anything through.
std::optional<engine::Color3B> oneOpaqueColour(const engine::Texture::Pixels& texels) {
    const std::vector<uint8_t>& p = texels.rgba;
    if (p.size() < 4) return std::nullopt;
    for (size_t i = 0; i < p.size(); i += 4) {
        if (p[i + 3] != 255 || p[i] != p[0] || p[i + 1] != p[1] || p[i + 2] != p[2]) {
            return std::nullopt;
        }
    }
    return engine::Color3B{p[0], p[1], p[2]};
}

struct GlowArt {
    engine::Texture::Pixels picture;
    // What the glow lies on where that is one opaque colour under all of it (the box's centre).
    std::optional<engine::Color3B> under;
};

// The glow's picture, and the box's centre under it when it lies wholly within that centre and
// the box's art is from the same atlas: both read in one pass over the atlas file.
std::optional<GlowArt> readGlowArt(const engine::NineSliceSprite* box) {
    const engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const engine::SpriteFrame* shine = cache->getSpriteFrameByName("shine.png");
    if (!shine) return std::nullopt;
    const engine::Size glow = shine->originalSize;
    const auto glowAt = storedUpright(*shine, {0, 0, glow.width, glow.height});
    if (!glowAt) return std::nullopt;
    std::vector<engine::Texture::TexelRect> rects{*glowAt};
    const engine::SpriteFrame* boxArt = cache->getSpriteFrameByName("popup.png");
    if (box && boxArt && boxArt->texture == shine->texture) {
        // The box's corners and edges keep their size; its centre stretches between them.
        const engine::Rect inset = box->getCapInsets();
        const engine::Size art = boxArt->originalSize;
        const float left = kBoxAt.x - kBoxSize.width / 2 + inset.getMinX();
        const float right = kBoxAt.x + kBoxSize.width / 2 - (art.width - inset.getMaxX());
        const float bottom = kBoxAt.y - kBoxSize.height / 2 + (art.height - inset.getMaxY());
        const float top = kBoxAt.y + kBoxSize.height / 2 - inset.getMinY();
        const bool within =
            kItemAt.x - glow.width / 2 >= left && kItemAt.x + glow.width / 2 <= right &&
            kItemAt.y - glow.height / 2 >= bottom && kItemAt.y + glow.height / 2 <= top;
        const auto centreAt = storedUpright(*boxArt, inset);
        if (within && centreAt) rects.push_back(*centreAt);
    }
    auto read = shine->texture->readRects(rects);
    if (!read) return std::nullopt;
    GlowArt found{std::move(read->front()), std::nullopt};
    if (read->size() > 1) found.under = oneOpaqueColour((*read)[1]);
    return found;
}

}  // namespace

AttendancePopup::AttendancePopup() {
    listenForTouches(
        buttons_.makeTouchListener([this](int code, engine::Node*) { callback_btn(code); }));
}

// Each call grants another item, for example 3 becomes 4, so call it once per reward and never
// just to rebuild the popup.
std::unique_ptr<AttendancePopup> AttendancePopup::create() {
    PlayerInfo* player = PlayerInfo::getInstance();
    player->setHintItem(player->getHintItem() + 1);
    std::unique_ptr<AttendancePopup> popup(new AttendancePopup());
    popup->build();
    return popup;
}

void AttendancePopup::build() {
    popup::addDimmer(*this);
    std::unique_ptr<engine::Node> madeBatch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    if (!madeBatch) madeBatch = std::make_unique<engine::Node>();
    engine::Node* batch = addChild(std::move(madeBatch), kBatchZOrder);

    const engine::NineSliceSprite* box = nullptr;
    if (auto made = engine::NineSliceSprite::createWithSpriteFrameName("popup.png")) {
        made->setContentSize(kBoxSize);
        made->setAnchorPoint({0.5f, 0.5f});
        made->setPosition(kBoxAt);
        box = addChild(std::move(made), 0, kTagBox);
    }
    addFrame(*batch, "every.png", kTitleAt, kPictureZOrder);
    addFrame(*batch, "+1.png", kAmountAt, kPictureZOrder);
    addFrame(*batch, "item.png", kItemAt, kPictureZOrder);
    addGlow(*batch, box);
    get_ = addFrame(*batch, "button_get.png", kGetAt, kPictureZOrder, kCodeGet);
    buttons_.add(get_, kCodeGet);
    focus_.add(get_, kCodeGet);
}

void AttendancePopup::addGlow(engine::Node& batch, const engine::NineSliceSprite* box) {
    const std::optional<GlowArt> art = readGlowArt(box);
    auto frames =
        art ? TurnedFrames::create(art->picture, kGlowFrames, kFullTurn / kGlowRays, art->under)
            : engine::Result<TurnedFrames>(engine::fail("no glow picture"));
    if (!frames) {
        // Turned as it is drawn: slower, but the same look.
        glow_ = addFrame(batch, "shine.png", kItemAt, kGlowZOrder);
        glow_->runAction(engine::RepeatForever::create(engine::Animate::create(
            kGlowSteps, kGlowStepSeconds, [this](engine::Node& glow, size_t step) {
                glowStep_ = step;
                glow.setRotation(getGlowTurn());
            })));
        return;
    }
    // Its own texture: the batch draws it as a call of its own, under the rest.
    glow_ = batch.addChild(engine::Sprite::createWithSpriteFrame(frames->frame(0)), kGlowZOrder);
    glow_->setPosition(kItemAt);
    glow_->runAction(engine::RepeatForever::create(engine::Animate::create(
        kGlowSteps, kGlowStepSeconds,
        [this, frames = std::move(frames).value()](engine::Node& glow, size_t step) {
            glowStep_ = step;
            static_cast<engine::Sprite&>(glow).setSpriteFrame(frames.frame(static_cast<int>(step)));
        })));
}

float AttendancePopup::getGlowTurn() const {
    return kFullTurn * static_cast<float>(glowStep_) / static_cast<float>(kGlowSteps);
}

void AttendancePopup::callback_btn(int) {
    removeFromParent();
}

bool AttendancePopup::onKeyReleased(engine::KeyCode key) {
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

void AttendancePopup::onBackKey() {
    removeFromParent();
}
