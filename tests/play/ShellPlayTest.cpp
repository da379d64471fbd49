// Shared fixture of the menu and dialog play tests.
#include "tests/play/ShellPlayTest.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "game/host/GameManager.h"
#include "game/shell/ChoicePopup.h"
#include "game/shell/MainLayer.h"
#include "game/storage/StringUtil.h"

namespace playtest {

MainLayer& shownMenu() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return *dynamic_cast<MainLayer*>(running->getChildren().front());
}

void ShellPlayTest::SetUp() {
    PlayTest::SetUp();
    StringUtil::Instance()->loadTxt("en");
    GameManager::getInstance()->setMyLanguage("en");
}

void ShellPlayTest::TearDown() {
    // A test of the labels per language leaves another one behind.
    GameManager::getInstance()->setMyLanguage("en");
    PlayTest::TearDown();
}

MainLayer& ShellPlayTest::showMenu() {
    driver->runScene(MainLayer::createScene());
    driver->step();
    link.clear();
    takeEffects();
    return shownMenu();
}

ChoicePopup* ShellPlayTest::dialog(PopupType type) const {
    return dynamic_cast<ChoicePopup*>(driver->findByTag(type));
}

}  // namespace playtest
