// Writing the files the program keeps (save files, settings): whole-file replacement through a
// synced temporary file, and keeping aside a file that could not be read before it is replaced.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Appended to a file's path for the temporary file that replaces it.
inline constexpr std::string_view kTempSuffix = ".tmp";

// Replaces the file at path with the bytes: writes path + ".tmp", forces it to the disk, renames
// it over path and syncs the directory, so the path always holds the old or the new bytes. On
// failure the temporary file is removed and *error says why. beforeRename (tests) runs right
// before the rename; returning false abandons the write there and leaves the temporary file, as
// a process dying at that moment would.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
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
