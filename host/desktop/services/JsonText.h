// JsonText: reading a JSON object that comes from outside the program (the cloud document, the
// profile) with limits a hostile file cannot get past.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace JsonText {

// The host's documents are flat: one level of members, nothing nested deeper than this.
inline constexpr int kMaxDepth = 16;

// The object the text holds; nullopt when the text is longer than maxBytes, does not parse,
// nests deeper than kMaxDepth or is not an object. Never throws.
std::optional<Json::Value> parseObject(std::string_view text, std::size_t maxBytes);

}  // namespace JsonText
