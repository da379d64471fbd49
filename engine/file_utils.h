// FileUtils: packaged-file search paths over the assets tree, the writable directory, whole-file
// reads and existence tests.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils* getInstance();

    // Packaged files are looked up under each search path in order. Default: $MINEGRID_ASSETS if
    // set, else the source tree's assets/, then <exe dir>/assets and
    // <exe dir>/../share/minegrid/assets. Empty entries are dropped; each path ends in '/'.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(std::string path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const;
    // Full path of a packaged file, or empty when no search path holds it. Absolute paths are
    // returned as they are when the file exists. Names with a ".." component or an embedded NUL
    // are refused (empty result).
    std::string fullPathForFilename(std::string_view filename) const;
    bool isFileExist(std::string_view filename) const;
    // Packaged and kept files are far smaller; a larger file is not one of ours.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    // Whole file as bytes; nullopt when missing, unreadable, not a regular file or larger than
    // kMaxFileBytes.
    std::optional<std::string> getDataFromFile(std::string_view filename) const;
    std::optional<std::string> getStringFromFile(std::string_view filename) const {
        return getDataFromFile(filename);
    }

    // Writable directory, ending in '/', created when asked for. Chosen from setWritablePath, else
    // $MINEGRID_DATA_DIR, else $XDG_DATA_HOME/minegrid/, else ~/.local/share/minegrid/.
    std::string getWritablePath() const;
    // An empty dir returns to the default choice.
    void setWritablePath(std::string dir);

  private:
    FileUtils();
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
