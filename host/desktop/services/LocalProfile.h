// LocalProfile: the player's local sign-in profile (a name chosen at the first sign-in and
// whether the player is signed in), kept as a small file in the data directory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/desktop/services/HostContext.h"

class LocalProfile {
  public:
    static constexpr const char* kFileName = "profile.json";
    static constexpr int kMinNameLength = 2;
    static constexpr int kMaxNameLength = 20;
    // A profile is two short members; anything longer is not one.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    // Reads the profile; a missing file gives no name, signed out, and so does one that cannot
    // be read or parsed, which is set aside with a message.
    explicit LocalProfile(HostContext context);

    // The name with surrounding spaces removed when it is valid: valid UTF-8 of 2 to 20
    // characters, none of them a control character. Otherwise nullopt and *reason says why.
    static std::optional<std::string> validateName(std::string_view name, std::string* reason);

    bool hasName() const { return !name_.empty(); }
    const std::string& name() const { return name_; }
    bool isSignedIn() const { return signedIn_; }

    // Takes a valid name (see validateName) and saves; false for an invalid name, and false
    // (keeping the previous name) when it cannot be saved.
    bool setName(std::string_view name, std::string* reason);
    // Saves the sign-in state; true when it reached the file.
    bool setSignedIn(bool signedIn);

  private:
    bool save();

    HostContext context_;
    std::string name_;
    bool signedIn_ = false;
    bool unusable_ = false;  // damaged and could not be set aside
};
