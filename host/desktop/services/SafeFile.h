// SafeFile: whole-file writes that a crash cannot leave half done and a planted link cannot
// redirect, whole-file reads, and setting a damaged file aside under a new name so that it is
// kept for the player but no longer used.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

class SafeFile {
  public:
    // Writes the bytes through engine::writeFileAtomically (an exclusive new temporary file,
    // sync, rename, folder sync). False when any step fails; `path` then holds its previous
    // content.
    static bool write(const std::string& path, std::string_view bytes);
    // The host's files are small; a larger one is not one of them.
    static constexpr std::size_t kMaxReadBytes = std::size_t{16} << 20;

    // The whole file, or nullopt when it cannot be read, is not a regular file (a FIFO would
    // block) or is larger than kMaxReadBytes.
    static std::optional<std::string> read(const std::string& path);
    // Renames `path` to "PATH" + suffix + "YYYYMMDD-HHMMSS" (with a counter when that name is
    // taken, never replacing anything) and returns the new name; nullopt when it cannot be moved.
    static std::optional<std::string> setAside(const std::string& path, std::time_t now,
                                               std::string_view suffix = ".damaged-");
    // Creates the folder and its parents; true when it exists afterwards.
    static bool makeFolder(const std::string& path);
};
