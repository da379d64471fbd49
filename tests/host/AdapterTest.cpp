// Adapter: the four send forms reach the host link, with the two transport rewrites.
#include <gtest/gtest.h>

#include "game/host/Adapter.h"
#include "game/host/RecordingHostLink.h"

namespace {

class AdapterTest : public ::testing::Test {
  protected:
    void SetUp() override { Adapter::getInstance()->setHostLink(&link); }
    void TearDown() override { Adapter::getInstance()->setHostLink(nullptr); }
    RecordingHostLink link;
};

TEST_F(AdapterTest, RewritesOnlyTheirOwnForm) {
    Adapter* adapter = Adapter::getInstance();
    adapter->send(30);
    adapter->send(29);
    adapter->send(29, "com.tellune.dellwick");
    adapter->send(30, "x");
    adapter->send(30, 1, 2);
    adapter->send(64, "MAINMENU", "SELECT", "SHARED");
    using M = RecordingHostLink::Message;
    const std::vector<M> expected = {
        {32, 0, 0, {}, false},
        {29, 0, 0, {}, false},
        {31, 0, 0, {"com.tellune.dellwick"}, false},
        {30, 0, 0, {"x"}, false},
        {30, 1, 2, {}, true},
        {64, 0, 0, {"MAINMENU", "SELECT", "SHARED"}, false},
    };
    EXPECT_EQ(link.messages(), expected);
}

TEST_F(AdapterTest, WithoutLinkSendIsSilent) {
    Adapter::getInstance()->setHostLink(nullptr);
    Adapter::getInstance()->send(41);
    Adapter::getInstance()->send(41, nullptr);
    EXPECT_TRUE(link.messages().empty());
}

}  // namespace
