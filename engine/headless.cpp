// HeadlessDriver: the platform's offscreen target (no window is needed), and touches handed
// straight to the tracker in design coordinates.
#include "engine/headless.h"

#include <cmath>
#include <functional>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/frame_loop.h"
#include "engine/image_file.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/touch_tracker.h"

namespace engine {

// Input, stepping and drawing all act on the shared Director singleton, while the target and the
// held touches live here. Gestures are fed in phases with a frame stepped between them, so the
// running scene can react to each phase; the single-phase touch calls leave the stepping to the
// caller. Drawing is separate from stepping: pixels change only when a frame is drawn, and reading
// one back does not draw. Destroying this struct cancels held touches while the scene still
// exists, then purges the director, and the target is released last.
struct HeadlessDriver::Impl {
    std::unique_ptr<OffscreenTarget> target;
    TouchTracker touches;
    // The run ends with the driver: scenes, listeners and callbacks go too, so nothing that
    // refers to a test's objects outlives them.
    ~Impl() {
        touches.cancelAll();
        Director::getInstance()->purge();
    }
};

HeadlessDriver::HeadlessDriver(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
HeadlessDriver::~HeadlessDriver() = default;

Result<std::unique_ptr<HeadlessDriver>> HeadlessDriver::create(Size design) {
    if (design.width < 1 || design.height < 1) return fail("the design size must be positive");
    Platform* platform = Platform::get();
    if (!platform) return fail("no platform installed");
    // Made before the target, so a failed target also runs ~Impl and purges the director.
    auto impl = std::make_unique<Impl>();
    Result<std::unique_ptr<OffscreenTarget>> target = platform->createOffscreenTarget(design);
    if (!target) return fail(target.error());
    impl->target = std::move(target).value();
    // The driver's thread steps the frames, so it is the main thread.
    Director::getInstance()->bindMainThread();
    Director::getInstance()->setDesignResolutionSize(design);
    Director::getInstance()->setFrameSize(design);
    return std::unique_ptr<HeadlessDriver>(new HeadlessDriver(std::move(impl)));
}

Status HeadlessDriver::setFrameSize(Size pixels) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(pixels.width >= 1) || !(pixels.height >= 1))
        return fail("the frame size must be positive");
    Result<std::unique_ptr<OffscreenTarget>> target =
        Platform::get()->createOffscreenTarget(pixels);
    if (!target) return fail(target.error());
    // Replaced only once the new target exists, so a failure leaves both the target and the
    // director's frame size as they were. A renderer reference fetched earlier belongs to the old
    // target; fetch it again.
    impl_->target = std::move(target).value();
    Director::getInstance()->setFrameSize(pixels);
    return {};
}

void HeadlessDriver::runScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    Director* director = Director::getInstance();
    // Held touches end before the scene changes, so a finger put down on the old scene does not
    // carry over into the new one.
    impl_->touches.cancelAll();
    if (director->getRunningScene()) {
        director->replaceScene(std::move(scene));
    } else {
        director->runWithScene(std::move(scene));
    }
    step();
}

void HeadlessDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame(kFrame);
}

void HeadlessDriver::stepSeconds(float seconds) {
    if (!(seconds > 0)) return;
    // The small slack absorbs float rounding: 0.5 s is about 30 frames, and a quotient a hair
    // above 30 would otherwise round up to 31. A real remainder still counts: 0.51 s is 30.6
    // frames and steps 31.
    step(static_cast<int>(std::ceil(seconds / kFrame - 1e-3f)));
}

void HeadlessDriver::touchDown(int id, Vec2 at) {
    impl_->touches.began({{id, at}});
}
void HeadlessDriver::touchMove(int id, Vec2 at) {
    impl_->touches.moved({{id, at}});
}
void HeadlessDriver::touchUp(int id, Vec2 at) {
    impl_->touches.ended({{id, at}});
}

// Uses touch id 0, as drag does, so keep that id free when holding another touch through
// touchDown.
void HeadlessDriver::tap(Vec2 at) {
    touchDown(0, at);
    step();
    touchUp(0, at);
    step();
}

