// Adapter: the four send forms reach the host link, with the two transport rewrites.
#include <gtest/gtest.h>

#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "game/host/RecordingHostLink.h"

namespace {

// The adapter is a process-wide singleton while the link belongs to the fixture object, so the
// pointer has to be taken back before the fixture is destroyed; otherwise the next test would send
// into a dead object.
class AdapterTest : public ::testing::Test {
  protected:
    void SetUp() override { Adapter::getInstance()->setHostLink(&link); }
    void TearDown() override { Adapter::getInstance()->setHostLink(nullptr); }
    RecordingHostLink link;
};

TEST_F(AdapterTest, RewritesOnlyTheirOwnForm) {
    Adapter* adapter = Adapter::getInstance();
    using namespace host_out;
    adapter->send(kPlainRewrite);
    adapter->send(kStorePage);
    adapter->send(kStorePage, "com.tellune.dellwick");
    adapter->send(kPlainRewrite, "x");
    adapter->send(kPlainRewrite, 1, 2);
    adapter->send(kAnalytics, "MAINMENU", "SELECT", "SHARED");
    using M = RecordingHostLink::Message;
    // One row per send, in the same order. A rewrite depends on code and form together:
    // kPlainRewrite changes when sent bare but not with a text or two numbers, and kStorePage
    // changes with a text but not bare. The last field is true for the two-number form.
    const std::vector<M> expected = {
        {kPlainRewriteSent, 0, 0, {}, false},
        {kStorePage, 0, 0, {}, false},
        {kStorePageSent, 0, 0, {"com.tellune.dellwick"}, false},
        {kPlainRewrite, 0, 0, {"x"}, false},
        {kPlainRewrite, 1, 2, {}, true},
        {kAnalytics, 0, 0, {"MAINMENU", "SELECT", "SHARED"}, false},
    };
    EXPECT_EQ(link.messages(), expected);
}

TEST_F(AdapterTest, WithoutLinkSendIsSilent) {
    Adapter::getInstance()->setHostLink(nullptr);
    Adapter::getInstance()->send(host_out::kScreenShown);
    Adapter::getInstance()->send(host_out::kScreenName, nullptr);
    EXPECT_TRUE(link.messages().empty());
}

}  // namespace
