// HeadlessTour: the scripted first start of the headless run. Cells are found from the board's
// own state and touched where their sprites are drawn, so the script follows the level file and
// the zoom instead of fixed coordinates.
#include "host/desktop/HeadlessTour.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/board/MineCell.h"
#include "game/board/RoundResume.h"
#include "game/consent/AgreeScene.h"
#include "game/consent/GDPRScene.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/GameOverPopup.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/StageScene.h"
#include "game/progress/TimeModeScene.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/MainLayer.h"
#include "game/shell/PlayCommand.h"
#include "game/shell/PopupType.h"
#include "host/desktop/screens/HostScreen.h"

namespace {

// The tips screen's start button, the menu's stage and time-attack buttons, the tutorial's close
// button, and the pause menu's leave button.
constexpr engine::Vec2 kTipsStartButton{290.f, 45.f};
constexpr engine::Vec2 kMenuStageButton{135.f, 415.f};
constexpr engine::Vec2 kMenuTimeAttackButton{345.f, 415.f};
constexpr engine::Vec2 kTutorialClose{440.f, 550.f};
constexpr engine::Vec2 kPauseMenuButton{240.f, 405.f};
// Where the board rests in the HUD, and the pinch and pan that show a zoomed board.
constexpr engine::Vec2 kBoardCentre{240.f, 369.f};
constexpr float kPinchFrom = 60.f;
constexpr float kPinchTo = 200.f;
constexpr engine::Vec2 kPanBy{-90.f, 70.f};
// The splash hands over after 2.0 s; the start banner opens play after 1.2 s; the loss reveal is
// complete before the result popup appears at 1.4 s; the clear banners stand still 0.5 to 1.0 s
// into the result; the game-over banner gives way to the continue offer after 1.5 s; the menu
// follows 0.4 s after a leave.
constexpr float kSplashShot = 0.5f;
constexpr float kSplashRest = 1.7f;
constexpr float kBannerTime = 1.5f;
constexpr float kRevealTime = 1.0f;
constexpr float kResultDelay = 1.4f;
constexpr float kClearBannerHeld = 0.7f;
constexpr float kGameOverBanner = 1.6f;
constexpr float kLeaveDelay = 0.5f;
constexpr float kSettle = 0.4f;
// The zoom level panel fades out within 1.5 s of the last pinch.
constexpr float kZoomPanelFade = 1.6f;
// The stage list's glide has come to rest well within this.
constexpr float kGlideTime = 1.5f;
constexpr float kStageListWheelNotches = 3.f;
// The main menu's options and play-services buttons, the HUD's hint button, and the time the
// side bar takes to slide in.
constexpr engine::Vec2 kMenuOptions{441.f, 691.f};
constexpr engine::Vec2 kMenuPlayServices{445.f, 30.f};
constexpr engine::Vec2 kHintButton{70.f, 40.f};
constexpr float kSideBarSlide = 0.6f;
// The round in which the hint shop is shown: the first that opens without the tutorial.
constexpr int kShopStage = 4;
// A full-HD landscape window, the same turned to portrait, and the design's own size.
constexpr engine::Size kWideWindow{1920.f, 1080.f};
constexpr engine::Size kTallWindow{1080.f, 1920.f};
constexpr engine::Size kDesignWindow{480.f, 800.f};

engine::Sprite* findSpriteByFrame(engine::Node& node, std::string_view frame) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(&node);
        sprite && sprite->getSpriteFrameName() == frame) {
        return sprite;
    }
    for (engine::Node* child : node.getChildren()) {
        if (engine::Sprite* found = findSpriteByFrame(*child, frame)) return found;
    }
    return nullptr;
}

void skip(const char* sight, const char* reason) {
    std::fprintf(stderr, "minegrid: no %s screenshot: %s\n", sight, reason);
}

bool hasClosedNeighbour(GameScene& board, const MineCell& cell) {
    const int column = static_cast<int>(cell.column);
    const int row = static_cast<int>(cell.row);
    for (int dc = -1; dc <= 1; ++dc) {
        for (int dr = -1; dr <= 1; ++dr) {
            const MineCell* next = board.getCell(column + dc, row + dr);
            if (next && next != &cell && next->state == CellState::Closed) return true;
        }
    }
    return false;
}

}  // namespace