void HeadlessDriver::drag(Vec2 from, Vec2 to, int steps) {
    // At least one move, which also keeps the division below from being by zero.
    steps = std::max(1, steps);
    touchDown(0, from);
    step();
    // Starts at 1 because the touch is already down at `from`. From x 0 to 100 in 10 steps the
    // moves land on 10, 20, up to 100, and the whole drag takes 12 frames.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(0, from + (to - from) * t);
        step();
    }
    touchUp(0, to);
    step();
}

void HeadlessDriver::pinch(Vec2 center, float startDistance, float endDistance, int steps) {
    steps = std::max(1, steps);
    const auto points = [&](float distance) {
        // Distances under 2 count as 2, so the two touches never share a point. About x 240, a
        // distance of 100 puts them at 190 and 290.
        const float half = std::max(distance, 2.f) / 2;
        return std::vector<TouchTracker::Point>{{TouchTracker::kPinchIdA, center - Vec2{half, 0}},
                                                {TouchTracker::kPinchIdB, center + Vec2{half, 0}}};
    };
    impl_->touches.began(points(startDistance));
    step();
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        impl_->touches.moved(points(startDistance + (endDistance - startDistance) * t));
        step();
    }
    impl_->touches.ended(points(endDistance));
    step();
}

void HeadlessDriver::pressBack() {
    // Both halves are dispatched before the step, so no frame runs with the key held.
    EventDispatcher::getInstance()->dispatchKeyPressed(KeyCode::Back);
    EventDispatcher::getInstance()->dispatchKeyReleased(KeyCode::Back);
    step();
}

void HeadlessDriver::pressKey(KeyCode key) {
    EventDispatcher::getInstance()->dispatchKeyPressed(key);
    EventDispatcher::getInstance()->dispatchKeyReleased(key);
    step();
}

void HeadlessDriver::click(MouseButton button, Vec2 at) {
    EventDispatcher::getInstance()->dispatchClick(button, at);
    step();
}

void HeadlessDriver::wheel(Vec2 at, float notches) {
    EventDispatcher::getInstance()->dispatchWheel(at, notches);
    step();
}

namespace {

// Tests a node before its children, and the children in order, so the first match in that order
// wins. A null root, as when no scene is running, finds nothing.
Node* findFirst(Node* node, const std::function<bool(const Node&)>& match) {
    if (!node) return nullptr;
    if (match(*node)) return node;
    for (Node* child : node->getChildren()) {
        if (Node* found = findFirst(child, match)) return found;
    }
    return nullptr;
}

}  // namespace

Node* HeadlessDriver::findByTag(int tag) const {
    return findFirst(Director::getInstance()->getRunningScene(),
                     [tag](const Node& n) { return n.getTag() == tag; });
}

Node* HeadlessDriver::findByName(std::string_view name) const {
    // An empty name would otherwise match the first node whose name is empty.
    if (name.empty()) return nullptr;
    return findFirst(Director::getInstance()->getRunningScene(),
                     [name](const Node& n) { return n.getName() == name; });
}

void HeadlessDriver::drawFrame() {
    Renderer& renderer = impl_->target->getRenderer();
    // Taken from the director at each draw, since the design space can widen with the frame or the
    // scene.
    renderer.setDesignSize(Director::getInstance()->getWinSize());
    drawRunningScene(renderer);
    renderer.present();
    // The picture is now current, so the pending redraw request is settled.
    Director::getInstance()->clearRedraw();
}

Status HeadlessDriver::screenshot(const std::string& path) {
    if (path.empty()) return fail("empty screenshot path");
    drawFrame();
    return writePng(impl_->target->readPixels(), path);
}

Renderer& HeadlessDriver::getRenderer() {
    return impl_->target->getRenderer();
}

Color4B HeadlessDriver::readPixel(int x, int y) const {
    return impl_->target->readPixel(x, y);
}

}  // namespace engine
