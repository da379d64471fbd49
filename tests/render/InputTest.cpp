// Window input: pixels of a window of any shape map to design coordinates (origin bottom-left)
// through the same fit as the drawing,
// the mouse is touch 0, right, Ctrl and middle clicks are clicks, the wheel scrolls a wheel
// listener or else makes a two-finger pinch, which ends cancelled; Escape and Backspace are Back.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/sdl/display_setup.h"
#include "engine/sdl/input.h"
#include "engine/sdl/view_mapping.h"
#include "engine/sdl/window.h"

using namespace engine;

namespace {

// The smaller of the two axis scales wins and the space left over is split evenly. For the wide
// window that is min(960 / 480, 400 / 800) = 0.5, so the game is 240 x 400 with (960 - 240) / 2 =
// 360 pixels on either side.
TEST(ViewMappingTest, KeepsTheDesignShapeWithBarsBesideIt) {
    const ViewMapping wide{{480, 800}, {960, 400}};  // bars left and right
    EXPECT_EQ(wide.area(), (Rect{360, 0, 240, 400}));
    // Pixel y runs down from the top: x = 360 + 240 * 0.5 = 480, y = (800 - 600) * 0.5 = 100.
    EXPECT_EQ(wide.toPixels(Vec2{240, 600}), (Vec2{480, 100}));
    // The design rectangle starts at its bottom edge and the pixel one at its top, so the design
    // top, 700 + 100 = 800, becomes pixel y = 0.
    EXPECT_EQ(wide.toPixels(Rect{0, 700, 100, 100}), (Rect{360, 0, 50, 50}));
    const ViewMapping tall{{480, 800}, {480, 1600}};  // bars above and below
    EXPECT_EQ(tall.area(), (Rect{0, 400, 480, 800}));
    EXPECT_EQ(tall.toPixels(Vec2{0, 800}), (Vec2{0, 400}));
}

// Each axis has its own scale, 1080 / 480 = 2.25 and 2340 / 800 = 2.925, so a 100 x 100 square
// becomes 225 x 292.5 pixels and no bars remain.
TEST(ViewMappingTest, ExactFitStretchesEachAxisOverTheWholeScreen) {
    const ViewMapping phone{{480, 800}, {1080, 2340}, ViewFit::Exact};
    EXPECT_EQ(phone.area(), (Rect{0, 0, 1080, 2340}));
    EXPECT_EQ(phone.toPixels(Vec2{240, 400}), (Vec2{540, 1170}));
    EXPECT_EQ(phone.toPixels(Rect{0, 700, 100, 100}), (Rect{0, 0, 225, 292.5f}));
}

// Drawing maps design to pixels and input maps pixels back. Going through both must return the
// starting point for either fit and any of these window shapes, or touches would land beside what
// is drawn.
TEST(ViewMappingTest, APointerLandsWhereTheDesignPointIsDrawn) {
    for (const ViewFit fit : {ViewFit::KeepAspect, ViewFit::Exact}) {
        Director::getInstance()->setViewFit(fit);
        for (const Size window : {Size{960, 400}, Size{480, 1600}, Size{1000, 1000}, Size{480, 800},
                                  Size{1080, 2340}}) {
            Director::getInstance()->setFrameSize(window);
            const ViewMapping mapping{{480, 800}, window, fit};
            for (const Vec2 p : {Vec2{0, 0}, Vec2{240, 400}, Vec2{480, 800}, Vec2{37, 711}}) {
                const Vec2 back =
                    Director::getInstance()->convertFrameToDesign(mapping.toPixels(p));
                // Scales such as 2.925 have no exact float value, so the round trip is compared
                // with a tolerance.
                EXPECT_NEAR(back.x, p.x, 1e-3) << window.width << "x" << window.height;
                EXPECT_NEAR(back.y, p.y, 1e-3) << window.width << "x" << window.height;
            }
        }
    }
    // The director is shared by all tests in the process, so its fit and frame size are put back
    // for those that run after this one.
    Director::getInstance()->setViewFit(ViewFit::KeepAspect);
    Director::getInstance()->setFrameSize({480, 800});
}

TEST(DisplaySetupTest, ThePhoneDrawsThroughGlEs2InPortraitOverTheWholeScreen) {
    // Being constexpr, the setup is worked out at compile time, so displaySetupFor must stay
    // usable in constant expressions.
    constexpr DisplaySetup phone = displaySetupFor(DisplayTarget::Phone);
    EXPECT_FALSE(phone.probeGpu);
    EXPECT_STREQ(phone.renderDriver, "opengles2");
    EXPECT_STREQ(phone.orientations, "Portrait");
    EXPECT_EQ(phone.fit, ViewFit::Exact);
    constexpr DisplaySetup desktop = displaySetupFor(DisplayTarget::Desktop);
    EXPECT_TRUE(desktop.probeGpu);
    // Null means that no driver, and below no orientation, is named for the desktop.
    EXPECT_EQ(desktop.renderDriver, nullptr);
    EXPECT_EQ(desktop.orientations, nullptr);
    EXPECT_EQ(desktop.fit, ViewFit::KeepAspect);
    EXPECT_EQ(kThisDisplayTarget, DisplayTarget::Desktop);
}

TEST(WindowSizeTest, KeepsTheDesignAspectInsideTheDisplay) {
    // Height limits here: 972 is nine tenths of 1080, and 972 * 480 / 800 = 583.2 gives 583. In
    // the next line width limits: 360 is nine tenths of 400, and 360 * 800 / 480 = 600.
    EXPECT_EQ(fitWindowToDisplay({480, 800}, {1920, 1080}), (Size{583, 972}));
    EXPECT_EQ(fitWindowToDisplay({480, 800}, {400, 1000}), (Size{360, 600}));
}

TEST(WindowSizeTest, SoftwareWindowsTakeWholeMultiplesOfTheDesign) {
    // Twice the design would be 1600 high, more than 1080, so one step is left. On the display of
    // 2160 two steps fit, but three would need 2400.
    EXPECT_EQ(fitWindowInWholeSteps({480, 800}, {1920, 1080}), (Size{480, 800}));
    EXPECT_EQ(fitWindowInWholeSteps({480, 800}, {3840, 2160}), (Size{960, 1600}));
    // Too small for the design itself: the plain fit.
    EXPECT_EQ(fitWindowInWholeSteps({480, 800}, {400, 1000}), (Size{360, 600}));
}

// Feeds made-up SDL events to a mapper and records what the listeners receive. The 960 x 400
// window shows the 480 x 800 design at scale 0.5 behind a 360 pixel bar, so pixel (x, y) is design
// ((x - 360) * 2, 800 - y * 2). Each listener call is stored as one entry, so the outer size
// counts calls and the inner size counts fingers.
class InputMapperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mapper.setWindowSize({960, 400});
        auto listener = std::make_unique<EventListenerTouchAllAtOnce>();
        listener->onTouchesBegan = [this](const std::vector<Touch>& t) { began.push_back(t); };
        listener->onTouchesMoved = [this](const std::vector<Touch>& t) { moved.push_back(t); };
        listener->onTouchesEnded = [this](const std::vector<Touch>& t) { ended.push_back(t); };
        listener->onTouchesCancelled = [this](const std::vector<Touch>& t) {
            cancelled.push_back(t);
        };
        // The dispatcher takes the listener over; the returned pointer is kept as the handle for
        // removing it.
        touches = EventDispatcher::getInstance()->addEventListenerWithFixedPriority(
            std::move(listener), -5);
        keys = EventDispatcher::getInstance()->addEventListenerWithFixedPriority(
            std::make_unique<EventListenerKeyboard>(), -6);
        // The callback is set after the listener was added, through the returned pointer. The cast
        // holds because the object added just above is an EventListenerKeyboard.
        static_cast<EventListenerKeyboard*>(keys)->onKeyPressed = [this](KeyCode k) {
            pressed.push_back(k);
        };
    }
    // The callbacks capture this fixture while the dispatcher lives on, so they must be removed
    // before the fixture is destroyed.
    void TearDown() override {
        EventDispatcher::getInstance()->removeEventListener(touches);
        EventDispatcher::getInstance()->removeEventListener(keys);
        Director::getInstance()->setFrameSize({480, 800});
    }

    // Position is in window pixels, with y growing downwards; the fields not set here stay zero.
    SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    // Must be declared before the mapper, which is built from it: members are initialised in order
    // of declaration.
    TouchTracker tracker;
    InputMapper mapper{tracker};
    std::vector<std::vector<Touch>> began, moved, ended, cancelled;
    std::vector<KeyCode> pressed;
    EventListener* touches = nullptr;
    EventListener* keys = nullptr;
};