HeadlessTour::HeadlessTour(engine::HeadlessDriver& driver, std::string outDir)
    : driver_(driver), outDir_(std::move(outDir)) {}

bool HeadlessTour::run(AppDelegate& app, std::string* error) {
    // A fresh checkout has no folder for the shots yet.
    std::error_code ignored;
    std::filesystem::create_directories(outDir_, ignored);
    driver_.runScene(app.applicationDidFinishLaunching());
    driver_.stepSeconds(kSplashShot);
    if (!shot("splash", error)) return false;
    driver_.stepSeconds(kSplashRest);
    if (!shot("tips", error)) return false;

    driver_.tap(kTipsStartButton);
    driver_.stepSeconds(kSettle);
    if (!visitMenuPopups(error) || !shot("menu", error)) return false;

    return visitStageList(error) && playFirstStage(error) && playSecondStage(error) &&
           visitResumeOffer(error) && visitTimeAttack(error) && visitHintShop(error) &&
           visitConsentScreens(error) && playWideRound(error);
}

bool HeadlessTour::visitMenuPopups(std::string* error) {
    // The first visit of the day opens with the attendance reward.
    if (driver_.findByTag(kPopupAttendance)) {
        if (!shot("attendance", error)) return false;
        driver_.pressBack();
        driver_.step();
    } else {
        skip("attendance", "the menu opened without the day's reward");
    }
    driver_.tap(kMenuOptions);
    driver_.stepSeconds(kSettle);
    if (!shot("settings", error)) return false;
    driver_.pressBack();
    driver_.step();
    driver_.tap(kMenuPlayServices);
    driver_.stepSeconds(kSideBarSlide);
    if (!shot("side_bar", error)) return false;
    driver_.pressBack();
    driver_.stepSeconds(kSideBarSlide);
    // The best times (message 13) lead on to the statistics.
    Adapter::getInstance()->send(host_out::kShowLeaderboards);
    driver_.step();
    if (HostScreen* best = HostScreen::current(); best && best->pressButton("Statistics")) {
        driver_.stepSeconds(kSettle);
        if (!shot("statistics", error)) return false;
        driver_.pressBack();
        driver_.step();
    } else {
        skip("statistics", "the best-times screen did not open");
    }
    return true;
}

bool HeadlessTour::visitHintShop(std::string* error) {
    // With no hint left and the like offer already used, the hint button opens the shop.
    PlayerInfo* player = PlayerInfo::getInstance();
    player->setHintItem(0);
    player->setFacebookLikePopup(true);
    player->setCurrentLevel(kShopStage);
    GameManager::getInstance()->setNetwork(false);
    GameManager::getInstance()->setGameMode(GameManager::kStageMode);
    driver_.runScene(GameScene::scene());
    driver_.stepSeconds(kBannerTime);
    driver_.tap(kHintButton);
    driver_.stepSeconds(kSettle);
    return shot("hint_shop", error);
}

bool HeadlessTour::visitConsentScreens(std::string* error) {
    // Shown as an EU device and a Korean one meet them at start.
    driver_.runScene(GDPRScene::createScene());
    if (!shot("consent", error)) return false;
    driver_.runScene(AgreeScene::createScene());
    return shot("terms", error);
}

bool HeadlessTour::visitStageList(std::string* error) {
    driver_.tap(kMenuStageButton);
    driver_.stepSeconds(kSettle);
    if (!shot("stage_list", error)) return false;
    // A few wheel notches glide up to the locked stages, and as many back.
    driver_.wheel(kBoardCentre, kStageListWheelNotches);
    driver_.stepSeconds(kGlideTime);
    if (!shot("stage_list_scrolled", error)) return false;
    driver_.wheel(kBoardCentre, -kStageListWheelNotches);
    driver_.stepSeconds(kGlideTime);
    auto* list = dynamic_cast<StageScene*>(driver_.findByName("stageList"));
    const StageScene::Item* first = list ? list->findStage(1) : nullptr;
    if (!first || !first->box) {
        skip("stage_1_tutorial", "the stage list shows no stage 1");
        return true;
    }
    driver_.tap(screenCentre(*first->box));
    driver_.stepSeconds(kSettle);
    return true;
}

