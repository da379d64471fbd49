// ControlsScreen: the two lists, mouse and keyboard, and the button that closes them.
#include "host/desktop/screens/ControlsScreen.h"

#include <array>
#include <utility>

namespace {

// Builds a help panel from two constant tables and opens it on F1. The key listener creates a new
// screen on a release of the key unless one is already open; the constructor lays the tables out
// from the top down and puts the closing button at the bottom.
constexpr engine::Size kPanel{440, 640};
constexpr float kMargin = 22;
constexpr float kKeyColumn = 150;
constexpr float kLine = 27;
constexpr float kTextSize = 16;
constexpr engine::Size kButton{160, 48};
constexpr int kHelpKeyPriority = -100;

using Row = std::pair<const char*, const char*>;

// The count must match the rows: a larger one compiles but leaves null text pointers for addText.
constexpr std::array<Row, 5> kMouse = {{
    {"Left click", "dig (or flag with the FLAG tool)"},
    {"Right click", "flag, or chord on a number"},
    {"Ctrl + click", "the same as a right click"},
    {"Middle click", "chord on a number"},
    {"Wheel, right-drag", "zoom the board"},
}};

constexpr std::array<Row, 9> kKeys = {{
    {"Arrow keys", "move the cell cursor"},
    {"Space", "dig"},
    {"F", "flag"},
    {"H", "hint (again or Escape: undo)"},
    {"P", "pause"},
    {"F2, Ctrl+N", "start the round again"},
    {"Enter, Y", "yes in a dialog"},
    {"Escape, N", "back, no in a dialog"},
    {"F1", "these controls"},
}};

}  // namespace

// Call this once, since each call adds another listener.
void ControlsScreen::listenForHelpKey() {
    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    keys->onKeyReleased = [](engine::KeyCode key) {
        if (key != engine::KeyCode::Help) return;
        const HostScreen* open = HostScreen::current();
        if (open && open->getName() == kName) return;
        HostScreen::show(create());
    };
    // Before any screen's own listeners, which do nothing with F1.
    static_cast<void>(engine::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(
        std::move(keys), kHelpKeyPriority));
}

std::unique_ptr<ControlsScreen> ControlsScreen::create() {
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<ControlsScreen>(new ControlsScreen());
}

ControlsScreen::ControlsScreen() : HostScreen(kName, kPanel, "Controls") {
    const float width = kPanel.width - 2 * kMargin;
    float top = kPanel.height - kHeaderHeight - 16;
    // Captures top by reference, so the second list starts where the first ended. A list takes 33
    // for its title, 27 per row and 10 after it: 178 for the five mouse rows and 286 for the nine
    // keys, 464 in all.
    const auto section = [&](const char* title, const auto& rows) {
        addText(title, {kMargin, top}, 20, kInk, width);
        top -= kLine + 6;
        for (const auto& [what, does] : rows) {
            addText(what, {kMargin, top}, kTextSize, kInk, kKeyColumn - 8);
            addText(does, {kMargin + kKeyColumn, top}, kTextSize, kMutedInk, width - kKeyColumn);
            top -= kLine;
        }
        top -= 10;
    };
    section("Mouse", kMouse);
    section("Keyboard", kKeys);
    // Centred at height 46, the button reaches up to 70, so added rows must end above that.
    addButton("OK", {kPanel.width / 2, kMargin + kButton.height / 2}, kButton, true,
              [this] { close(); });
}
