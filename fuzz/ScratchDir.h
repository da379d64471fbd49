// ScratchDir: a directory of the fuzz process's own for targets whose parser reads a file by path
// (the game's real path from file to parser), in shared memory when the system has it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

class ScratchDir {
  public:
    ScratchDir() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path(ec);
        std::string pattern = (base / "minegrid-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Replaces the file at the relative name with the bytes; returns its full path.
    std::string write(std::string_view name, std::string_view bytes) const {
        const std::filesystem::path file = path_ / name;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (out == nullptr) __builtin_trap();
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        return file.string();
    }

  private:
    std::filesystem::path path_;
};
