// Headless commands from the command line and from scripts: what parses, and what is refused.
#include <gtest/gtest.h>

#include "engine/headless_commands.h"

using namespace engine;

namespace {

// One row of the table below: a command word, its argument, and whether the pair must parse.
struct CommandCase {
    const char* word;
    const char* argument;
    bool ok;
};

class CommandParseTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandParseTest, AcceptsOnlyWellFormedArguments) {
    const Result<HeadlessCommand> command =
        parseHeadlessCommand(GetParam().word, GetParam().argument);
    EXPECT_EQ(command.ok(), GetParam().ok);
    // The error text is empty exactly when parsing succeeds, so a refusal without a reason fails
    // here too.
    EXPECT_EQ(command.error().empty(), GetParam().ok);
}

// The leading dashes are optional, and a space after the comma is accepted. A tap needs two
// numbers, a wait cannot be negative, and a shot name may not contain a path.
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
    // Six lines give four commands: the comment line and the blank one add nothing, and the indent
    // and trailing comment around the wait are dropped.
    const Result<std::vector<HeadlessCommand>> script =
        parseHeadlessScript("# start\ntap 1,2\n\n  wait 1  # settle\nshot a.png\nback\n");
    ASSERT_TRUE(script) << script.error();
    const std::vector<HeadlessCommand>& out = *script;
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].numbers, (std::vector<float>{1, 2}));
    // The .png ending is taken off the name.
    EXPECT_EQ(out[2].name, "a");
    EXPECT_EQ(out[3].kind, HeadlessCommand::Kind::Back);

    // One bad line fails the whole script, although the line before it parses. Lines are counted
    // from 1.
    const Result<std::vector<HeadlessCommand>> bad = parseHeadlessScript("tap 1,2\nfly 3\n");
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error().find("line 2"), std::string::npos);
}

}  // namespace
