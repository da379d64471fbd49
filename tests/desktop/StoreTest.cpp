// The store (message 74): the confirmation dialog over the game and its keys, the grant it leads
// to, the ledger, and the recovery of a grant left pending by a crash; and the controls screen
// that F1 opens over the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/director.h"
#include "engine/event.h"
#include "game/host/Adapter.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/PausableRound.h"
#include "host/desktop/screens/ControlsScreen.h"
#include "host/desktop/screens/HostScreen.h"
#include "host/desktop/screens/PurchaseDialog.h"
#include "host/desktop/services/PurchaseLedger.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

// Where the dialog's buttons are drawn, in design coordinates.
constexpr engine::Vec2 kBuyButton{336, 285};
constexpr engine::Vec2 kCancelButton{144, 285};

class StoreTest : public DesktopFixture {
  protected:
    static PlayerInfo* player() { return PlayerInfo::getInstance(); }
    // Looks the dialog up by name on each call, so null means that it is closed. Don't keep the
    // pointer across a step, as closing removes the dialog. The cast is unchecked and relies on
    // the name belonging to a HostScreen.
    HostScreen* dialog() const {
        return static_cast<HostScreen*>(screenNamed(PurchaseDialog::kName));
    }
};

TEST_F(StoreTest, ConfirmedPurchaseGrantsOnceAndIsRecorded) {
    struct Case {
        int product;
        int hints;
        bool continueAble;
    };
    // Each case starts from 5 hints: product 0 allows continuing and leaves the hints alone,
    // product 1 adds 5 to make 10, and product 2 adds 60 to make 65. Without freshProgress() the
    // grants would add up from case to case.
    for (const Case& c : {Case{0, 5, true}, Case{1, 10, false}, Case{2, 65, false}}) {
        freshProgress();
        Adapter::getInstance()->send(74, c.product, 0);
        ASSERT_NE(dialog(), nullptr) << c.product;
        // Nothing changes before the player confirms.
        EXPECT_EQ(player()->getHintItem(), 5);
        EXPECT_FALSE(player()->isContinueAble());
        ASSERT_TRUE(dialog()->pressButton("Buy"));
        driver->step();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(player()->getHintItem(), c.hints) << c.product;
        EXPECT_EQ(player()->isContinueAble(), c.continueAble) << c.product;
    }
    const std::vector<PurchaseLedger::Grant> grants = host->store().ledger()->all();
    // freshProgress() resets the player but not the ledger, so the grants of all three passes are
    // here, in the order they were bought.
    ASSERT_EQ(grants.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(grants[i].product, i);
        EXPECT_EQ(grants[i].requestedAt, kNow);
        // A delivery time marks the grant as handed over, which is why none is left in pending()
        // below.
        EXPECT_EQ(grants[i].deliveredAt, kNow);
    }
    EXPECT_TRUE(host->store().ledger()->pending().empty());
}

// The dialog covers the round it was asked from (the hint shop's buy button): the round is paused
// while it is open and resumed once when it closes.
TEST_F(StoreTest, TheDialogPausesTheRoundBelowItWhileItIsOpen) {
    // A Layer, so that it can sit in the running scene, and a PausableRound, so that it can be
    // paused and resumed. It counts the calls and keeps no flag, since a second pause or resume
    // would not show in a flag.
    struct Round : engine::Layer, PausableRound {
        void pauseGame() override { ++pauses; }
        void resumeGame() override { ++resumes; }
        int pauses = 0;
        int resumes = 0;
    };
    // The scene owns the round; addChild() hands back a plain pointer that stays good while the
    // scene keeps the child.
    Round* round =
        engine::Director::getInstance()->getRunningScene()->addChild(std::make_unique<Round>());
    Adapter::getInstance()->send(74, 1, 0);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(round->pauses, 1);
    // Opening the dialog must not resume anything; the one resume belongs to its closing.
    EXPECT_EQ(round->resumes, 0);
    ASSERT_TRUE(dialog()->pressButton("Cancel"));
    driver->step();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(round->resumes, 1);
}

TEST_F(StoreTest, YBuysAndNCancels) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Y" : "N");
        // Puts the stock back to 5, so the pass with N is not measured against the 10 hints that
        // the pass with Y leaves.
        freshProgress();
        Adapter::getInstance()->send(74, 1, 0);
        ASSERT_NE(dialog(), nullptr);
        driver->pressKey(yes ? engine::KeyCode::Yes : engine::KeyCode::No);
        driver->step();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(player()->getHintItem(), yes ? 10 : 5);
    }
}

