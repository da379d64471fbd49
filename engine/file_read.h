// Reading one file that comes from outside the program (a save file, a settings file, a script):
// only regular files are opened, never with a blocking open, and never more than a cap.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct FileRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable };
    Status status = Status::Missing;
    // The whole file when Ok; its first maxBytes when TooLarge; empty otherwise.
    std::string bytes;
    // Why the file was not read whole ("is a directory", "is larger than 1 MiB", ...).
    std::string error;

    bool ok() const { return status == Status::Ok; }
    // The path names something, even if it could not be read.
    bool exists() const { return status != Status::Missing; }
};

// Reads the file at path. A FIFO, device, socket or directory is refused before it is opened, so
// reading cannot hang or run on without end; symbolic links are followed.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace engine
