// Headless commands from the command line and from scripts: what parses, and what is refused.
#include <gtest/gtest.h>

#include "engine/headless_commands.h"

using namespace engine;

namespace {

struct CommandCase {
    const char* word;
    const char* argument;
    bool ok;
};

class CommandParseTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandParseTest, AcceptsOnlyWellFormedArguments) {
    std::vector<HeadlessCommand> out;
    std::string error;
    EXPECT_EQ(parseHeadlessCommand(GetParam().word, GetParam().argument, out, &error),
              GetParam().ok);
    EXPECT_EQ(out.size(), GetParam().ok ? 1u : 0u);
    EXPECT_EQ(error.empty(), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandParseTest,
    ::testing::Values(CommandCase{"--tap", "240,400", true}, CommandCase{"tap", "240, 400.5", true},
                      CommandCase{"--tap", "240", false}, CommandCase{"--tap", "a,b", false},
                      CommandCase{"--wait", "0.5", true}, CommandCase{"--wait", "-1", false},
                      CommandCase{"--drag", "1,2,3,4", true},
                      CommandCase{"--pinch", "1,2,3", false}, CommandCase{"--shot", "menu_1", true},
                      CommandCase{"--shot", "../up", false}, CommandCase{"--shot", "a/b", false},
                      CommandCase{"--back", "", true}, CommandCase{"--jump", "1", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(CommandScriptTest, ReadsLinesSkipsCommentsAndNamesTheBadLine) {
    std::vector<HeadlessCommand> out;
    std::string error;
    ASSERT_TRUE(parseHeadlessScript("# start\ntap 1,2\n\n  wait 1  # settle\nshot a.png\nback\n",
                                    out, &error))
        << error;
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].numbers, (std::vector<float>{1, 2}));
    EXPECT_EQ(out[2].name, "a");
    EXPECT_EQ(out[3].kind, HeadlessCommand::Kind::Back);

    EXPECT_FALSE(parseHeadlessScript("tap 1,2\nfly 3\n", out, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
}

}  // namespace