// F1 shows the controls over whatever runs, once however often it is pressed; Escape closes them.
TEST_F(StoreTest, F1ShowsTheControls) {
    // Has to come before the key press, as it sets up the listening for the key.
    ControlsScreen::listenForHelpKey();
    driver->pressKey(engine::KeyCode::Help);
    driver->step();
    HostScreen* controls = static_cast<HostScreen*>(screenNamed(ControlsScreen::kName));
    ASSERT_NE(controls, nullptr);
    shot("controls");
    driver->pressKey(engine::KeyCode::Help);
    driver->step();
    // Counts the children by name because screenNamed() returns a single node and could not tell
    // one open screen from two.
    int open = 0;
    for (const engine::Node* child :
         engine::Director::getInstance()->getRunningScene()->getChildren()) {
        open += child->getName() == ControlsScreen::kName ? 1 : 0;
    }
    EXPECT_EQ(open, 1);
    driver->pressBack();
    driver->step();
    EXPECT_EQ(screenNamed(ControlsScreen::kName), nullptr);
}

TEST_F(StoreTest, DialogShowsThePriceAndTakesTouchesFromTheGame) {
    HostSettings settings;
    settings.prices.fiveHints = "1,20 EUR";
    // The price reaches the dialog through the settings the host is started with, so a restart is
    // needed before the purchase is asked for.
    restartHost(settings);
    int gameTouches = 0;
    auto below = std::make_unique<engine::EventListenerTouchOneByOne>();
    // Stands for the game below the dialog: it counts and claims each touch that reaches it, as
    // the count is above zero from the first one on.
    below->onTouchBegan = [&](const engine::Touch&) { return ++gameTouches > 0; };
    engine::EventListener* game =
        engine::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(std::move(below),
                                                                                  1);

    Adapter::getInstance()->send(74, 1, 0);
    ASSERT_NE(dialog(), nullptr);
    shot("store-dialog");
    bool priceShown = false;
    bool freeSaid = false;
    // Looks exactly two levels down, at the children of the dialog's children. If the labels move
    // to another depth, neither text is found and the checks below fail.
    for (engine::Node* node : dialog()->getChildren()) {
        for (engine::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                priceShown = priceShown || label->getString() == "Price: 1,20 EUR";
                freeSaid = freeSaid || label->getString().starts_with("Nothing is charged");
            }
        }
    }
    EXPECT_TRUE(priceShown);
    EXPECT_TRUE(freeSaid);

    int gameClicks = 0;
    auto clicks = std::make_unique<engine::EventListenerClick>();
    // Mouse clicks have a listener of their own, so blocking touches alone would still let a right
    // click through to the game.
    clicks->onClick = [&](engine::MouseButton, engine::Vec2) { return ++gameClicks > 0; };
    engine::EventListener* gameClick =
        engine::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(std::move(clicks),
                                                                                  1);
    driver->tap(240, 700);  // on the backdrop: nothing happens
    driver->click(engine::MouseButton::Right, {240, 700});
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(gameClicks, 0);
    // The listener's callback refers to the local gameClicks, so it must be removed before that
    // variable goes out of scope.
    engine::EventDispatcher::getInstance()->removeEventListener(gameClick);
    driver->tap(kBuyButton);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(player()->getHintItem(), 10);
    // Covers both taps, the one on the backdrop and the one on Buy, so the dialog must also keep
    // the tap that closes it.
    EXPECT_EQ(gameTouches, 0);
    engine::EventDispatcher::getInstance()->removeEventListener(game);
}

TEST_F(StoreTest, CancelledOrUnknownPurchaseGivesNothing) {
    Adapter::getInstance()->send(74, 1, 0);
    driver->tap(kCancelButton);
    EXPECT_EQ(dialog(), nullptr);
    Adapter::getInstance()->send(74, 2, 0);
    // The back key closes the dialog just as the Cancel button does, with no grant.
    driver->pressBack();
    EXPECT_EQ(dialog(), nullptr);
    // Products run from 0 to 2. The values tried are the first one past the end, one below the
    // start and one far outside; none may open a dialog.
    for (int unknown : {3, -1, 75}) {
        Adapter::getInstance()->send(74, unknown, 0);
        EXPECT_EQ(dialog(), nullptr) << unknown;
    }
    EXPECT_EQ(player()->getHintItem(), 5);
    EXPECT_FALSE(player()->isContinueAble());
    // No purchase, no ledger file.
    EXPECT_FALSE(std::filesystem::exists(temp.file(PurchaseLedger::kFileName)));
}