bool HeadlessTour::playFirstStage(std::string* error) {
    if (!board()) {
        skip("stage_1_tutorial", "the stage list did not lead to a round");
        return true;
    }
    if (!shot("stage_1_tutorial", error)) return false;
    driver_.tap(kTutorialClose);
    driver_.stepSeconds(kSettle);
    if (!clearBoard()) {
        skip("stage_1_cleared", "the board has no safe cell left to open");
        return true;
    }
    driver_.stepSeconds(kSettle);
    if (!shot("stage_1_cleared", error)) return false;
    driver_.stepSeconds(kResultDelay - kSettle + kClearBannerHeld);
    if (!shot("result_clear", error)) return false;
    driver_.stepSeconds(kSettle);
    if (!shot("result_buttons", error)) return false;
    if (!tapResultButton(GameOverPopup::kButtonNext)) {
        skip("stage_2", "the result popup has no next button");
        return true;
    }
    driver_.stepSeconds(kSettle);
    return shot("stage_2_tutorial", error);
}

bool HeadlessTour::playSecondStage(std::string* error) {
    GameScene* game = board();
    if (!game) {
        skip("board", "no round after the result");
        return true;
    }
    driver_.tap(kTutorialClose);
    driver_.stepSeconds(kSettle);
    MineCell* blank = findCell([](const MineCell& c) {
        return !c.isMine() && c.value == 0 && c.state == CellState::Closed;
    });
    if (!blank) {
        skip("board", "the board shows no cells to open");
        return true;
    }
    driver_.tap(cellOnScreen(*blank));
    driver_.stepSeconds(kSettle);
    if (!shot("board", error)) return false;
    keptRound_ = RoundFile::Instance()->read();

    driver_.pinch(kBoardCentre, kPinchFrom, kPinchTo);
    driver_.drag(kBoardCentre, {kBoardCentre.x + kPanBy.x, kBoardCentre.y + kPanBy.y});
    driver_.stepSeconds(kSettle);
    if (!shot("board_zoomed", error)) return false;
    driver_.pinch(kBoardCentre, kPinchTo, kPinchFrom);
    driver_.stepSeconds(kZoomPanelFade);

    MineCell* number = findCell([game](const MineCell& c) {
        return c.state == CellState::Opened && c.value > 0 && hasClosedNeighbour(*game, c);
    });
    if (number) {
        // Held down on an opened number, its closed neighbours show pressed; lifting it without
        // flags around does not open them.
        const engine::Vec2 at = cellOnScreen(*number);
        driver_.touchDown(0, at);
        driver_.step(2);
        if (!shot("chord_preview", error)) return false;
        driver_.touchUp(0, at);
        driver_.step();
    } else {
        skip("chord_preview", "no opened number next to a closed cell");
    }

    if (engine::Sprite* pause = findSpriteByFrame(*GameScene::_UILayer, "pause.png")) {
        driver_.tap(screenCentre(*pause));
        driver_.stepSeconds(kSettle);
        if (!shot("pause", error)) return false;
        driver_.tap(kPauseMenuButton);
        driver_.stepSeconds(kSettle);
        if (!shot("leave_question", error)) return false;
        // No, and close the pause menu: both by the back key.
        driver_.pressBack();
        driver_.pressBack();
        driver_.stepSeconds(kSettle);
    } else {
        skip("pause", "the HUD has no pause button");
    }

    MineCell* mine =
        findCell([](const MineCell& c) { return c.isMine() && c.state == CellState::Closed; });
    if (!mine) {
        skip("loss_reveal", "no closed mine to dig");
        return true;
    }
    driver_.tap(cellOnScreen(*mine));
    driver_.stepSeconds(kRevealTime);
    if (!shot("loss_reveal", error)) return false;
    driver_.stepSeconds(kResultDelay - kRevealTime + kGameOverBanner);
    if (!shot("continue_offer", error)) return false;
    // Back: from the offer to the result panel, then to the menu.
    driver_.pressBack();
    driver_.stepSeconds(kSettle);
    if (!shot("result_lost", error)) return false;
    driver_.pressBack();
    driver_.stepSeconds(kLeaveDelay);
    return shot("menu_again", error);
}

bool HeadlessTour::visitResumeOffer(std::string* error) {
    if (!keptRound_) {
        skip("resume_offer", "the second stage's round was not kept");
        return true;
    }
    // The round on disk as a kill after the dig would have left it, and the next start's menu.
    if (!RoundFile::Instance()->write(*keptRound_, engine::Sync::None)) {
        skip("resume_offer", "the round cannot be written back");
        return true;
    }
    RoundResume::reset();
    driver_.runScene(MainLayer::createScene());
    driver_.stepSeconds(kSettle);
    if (!shot("resume_offer", error)) return false;
    driver_.pressBack();
    driver_.stepSeconds(kSettle);
    return true;
}