TEST_F(InputMapperTest, LeftButtonIsTouchZeroInDesignCoordinates) {
    // Pixel (480, 100) is design ((480 - 360) * 2, 800 - 200) = (240, 600).
    mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 480, 100));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 600;  // the right edge of the game, with a bar beside it
    motion.motion.y = 400;
    mapper.handle(motion);
    mapper.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 600, 400));
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0][0].id, 0);
    EXPECT_EQ(began[0][0].getLocation(), (Vec2{240, 600}));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0][0].getLocation(), (Vec2{480, 0}));
    // The start location stays at the press while the location follows the pointer.
    EXPECT_EQ(moved[0][0].getStartLocation(), (Vec2{240, 600}));
    ASSERT_EQ(ended.size(), 1u);
}

TEST_F(InputMapperTest, WheelPinchesTwoTouchesAroundThePointer) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 480;
    motion.motion.y = 200;
    // The wheel event below is given no position, so the centre of the pinch has to come from this
    // last motion: pixel (480, 200) is design (240, 400).
    mapper.handle(motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // SDL reports a turn both as a fraction and in whole notches; the two are filled in alike.
    wheel.wheel.preciseY = 1;
    wheel.wheel.y = 1;
    mapper.handle(wheel);
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(began[0].size(), 2u);
    const Vec2 center = (began[0][0].getLocation() + began[0][1].getLocation()) * 0.5f;
    EXPECT_EQ(center, (Vec2{240, 400}));
    ASSERT_FALSE(moved.empty());
    const auto& last = moved.back();
    ASSERT_EQ(last.size(), 2u);
    // A positive turn moves the two fingers apart.
    EXPECT_GT(last[0].getLocation().distance(last[1].getLocation()),
              began[0][0].getLocation().distance(began[0][1].getLocation()));
    // The stand-in ends cancelled, so the board never takes it for a tap.
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(cancelled.size(), 1u);
    // Once the pinch is over its touch id is free again for the next one.
    EXPECT_FALSE(tracker.isDown(TouchTracker::kPinchIdA));
}

