// FileUtils: search-path lookup with unsafe names refused, the writable directory and whole-file
// reads.
#include "engine/file_utils.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/file_read.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Turns asset names into full paths by trying each search directory in order, reads the files
// found, and picks and creates the directory for written data. Lookups share one rule: stored
// directories end in '/', so a name can be appended directly. Reads and existence tests both go
// through fullPathForFilename, which checks the name before touching the disk. An empty string
// stands for "not found" or "not set" throughout, and withSlash leaves it empty rather than making
// it the root directory.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// A variable that is set but empty counts as unset, so callers fall through to their next choice.
std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// No NUL byte and no ".." component, so a name cannot climb out of a search path.
bool isSafeName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The <= lets the last component be checked even when it is empty. For "a/.." start goes 0, 2,
    // and the second piece is ".." and refused; "..a" passes, since whole components are compared.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() {
    std::vector<std::string> paths;
    const std::string fromEnv = envOrEmpty("MINEGRID_ASSETS");
    // The environment replaces the built-in directory, while the directories beside the executable
    // are still searched afterwards.
    paths.push_back(fromEnv.empty() ? std::string(MINEGRID_DEFAULT_ASSET_DIR) : fromEnv);
    const std::string exeDir = executableDir();
    if (!exeDir.empty()) {
        paths.push_back(exeDir + "/assets");
        // Without "..": a path with such a component is refused by the name check, so the atlas
        // picture named relative to its description would not be found.
        paths.push_back(
            (fs::path(exeDir) / "../share/minegrid/assets").lexically_normal().string());
    }
    setSearchPaths(std::move(paths));
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (auto& p : paths) {
        // Empty entries must go: joined with a name they would give a path relative to the working
        // directory.
        if (!p.empty()) searchPaths_.push_back(withSlash(std::move(p)));
    }
}

void FileUtils::addSearchPath(std::string path, bool front) {
    if (path.empty()) return;
    path = withSlash(std::move(path));
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), std::move(path));
    } else {
        searchPaths_.push_back(std::move(path));
    }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return searchPaths_;
}

std::string FileUtils::fullPathForFilename(std::string_view filename) const {
    if (!isSafeName(filename)) return {};
    // front() needs a non-empty name, which isSafeName has already ensured.
    if (filename.front() == '/') {
        std::string path(filename);
        return isRegularFile(path) ? path : std::string();
    }
    for (const std::string& dir : searchPaths_) {
        std::string path = dir;
        path.append(filename);
        if (isRegularFile(path)) return path;
    }
    return {};
}

bool FileUtils::isFileExist(std::string_view filename) const {
    return !fullPathForFilename(filename).empty();
}

std::optional<std::string> FileUtils::getDataFromFile(std::string_view filename) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) return std::nullopt;
    // The size cap and the file type are checked again on the opened file, so one that changed
    // since the lookup gives nullopt.
    FileRead file = readRegularFile(path, kMaxFileBytes);
    if (!file.ok()) return std::nullopt;
    return std::move(file.bytes);
}

std::string FileUtils::getWritablePath() const {
    std::string dir = writablePath_;
    if (dir.empty()) dir = envOrEmpty("MINEGRID_DATA_DIR");
    if (dir.empty()) {
        const std::string xdg = envOrEmpty("XDG_DATA_HOME");
        if (!xdg.empty()) dir = withSlash(xdg) + "minegrid";
    }
    if (dir.empty()) {
        const std::string home = envOrEmpty("HOME");
        // With no HOME the data goes under the working directory, as "./.local/share/minegrid/".
        dir = (home.empty() ? std::string(".") : home) + "/.local/share/minegrid";
    }
    dir = withSlash(std::move(dir));
    std::error_code ec;
    // A failure is not reported here: the path is returned all the same, and the caller finds out
    // when it opens a file there.
    fs::create_directories(dir, ec);
    return dir;
}

void FileUtils::setWritablePath(std::string dir) {
    writablePath_ = withSlash(std::move(dir));
}

}  // namespace engine
