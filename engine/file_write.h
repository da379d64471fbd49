// Writing the files the program keeps (save files, settings): whole-file replacement through a
// synced temporary file, and keeping aside a file that could not be read before it is replaced.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/result.h"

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
// says and renames it over path. On failure the temporary file is removed. beforeRename (tests)
// runs right before the rename; returning false abandons the write there (a failure) and leaves
// the temporary file, as a process dying at that moment would.
Status writeFileAtomically(const std::string& path, std::string_view bytes,
                           Sync sync = Sync::FileAndDirectory,
                           const std::function<bool()>& beforeRename = {});

// Removes path + ".tmp" left behind by a process that died while writing path.
void removeLeftoverTemp(const std::string& path);

// Keeps the file (or whatever else) at path under path + ".damaged-YYYYMMDD-HHMMSS" (UTC; "-2",
// "-3", ... appended when that name is taken), never replacing anything. A regular file stays at
// path too, so a process dying before path is replaced loses nothing. Gives the new path; fails
// when nothing could be kept.
Result<std::string> keepAside(const std::string& path);

// Forces a rename in the directory holding path to the disk.
void syncParentDirectory(const std::string& path);

// Called after every file writeFileAtomically replaced, whatever its sync: a platform whose
// lasting store is not the file system (the browser's, where a reload loses what was not copied
// out, as a crash would lose nothing here) copies the data folder out there. Set once at
// start-up, before any file is kept.
void setAfterKeptFileWrite(std::function<void()> hook);

}  // namespace engine
