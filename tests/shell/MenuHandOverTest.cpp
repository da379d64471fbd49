// The hand-over to the main menu: host message 45 at once, the change 0.4 s later, and only once.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "ShellFixture.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "game/host/RecordingHostLink.h"
#include "game/shell/MenuHandOver.h"

namespace {

using ::testing::ElementsAre;

// A recording link takes the place of the host, so the tests can compare the messages sent with
// the moment the change callback runs. Time advances only through the driver's steps, which makes
// the delay exact to check.
class MenuHandOverTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        Adapter::getInstance()->setHostLink(&link);
    }
    void TearDown() override {
        // The adapter is a singleton that outlives this fixture, so it must let go of `link`
        // before the member is destroyed.
        Adapter::getInstance()->setHostLink(nullptr);
        ShellTest::TearDown();
    }
    RecordingHostLink link;
};

TEST_F(MenuHandOverTest, ASecondStartOnTheWayIsIgnored) {
    MenuHandOver handOver;
    int firstChanges = 0;
    int secondChanges = 0;

    EXPECT_TRUE(handOver.start([&] { ++firstChanges; }));
    EXPECT_TRUE(handOver.isUnderway());
    driver->stepSeconds(0.2f);
    EXPECT_FALSE(handOver.start([&] { ++secondChanges; }));
    EXPECT_THAT(link.numbers(), ElementsAre(host_out::kToMainMenu));

    driver->stepSeconds(0.15f);
    EXPECT_EQ(firstChanges, 0);
    driver->stepSeconds(0.1f);
    EXPECT_EQ(firstChanges, 1);
    driver->stepSeconds(1.f);
    EXPECT_EQ(firstChanges, 1);
    EXPECT_EQ(secondChanges, 0);
    EXPECT_THAT(link.numbers(), ElementsAre(host_out::kToMainMenu));
}

// The change belongs to the scene, not to the node that started it: a dialog taken away with
// the pause menu still leads to the menu, but a scene that another change replaced does not.
TEST_F(MenuHandOverTest, TheChangeOutlivesItsHolderButNotItsScene) {
    for (const bool sceneReplaced : {false, true}) {
        SCOPED_TRACE(sceneReplaced ? "scene replaced" : "holder removed");
        auto holder = std::make_unique<MenuHandOver>();
        bool changed = false;
        holder->start([&] { changed = true; });
        holder.reset();
        if (sceneReplaced) driver->runScene(std::make_unique<engine::Scene>());
        driver->stepSeconds(1.f);
        EXPECT_EQ(changed, !sceneReplaced);
    }
}

}  // namespace
