// Wire: the line protocol between the game's host and the match service's gateway: one compact
// JSON object per line, capped in size, and the checks every field from outside passes.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

// Longest line either side accepts, newline excluded.
inline constexpr std::size_t kMaxLine = 512;
// Longest player name in bytes (the game keeps 49 bytes and a terminator).
inline constexpr std::size_t kMaxName = 49;
// The fair-start rule an online board's mines may be laid by (the touched cell and its
// neighbours free, no guess needed from there, drawn from the seat's seed by the solver's
// generator). A player offers it in its lobby requests ("safe_start": this number); the service
// names it in both start messages ("safe_start") when both players of the match offered it, and
// replays both boards by it. Without it in the start message the mines are laid plainly. A
// change to the generator's layouts needs a new number, so that devices and services of
// different versions never disagree on a board.
inline constexpr int kSafeStartRule = 1;

// The object on one line (without its newline); nullopt for anything else or an oversized line.
std::optional<Json::Value> parse(std::string_view line);
// The object as one line, newline included.
std::string line(const Json::Value& object);

// The text of a string member, or "" when absent or not a string.
std::string text(const Json::Value& object, const char* key);
// The value of an integer member, or nullopt when absent, not an integer or out of range.
std::optional<int> integer(const Json::Value& object, const char* key, int low, int high);

// 1 to 49 bytes of valid UTF-8 without control characters or direction marks, with at least one
// character that draws something (not only spaces, joiners or fillers).
bool validName(std::string_view name);
// Two ASCII letters, returned in upper case; nullopt otherwise.
std::optional<std::string> country(std::string_view code);

}  // namespace wire