// The listener's return value decides: true uses the turn up, false lets it go on to become a
// pinch.
TEST_F(InputMapperTest, AWheelListenerThatUsesTheTurnGetsNoPinch) {
    struct Turn {
        Vec2 at;
        float notches;
    };
    std::vector<Turn> turns;
    bool use = true;
    auto listener = std::make_unique<EventListenerWheel>();
    // Captures locals of this test by reference, which is why the listener is removed at the end.
    listener->onScroll = [&](Vec2 at, float notches) {
        turns.push_back({at, notches});
        return use;
    };
    EventListener* wheelListener =
        EventDispatcher::getInstance()->addEventListenerWithFixedPriority(std::move(listener), 1);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 480;
    motion.motion.y = 200;
    mapper.handle(motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -2;
    wheel.wheel.y = -2;
    mapper.handle(wheel);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].at, (Vec2{240, 400}));
    // The turn arrives with its sign and size unchanged.
    EXPECT_EQ(turns[0].notches, -2.f);
    EXPECT_TRUE(began.empty());

    // The same turn again, now declined: the listener is still asked, making two turns, and then
    // the pinch begins.
    use = false;
    mapper.handle(wheel);
    EXPECT_EQ(turns.size(), 2u);
    EXPECT_EQ(began.size(), 1u);
    EventDispatcher::getInstance()->removeEventListener(wheelListener);
}