TEST_F(StoreTest, SecondRequestWhileTheDialogIsOpenIsIgnored) {
    Adapter::getInstance()->send(74, 1, 0);
    Adapter::getInstance()->send(74, 2, 0);
    ASSERT_TRUE(dialog()->pressButton("Buy"));
    driver->step();
    // Nothing opens after the first dialog closes, so the second request was dropped and not
    // queued.
    EXPECT_EQ(dialog(), nullptr);
    // Ten is the starting 5 plus the 5 of product 1. Had the second request replaced the first,
    // the stock would be 65.
    EXPECT_EQ(player()->getHintItem(), 10);
}

TEST_F(StoreTest, PendingGrantIsGivenExactlyOnceAfterACrash) {
    struct Case {
        const char* what;
        int product;
        int hintsNow;  // the stock the game saved before the crash
        bool continueNow;
        int hintsAfter;
        bool continueAfter;
    };
    // In each case the ledger holds one undelivered grant, made when the player had 5 hints and
    // could not continue. If the saved progress still looks like that, the grant is missing and
    // must be given: 5 becomes 10. If it already shows the result, giving it again would make 15,
    // so only the ledger entry is settled.
    const std::vector<Case> cases = {
        {"hints recorded, game never got them", 1, 5, false, 10, false},
        {"hints recorded and saved by the game", 1, 10, false, 10, false},
        {"sixty recorded, game never got them", 2, 5, false, 65, false},
        {"continue recorded, game never got it", 0, 5, false, 5, true},
        {"continue recorded and saved by the game", 0, 5, true, 5, true},
    };
    for (const Case& c : cases) {
        // Starts each case without a ledger, so grants of earlier cases cannot mix with the one
        // recorded below.
        std::filesystem::remove(temp.file(PurchaseLedger::kFileName));
        freshProgress();
        {
            auto ledger = PurchaseLedger::open(context());
            ASSERT_NE(ledger, nullptr);
            // Recording without delivering is the state a crash between the two steps leaves
            // behind. The 5 and false are the hints and the continue state from before the
            // purchase.
            ASSERT_TRUE(ledger->record(c.product, kNow, 5, false));
        }
        // Set after freshProgress(), which would otherwise overwrite the state the case asks for.
        player()->setHintItem(c.hintsNow);
        player()->setContinueAble(c.continueNow);
        restartHost();
        Adapter::getInstance()->send(72);  // the last start-up query
        EXPECT_EQ(player()->getHintItem(), c.hintsAfter) << c.what;
        EXPECT_EQ(player()->isContinueAble(), c.continueAfter) << c.what;
        EXPECT_TRUE(host->store().ledger()->pending().empty()) << c.what;
        // A second start changes nothing more.
        restartHost();
        // By now the grant is no longer pending, so the same start-up query must not add the hints
        // again.
        Adapter::getInstance()->send(72);
        EXPECT_EQ(player()->getHintItem(), c.hintsAfter) << c.what;
    }
}

TEST_F(StoreTest, DamagedLedgerIsSetAsideAndTheStoreGoesOn) {
    {
        std::ofstream out(temp.file(PurchaseLedger::kFileName), std::ios::binary);
        out << "this is not a database, just some bytes that are long enough to be read";
    }
    Adapter::getInstance()->send(72);
    EXPECT_TRUE(told("purchase ledger was damaged"));
    bool setAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(temp.file(""))) {
        // Only the start of the name is compared, because what follows ".damaged-" is not fixed
        // here.
        setAside = setAside || entry.path().filename().string().starts_with(
                                   std::string(PurchaseLedger::kFileName) + ".damaged-");
    }
    EXPECT_TRUE(setAside);
    Adapter::getInstance()->send(74, 1, 0);
    ASSERT_TRUE(dialog()->pressButton("Buy"));
    // Checked without a step in between: the grant is complete when pressButton() returns.
    EXPECT_EQ(player()->getHintItem(), 10);
    // The new ledger holds just this purchase, so recording works again after the damaged file was
    // moved away.
    EXPECT_EQ(host->store().ledger()->all().size(), 1u);
}

}  // namespace
