// Finds the asset names that source code mentions (string literals with an asset extension),
// expands printf-style name patterns, and reads the frame names of a property-list atlas.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace assetscan {

struct Literal {
    std::string text;
    std::string where;  // "file:line"
};

// The contents of every ordinary and raw string literal outside comments and character literals.
std::vector<Literal> stringLiterals(std::string_view source, std::string_view fileName);

// True when the literal looks like the name of a packaged file: it ends in one of the asset
// extensions and is more than a bare extension, an absolute path or a sentence.
bool looksLikeAssetName(std::string_view literal);

// Every source file (.cpp, .cc, .h, .hpp) below the given folders, in a stable order.
std::vector<std::filesystem::path> sourceFiles(const std::vector<std::filesystem::path>& roots);

// Substitution values for a name pattern: every %s takes one text, every %d (with or without
// width and zero padding) one number, the same value at all places of that kind.
struct Substitutions {
    std::vector<std::string> texts;
    int first = 0;
    int last = -1;  // empty number range
};

bool isPattern(std::string_view literal);
// One name per combination of a text and a number; a pattern with no %s ignores the texts, one
// with no %d the numbers. "%%" becomes "%".
std::vector<std::string> expand(std::string_view pattern, const Substitutions& with);

// Keys of the "frames" dictionary of a property-list atlas; empty when the file is unreadable.
std::set<std::string> atlasFrames(const std::filesystem::path& plist);

}  // namespace assetscan