// The press point stays the centre of the pinch and the vertical drag sets the distance between
// the fingers: from pixel y 200 to 150 is design y 400 to 500.
TEST_F(InputMapperTest, RightDragPinchesAboutThePressPoint) {
    mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 480, 200));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 480;
    motion.motion.y = 150;  // 100 design units up: the fingers spread by as much
    mapper.handle(motion);
    mapper.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 480, 150));
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(began[0].size(), 2u);
    EXPECT_EQ((began[0][0].getLocation() + began[0][1].getLocation()) * 0.5f, (Vec2{240, 400}));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FLOAT_EQ(moved[0][0].getLocation().distance(moved[0][1].getLocation()),
                    InputMapper::kPinchStartDistance + 100);
    EXPECT_TRUE(ended.empty());
    ASSERT_EQ(cancelled.size(), 1u);
    // Both fingers are cancelled in a single call, and none is reported as ended.
    EXPECT_EQ(cancelled[0].size(), 2u);
}

// A right press can still become a click or a pinch; how far the pointer moves decides. Four
// design units here remain a click, while the 100 of the drag test make a pinch.
TEST_F(InputMapperTest, RightCtrlAndMiddleClicksAreClicksNotTouches) {
    struct Click {
        MouseButton button;
        Vec2 at;
        // Lets whole vectors of clicks be compared, order included.
        bool operator==(const Click&) const = default;
    };
    std::vector<Click> clicks;
    auto listener = std::make_unique<EventListenerClick>();
    listener->onClick = [&](MouseButton button, Vec2 at) {
        clicks.push_back({button, at});
        return true;
    };
    EventListener* clickListener =
        EventDispatcher::getInstance()->addEventListenerWithFixedPriority(std::move(listener), 1);
    SDL_Event wobble{};
    wobble.type = SDL_MOUSEMOTION;
    wobble.motion.x = 482;  // four design units: still a click
    wobble.motion.y = 200;

    mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 480, 200));
    mapper.handle(wobble);
    mapper.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 482, 200));
    // The Ctrl state is set through SDL because its mouse button events carry no modifiers.
    SDL_SetModState(KMOD_LCTRL);
    mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 420, 40));
    // Ctrl is let go before the button, and the release still completes a right click: what the
    // button means is settled at the press.
    SDL_SetModState(KMOD_NONE);
    mapper.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 420, 40));
    mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 600, 400));
    mapper.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 600, 400));
    // The first click is reported where the button was released, pixel 482 or design (482 - 360) *
    // 2 = 244, not at the press, which was 240.
    const std::vector<Click> expected = {{MouseButton::Right, {244, 400}},
                                         {MouseButton::Right, {120, 720}},
                                         {MouseButton::Middle, {480, 0}}};
    EXPECT_EQ(clicks, expected);
    EXPECT_TRUE(began.empty());
    EXPECT_TRUE(ended.empty());
    EventDispatcher::getInstance()->removeEventListener(clickListener);
}

// A key with no meaning of its own still reaches the listener, as Other.
TEST_F(InputMapperTest, EscapeAndBackspaceAreBack) {
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_a}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        mapper.handle(e);
    }
    EXPECT_EQ(pressed, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Back, KeyCode::Other}));
}

// The same key can mean different things by modifier: N with Ctrl restarts but alone is No, and
// Tab with Shift goes back. F2 also restarts.
TEST_F(InputMapperTest, PlayKeysAndTheNewGameKeys) {
    const std::vector<std::pair<SDL_Keycode, Uint16>> keys = {
        {SDLK_f, KMOD_NONE},   {SDLK_h, KMOD_NONE},     {SDLK_p, KMOD_NONE}, {SDLK_F2, KMOD_NONE},
        {SDLK_n, KMOD_LCTRL},  {SDLK_n, KMOD_NONE},     {SDLK_y, KMOD_NONE}, {SDLK_F1, KMOD_NONE},
        {SDLK_TAB, KMOD_NONE}, {SDLK_TAB, KMOD_LSHIFT}, {SDLK_q, KMOD_NONE}};
    for (const auto& [key, modifiers] : keys) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        // For keys the modifiers travel in the event itself, so SDL's global state is left alone
        // here.
        e.key.keysym.mod = modifiers;
        mapper.handle(e);
    }
    EXPECT_EQ(pressed,
              (std::vector<KeyCode>{KeyCode::F, KeyCode::H, KeyCode::P, KeyCode::Restart,
                                    KeyCode::Restart, KeyCode::No, KeyCode::Yes, KeyCode::Help,
                                    KeyCode::Tab, KeyCode::BackTab, KeyCode::Other}));
}

}  // namespace
