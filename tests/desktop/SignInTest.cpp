// Sign-in (messages 9 and 10) with a local profile: the name chosen at the first sign-in and its
// rules, the session's sign-in state, and the sign-in kept for the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "host/desktop/screens/HostScreen.h"
#include "host/desktop/screens/NameDialog.h"
#include "host/desktop/services/LocalProfile.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

class SignInTest : public DesktopFixture {
  protected:
    static bool signedIn() { return GameManager::getInstance()->isGoogleSingIn(); }
    NameDialog* dialog() const { return dynamic_cast<NameDialog*>(screenNamed(NameDialog::kName)); }
    // Clears the suggested name and types another.
    void typeName(const std::string& name) {
        while (!dialog()->text().empty()) dialog()->onErase();
        dialog()->onText(name);
    }
};

TEST(LocalProfileNames, Rules) {
    struct Case {
        const char* name;
        const char* kept;  // null: refused
    };
    const std::vector<Case> cases = {
        {"Ada", "Ada"},
        {"  Ada Lovelace  ", "Ada Lovelace"},
        {"A", nullptr},
        {"   ", nullptr},
        {"", nullptr},
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},          // 20
        {"abcdefghijklmnopqrstu", nullptr},                        // 21
        {"\xED\x95\x9C\xEA\xB5\xAD", "\xED\x95\x9C\xEA\xB5\xAD"},  // two Hangul syllables
        {"a\tb", nullptr},
        {"ab\n", nullptr},
        {"a\x7f"
         "b",
         nullptr},
        {"ab\xC2\x85", nullptr},      // a C1 control
        {"ab\xFF", nullptr},          // not UTF-8
        {"ab\xC0\xAF", nullptr},      // overlong '/'
        {"ab\xE2\x82", nullptr},      // cut off
        {"ab\xED\xA0\x80", nullptr},  // a surrogate
    };
    for (const Case& c : cases) {
        std::string reason;
        const auto kept = LocalProfile::validateName(c.name, &reason);
        if (c.kept == nullptr) {
            EXPECT_FALSE(kept) << c.name;
            EXPECT_FALSE(reason.empty()) << c.name;
        } else {
            EXPECT_EQ(kept.value_or("(refused)"), c.kept) << c.name;
        }
    }
}

TEST_F(SignInTest, FirstSignInAsksForANameAndRemembersIt) {
    Adapter::getInstance()->send(9);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(signedIn());
    typeName("x");
    dialog()->onConfirm();
    ASSERT_NE(dialog(), nullptr);  // refused: stays open with the reason
    shot("signin-refused");
    typeName("  Ada  ");
    shot("signin");
    ASSERT_TRUE(dialog()->pressButton("Sign in"));
    driver->step();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(host->profile().name(), "Ada");

    // Signed in at the next start, without a dialog.
    GameManager::getInstance()->setGoogleSignIn(false);
    restartHost();
    Adapter::getInstance()->send(72);
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(dialog(), nullptr);
}

// Y and N are letters of a name: in the name field they type, they do not answer the dialog.
TEST_F(SignInTest, YAndNTypeIntoTheNameInsteadOfAnswering) {
    Adapter::getInstance()->send(9);
    ASSERT_NE(dialog(), nullptr);
    for (const engine::KeyCode key : {engine::KeyCode::Yes, engine::KeyCode::No}) {
        driver->pressKey(key);
        driver->step();
        EXPECT_NE(dialog(), nullptr);
    }
}

// The cursor is drawn, not typed: an underscore after Kanji fell below the fallback font's line
// box and was cut off, so the player saw no cursor.
TEST_F(SignInTest, TheCursorIsDrawnAfterTheTextInEveryScript) {
    Adapter::getInstance()->send(9);
    ASSERT_NE(dialog(), nullptr);
    float previous = -1;
    for (const char* text : {"", "Ada", "Ada \xE6\x9D\x8E", "Ada \xE6\x9D\x8E\xED\x95\x9C"}) {
        SCOPED_TRACE(text);
        typeName(text);
        driver->drawFrame();
        const engine::Node& caret = dialog()->caret();
        const engine::Vec2 centre = caret.convertToWorldSpace(
            {caret.getContentSize().width / 2, caret.getContentSize().height / 2});
        EXPECT_GT(centre.x, previous) << "the cursor follows the text's end";
        previous = centre.x;
        const engine::Color4B seen =
            driver->readPixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
        EXPECT_LT(seen.r + seen.g + seen.b, 3 * 80) << "ink, not the white field";
    }
    shot("signin-cursor");
    dialog()->onErase();
    driver->drawFrame();
    EXPECT_LT(dialog()->caret().convertToWorldSpace({0, 0}).x, previous) << "back after an erase";
}

// The dialog's buttons take the keyboard focus (Cancel, then Sign in); Enter presses the focused
// one, and Space in the name field is typed rather than pressing it.
TEST_F(SignInTest, TheKeyboardFocusPressesTheFocusedButtonAndSpaceStaysTyping) {
    Adapter::getInstance()->send(9);
    typeName("Ada");
    driver->pressKey(engine::KeyCode::Tab);
    driver->pressKey(engine::KeyCode::Space);
    ASSERT_NE(dialog(), nullptr);
    driver->pressKey(engine::KeyCode::Enter);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(signedIn()) << "Cancel had the focus";

    Adapter::getInstance()->send(9);
    typeName("Ada");
    driver->pressKey(engine::KeyCode::Tab);
    driver->pressKey(engine::KeyCode::Tab);
    driver->pressKey(engine::KeyCode::Enter);
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(host->profile().name(), "Ada");
}

TEST_F(SignInTest, CancelAndSignOutLeaveThePlayerSignedOut) {
    Adapter::getInstance()->send(9);
    ASSERT_NE(dialog(), nullptr);
    driver->pressBack();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(signedIn());
    EXPECT_FALSE(host->profile().hasName());

    Adapter::getInstance()->send(9);
    typeName("Ada");
    dialog()->onConfirm();
    EXPECT_TRUE(signedIn());
    Adapter::getInstance()->send(10);
    EXPECT_FALSE(signedIn());
    restartHost();
    Adapter::getInstance()->send(72);
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(host->profile().name(), "Ada");
    // The name is kept: signing in again asks nothing.
    Adapter::getInstance()->send(9);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(signedIn());
}

TEST_F(SignInTest, DamagedProfileCountsAsNone) {
    for (const char* text : {"", "{", "[1]", R"({"name": "\u0001x", "signed_in": true})",
                             R"({"name": 5, "signed_in": true})"}) {
        std::ofstream(temp.file(LocalProfile::kFileName)) << text;
        restartHost();
        EXPECT_FALSE(host->profile().hasName()) << text;
        EXPECT_FALSE(host->profile().isSignedIn()) << text;
    }
}

}  // namespace
