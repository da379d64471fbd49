// LocalProfile: the name rules and the profile file.
#include "host/desktop/services/LocalProfile.h"

#include <json/json.h>

#include <utility>

#include "engine/file_read.h"
#include "engine/file_write.h"
#include "host/desktop/services/JsonText.h"
#include "host/desktop/services/SafeFile.h"

namespace {

// Decodes one UTF-8 sequence at `i`; nullopt for a malformed or overlong one.
std::optional<char32_t> nextCodePoint(std::string_view s, size_t& i) {
    // The caller must ensure that i is inside s. On success i moves past the sequence; on failure
    // it stays where it was.
    const unsigned char first = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (first < 0x80) {
        cp = first;
    } else if ((first & 0xE0) == 0xC0) {
        extra = 1;
        cp = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2;
        cp = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3;
        cp = first & 0x07;
    } else {
        return std::nullopt;
    }
    // The last continuation byte is at i + extra, so a sequence cut off by the end of the text is
    // refused before it is read.
    if (i + extra >= s.size() && extra > 0) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes 0xC0 | 0x29 =
        // 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by the number of extra bytes. C0 AF decodes to 0x2F, below the 0x80 a two-byte form
    // must reach, and is refused; so are surrogates.
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    i += extra + 1;
    return cp;
}

bool isControl(char32_t cp) {
    // Besides the control ranges, the Unicode line and paragraph separators are refused, so that a
    // name stays on one line.
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

std::string_view trimmedSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

LocalProfile::LocalProfile(HostContext context) : context_(std::move(context)) {
    const std::string path = context_.dataDir + kFileName;
    engine::removeLeftoverTemp(path);
    const engine::FileRead file = engine::readRegularFile(path, kMaxFileBytes);
    // With no file the name stays empty and unusable_ stays false, so a later save() may create
    // one.
    if (!file.exists()) return;
    const std::optional<Json::Value> root =
        file.ok() ? JsonText::parseObject(file.bytes, kMaxFileBytes) : std::nullopt;
    if (!root) {
        // Kept for the player, not read again and not written over: the next sign-in asks for
        // the name and starts a new file.
        const std::optional<std::string> aside = SafeFile::setAside(path, context_.now());
        context_.tell("the profile " + path + " could not be read; " +
                      (aside ? "it was set aside as " + *aside : std::string("it was left alone")) +
                      " and you are signed out");
        unusable_ = !aside;
        return;
    }
    std::string ignored;
    // The type is tested first because asString() throws for an array or object. The stored name
    // passes the same rules as a typed one, since the file can be edited by hand.
    if ((*root)["name"].isString()) {
        if (auto name = validateName((*root)["name"].asString(), &ignored)) name_ = *name;
    }
    signedIn_ = hasName() && (*root)["signed_in"].isBool() && (*root)["signed_in"].asBool();
}

// Counts code points, not bytes, so 20 characters can take 80 bytes. reason must not be null; it
// is written only on refusal.
std::optional<std::string> LocalProfile::validateName(std::string_view name, std::string* reason) {
    const std::string_view trimmed = trimmedSpaces(name);
    int count = 0;
    // nextCodePoint() advances i, and only on success, so the loop must return at a malformed
    // sequence or it would never end.
    for (size_t i = 0; i < trimmed.size();) {
        const std::optional<char32_t> cp = nextCodePoint(trimmed, i);
        if (!cp || isControl(*cp)) {
            *reason = "Use letters, digits, spaces and punctuation only.";
            return std::nullopt;
        }
        ++count;
    }
    if (count < kMinNameLength || count > kMaxNameLength) {
        *reason = "Use " + std::to_string(kMinNameLength) + " to " +
                  std::to_string(kMaxNameLength) + " characters.";
        return std::nullopt;
    }
    return std::string(trimmed);
}

bool LocalProfile::setName(std::string_view name, std::string* reason) {
    const std::optional<std::string> valid = validateName(name, reason);
    if (!valid) return false;
    // A name that cannot be kept is not taken: the next sign-in asks again.
    std::string previous = std::exchange(name_, *valid);
    if (save()) return true;
    // Memory goes back to the name held before. *reason is not written in this case, only for an
    // invalid name.
    name_ = std::move(previous);
    return false;
}

bool LocalProfile::setSignedIn(bool signedIn) {
    // Nobody can be signed in without a name. Unlike in setName(), the new state stays in memory
    // when saving fails.
    signedIn_ = signedIn && hasName();
    return save();
}

bool LocalProfile::save() {
    // A damaged file that could not be set aside is not replaced.
    if (unusable_) return false;
    // The file is rebuilt from these two members, so other members it held are dropped.
    Json::Value root(Json::objectValue);
    root["name"] = name_;
    root["signed_in"] = signedIn_;
    const std::string path = context_.dataDir + kFileName;
    if (SafeFile::write(path, root.toStyledString())) return true;
    context_.tell("cannot save the profile " + path);
    return false;
}
