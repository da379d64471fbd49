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
    engine::Node* screen = scene_->addChild(std::make_unique<engine::Node>());
    MenuHandOver handOver(*screen);
    int firstChanges = 0;
    int secondChanges = 0;

    EXPECT_TRUE(handOver.start([&] { ++firstChanges; }));
    EXPECT_TRUE(handOver.isUnderway());
    driver->stepSeconds(0.2f);
    // The refused start drops its callback and sends no second message.
    EXPECT_FALSE(handOver.start([&] { ++secondChanges; }));
    EXPECT_THAT(link.numbers(), ElementsAre(host_out::kToMainMenu));

    // 0.2 + 0.15 = 0.35 s is still short of 0.4 s; the next step reaches 0.45 s.
    driver->stepSeconds(0.15f);
    EXPECT_EQ(firstChanges, 0);
    driver->stepSeconds(0.1f);
    EXPECT_EQ(firstChanges, 1);
    // Long enough to expose a repeated change, or one from the second start, which would be due at
    // 0.6 s.
    driver->stepSeconds(1.f);
    EXPECT_EQ(firstChanges, 1);
    EXPECT_EQ(secondChanges, 0);
    EXPECT_THAT(link.numbers(), ElementsAre(host_out::kToMainMenu));
}

TEST_F(MenuHandOverTest, NoChangeWhenTheOwnerLeftTheScreenFirst) {
    engine::Node* screen = scene_->addChild(std::make_unique<engine::Node>());
    MenuHandOver handOver(*screen);
    bool changed = false;
    handOver.start([&] { changed = true; });
    // The pending change goes with its owner, so stepping well past 0.4 s must not run it.
    screen->removeFromParent();
    driver->stepSeconds(1.f);
    EXPECT_FALSE(changed);
}

}  // namespace