bool HeadlessTour::clearBoard() {
    while (board() && board()->isTouchEnabled()) {
        MineCell* safe =
            findCell([](const MineCell& c) { return !c.isMine() && c.state == CellState::Closed; });
        if (!safe) return false;
        driver_.tap(cellOnScreen(*safe));
    }
    return board() != nullptr;
}

bool HeadlessTour::tapResultButton(int code) {
    if (!GameScene::_UILayer) return false;
    auto* result = dynamic_cast<GameOverPopup*>(
        GameScene::_UILayer->getChildByTag(GameUILayer::kTagResultPopup));
    engine::Sprite* button = result ? result->getButton(code) : nullptr;
    if (!button) return false;
    driver_.tap(screenCentre(*button));
    return true;
}

bool HeadlessTour::visitTimeAttack(std::string* error) {
    driver_.tap(kMenuTimeAttackButton);
    driver_.stepSeconds(kSettle);
    if (!shot("time_attack", error)) return false;
    // Master is locked on this profile: its touch explains how it opens.
    if (TimeModeScene* screen = dynamic_cast<TimeModeScene*>(driver_.findByName("timeMode"))) {
        driver_.tap(screenCentre(*screen->getButton(TimeModeScene::kTagMaster)));
        driver_.stepSeconds(kSettle);
        if (!shot("time_attack_master_locked", error)) return false;
    }
    return true;
}

bool HeadlessTour::playWideRound(std::string* error) {
    std::string reason;
    const std::optional<PlayCommand> master = PlayCommand::parse("time:master", &reason);
    if (!master) {
        skip("wide_round", reason.c_str());
        return true;
    }
    if (const engine::Status resized = driver_.setFrameSize(kWideWindow); !resized) {
        skip("wide_round", resized.error().c_str());
        return true;
    }
    driver_.runScene(master->createScene());
    driver_.stepSeconds(kBannerTime);
    // The middle cell: the first dig there opens an area.
    if (GameScene* game = board()) {
        if (MineCell* middle = game->getCell(game->getColumns() / 2, game->getRows() / 2)) {
            driver_.tap(cellOnScreen(*middle));
            driver_.stepSeconds(kSettle);
        }
    }
    if (!shot("wide_round", error)) return false;
    if (engine::Sprite* pause = findSpriteByFrame(*GameScene::_UILayer, "pause.png")) {
        driver_.tap(screenCentre(*pause));
        driver_.stepSeconds(kSettle);
        if (!shot("wide_pause", error)) return false;
        driver_.pressBack();
        driver_.stepSeconds(kSettle);
    }
    // Turned to portrait mid-round, the round goes back to its built layout.
    if (const engine::Status turned = driver_.setFrameSize(kTallWindow); !turned) {
        *error = turned.error();
        return false;
    }
    driver_.stepSeconds(kSettle);
    if (!shot("wide_round_turned_tall", error)) return false;
    // Left while the profile folder is still there: leaving removes the round it keeps.
    driver_.runScene(std::make_unique<engine::Scene>());
    return static_cast<bool>(driver_.setFrameSize(kDesignWindow));
}

bool HeadlessTour::shot(const std::string& name, std::string* error) {
    const std::string path = outDir_ + "/" + name + ".png";
    if (const engine::Status written = driver_.screenshot(path); !written) {
        *error = written.error();
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

GameScene* HeadlessTour::board() {
    return GameScene::_UILayer ? GameScene::_UILayer->getGameScene() : nullptr;
}

engine::Vec2 HeadlessTour::screenCentre(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

engine::Vec2 HeadlessTour::cellOnScreen(const MineCell& cell) {
    return screenCentre(*board()->getView().spriteOf(cell));
}

template <class Test>
MineCell* HeadlessTour::findCell(Test test) {
    GameScene* game = board();
    if (!game) return nullptr;
    for (int row = 0; row < game->getRows(); ++row) {
        for (int column = 0; column < game->getColumns(); ++column) {
            MineCell* cell = game->getCell(column, row);
            if (cell && test(*cell)) return cell;
        }
    }
    return nullptr;
}
