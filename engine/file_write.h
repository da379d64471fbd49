// Writing the files the program keeps (save files, settings): whole-file replacement through a
// synced temporary file, and keeping aside a file that could not be read before it is replaced.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Appended to a file's path for the temporary file that replaces it.
inline constexpr std::string_view kTempSuffix = ".tmp";

// How far writeFileAtomically waits for the disk. Whatever the choice, path holds the old or the
// new bytes when the process dies; the syncs are for the machine losing power.
enum class Sync {
    FileAndDirectory,  // the new bytes, then the rename, are on the disk before it returns
    File,              // the bytes are; the caller syncs the directory (after several renames)
    None,              // a copy whose loss on power failure is acceptable
};

// Replaces the file at path with the bytes: writes path + ".tmp", forces it to the disk as sync
// says and renames it over path. On failure the temporary file is removed and *error says why.
// beforeRename (tests) runs right before the rename; returning false abandons the write there and
// leaves the temporary file, as a process dying at that moment would.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         Sync sync = Sync::FileAndDirectory,
                         const std::function<bool()>& beforeRename = {});

// Removes path + ".tmp" left behind by a process that died while writing path.
void removeLeftoverTemp(const std::string& path);

// Keeps the file (or whatever else) at path under path + ".damaged-YYYYMMDD-HHMMSS" (UTC; "-2",
// "-3", ... appended when that name is taken), never replacing anything. A regular file stays at
// path too, so a process dying before path is replaced loses nothing. Returns the new path, or
// empty (and *error) when nothing could be kept.
std::string keepAside(const std::string& path, std::string* error);

// Forces a rename in the directory holding path to the disk.
void syncParentDirectory(const std::string& path);

}  // namespace engine
