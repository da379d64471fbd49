// Decimal number text: what plist reals and headless command arguments accept.
#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The text has to be a number from its first character to its last, so a leading plus sign or a
// space at either end is refused.
TEST(NumberTextTest, ReadsOnlyWholeFiniteNumbers) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0.5", 0.5},           {"-2", -2.0},          {"1e3", 1000.0},
        {"30.25", 30.25},       {"", std::nullopt},    {"+1", std::nullopt},
        {" 1", std::nullopt},   {"1 ", std::nullopt},  {"1,5", std::nullopt},
        {"inf", std::nullopt},  {"nan", std::nullopt}, {"1e999", std::nullopt},
        {"0x10", std::nullopt}, {"one", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::parseFiniteDouble(c.text), c.value) << c.text;
    // 1e39 would fit a double but lies above the largest float, about 3.4e38.
    EXPECT_EQ(engine::parseFiniteFloat("1e39"), std::nullopt) << "beyond float";
    EXPECT_EQ(engine::parseFiniteFloat("240.5"), 240.5f);
}

}  // namespace
