// FileUtils and Settings: packaged-file lookup with unsafe names refused, the writable directory,
// and settings that survive a crash between writing and renaming.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/file_utils.h"
#include "engine/settings.h"

using engine::FileUtils;
using engine::Settings;
namespace fs = std::filesystem;

namespace {

// Gives each test a private folder tree and points the process-wide FileUtils and Settings objects
// at it. Packaged files sit under assets, and settings are written under data. Reloading settings
// drops the values in memory and reads the file again, so it stands in for a restart. Because both
// objects outlive a test, the search paths, writable path and rename hook are put back afterwards.
// The folder name holds the test's name and the process id, which keeps parallel runs apart.
class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                (std::string("minegrid-engine-") + info->name() + "-" + std::to_string(::getpid()));
        // Leftovers under the same name would bring old settings into the test.
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "sub");
        // The explicit length keeps the zero byte and what follows it; built from a plain C
        // string, the content would end after "bin".
        write(root_ / "assets" / "sub" / "a.txt", std::string("bin\0ary", 7));
        savedPaths_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({(root_ / "assets").string()});
        FileUtils::getInstance()->setWritablePath((root_ / "data").string());
        Settings::getInstance()->setBeforeRenameHook(nullptr);
        // Must follow the change of writable path, so that settings come from the new folder and
        // not from the previous test.
        Settings::getInstance()->reload();
    }
    void TearDown() override {
        // Cleared here as well, because a test can end early with its hook still set.
        Settings::getInstance()->setBeforeRenameHook(nullptr);
        FileUtils::getInstance()->setSearchPaths(savedPaths_);
        FileUtils::getInstance()->setWritablePath("");
        // Done after the path is reset, so that this test's values do not stay in memory for the
        // next one.
        Settings::getInstance()->reload();
        fs::remove_all(root_);
    }
    static void write(const fs::path& path, const std::string& data) {
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // this returns. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << data;
    }

    fs::path root_;
    std::vector<std::string> savedPaths_;
};

TEST_F(StorageTest, LooksUpPackagedFilesAndRefusesUnsafeNames) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = (root_ / "assets" / "sub" / "a.txt").string();
    struct Case {
        std::string name;
        std::string expected;
    };
    // An empty expectation means not found. Both names with ".." would lead to the existing file,
    // and one stays inside assets, yet both are refused. The last name has 11 bytes: a C call
    // would stop at the zero byte and open a.txt, so the whole string has to be checked.
    const Case cases[] = {
        {"sub/a.txt", full},
        {full, full},
        {"sub/missing.txt", ""},
        {"sub", ""},  // a directory is not a file
        {"", ""},
        {"../assets/sub/a.txt", ""},
        {"sub/../sub/a.txt", ""},
        {std::string("sub/a.txt\0x", 11), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected);
        EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty());
    }
    EXPECT_EQ(files->getDataFromFile("sub/a.txt"), std::string("bin\0ary", 7));
    // No value, as opposed to an empty string, tells a missing file from an empty one.
    EXPECT_EQ(files->getDataFromFile("sub/missing.txt"), std::nullopt);
}

TEST_F(StorageTest, LaterSearchPathsAreFallbacks) {
    fs::create_directories(root_ / "override" / "sub");
    write(root_ / "override" / "sub" / "a.txt", "new");
    FileUtils* files = FileUtils::getInstance();
    // The true flag puts the new path in front. Both folders hold sub/a.txt, so the content shows
    // which was searched first.
    files->addSearchPath((root_ / "override").string(), true);
    EXPECT_EQ(files->getDataFromFile("sub/a.txt"), "new");
    // The path was passed without a trailing slash and is stored with one.
    EXPECT_EQ(files->getSearchPaths().front().back(), '/');
}

TEST_F(StorageTest, WritablePathIsCreatedAndEndsInSlash) {
    FileUtils* files = FileUtils::getInstance();
    const std::string dir = files->getWritablePath();
    EXPECT_EQ(dir, (root_ / "data").string() + "/");
    // The setup makes no data folder itself; it has to exist by the time the path has been handed
    // out.
    EXPECT_TRUE(fs::is_directory(dir));
    // An empty path selects the default, which the environment variable decides when it is set.
    files->setWritablePath("");
    const char* env = std::getenv("MINEGRID_DATA_DIR");
    if (env) {
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test.
        EXPECT_EQ(files->getWritablePath().rfind(env, 0), 0u);
    }
    EXPECT_EQ(files->getWritablePath().back(), '/');
}

TEST_F(StorageTest, SettingsRoundTripThroughTheFile) {
    Settings* settings = Settings::getInstance();
    settings->setBoolForKey("GDPR_AGREE", true);
    settings->setStringForKey("GDPR_COUNTRY", "KR");
    // In the file a tab separates key from value and a newline ends the entry, so these characters
    // have to be encoded to come back unchanged.
    settings->setStringForKey("odd\tkey\n", "line one\nline\\two\r\t");
    // From here on the values come from the file, not from memory.
    settings->reload();
    EXPECT_TRUE(settings->getBoolForKey("GDPR_AGREE"));
    EXPECT_EQ(settings->getStringForKey("GDPR_COUNTRY"), "KR");
    EXPECT_EQ(settings->getStringForKey("odd\tkey\n"), "line one\nline\\two\r\t");
    EXPECT_EQ(settings->getStringForKey("missing", "dflt"), "dflt");
    EXPECT_TRUE(settings->getBoolForKey("GDPR_COUNTRY", true));  // not a bool: default
    settings->setStringForKey("", "ignored");
    // An empty key is not stored, so the lookup falls back to the empty default.
    EXPECT_EQ(settings->getStringForKey(""), "");
}

TEST_F(StorageTest, CrashBeforeRenameLeavesTheOldFileAndTheNextChangeRetries) {
    Settings* settings = Settings::getInstance();
    settings->setStringForKey("kept", "1");
    settings->setBeforeRenameHook([] { return false; });  // dies between write and rename
    settings->setStringForKey("lost", "2");
    EXPECT_EQ(settings->getStringForKey("lost"), "2");  // the value stays in memory
    settings->setBeforeRenameHook(nullptr);

    // What a restart would read: the old, complete file.
    std::ifstream in(settings->getFilePath(), std::ios::binary);
    const std::string onDisk((std::istreambuf_iterator<char>(in)), {});
    // The value written before the failure is intact and the later one is absent, so the new
    // content was not written over the old file.
    EXPECT_EQ(onDisk, "kept\t1\n");

    // Any later change writes the whole set, so "lost" reaches the file together with "next".
    settings->setBoolForKey("next", true);
    settings->reload();
    EXPECT_EQ(settings->getStringForKey("kept"), "1");
    EXPECT_EQ(settings->getStringForKey("lost"), "2");
    EXPECT_TRUE(settings->getBoolForKey("next"));
}

// Settings files that cannot be read whole: reading returns at once, and the file is kept aside
// (not overwritten) by the first change.
TEST_F(StorageTest, SettingsFileThatCannotBeReadIsKeptBeforeTheFirstChange) {
    const fs::path path = root_ / "data" / "settings.txt";
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang here. The large file is 8 bytes over the cap, and its first complete line is still
    // expected to be read.
    const struct {
        const char* name;
        std::function<void()> make;
        std::string keptAfterReload;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, ""},
        {"a directory", [&] { fs::create_directories(path / "inside"); }, ""},
        {"larger than the cap",
         [&] {
             std::ofstream out(path, std::ios::binary);
             out << "first\t1\n";
             out << std::string(Settings::kMaxFileBytes, 'x');
         },
         "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder keeps a file set aside by one case out of the next case's
        // count.
        fs::remove_all(root_ / "data");
        fs::create_directories(root_ / "data");
        c.make();
        Settings* settings = Settings::getInstance();
        settings->reload();
        EXPECT_EQ(settings->getStringForKey("first"), c.keptAfterReload);
        // The first change has to move the unreadable entry aside before the new file can take its
        // place.
        settings->setStringForKey("GDPR_COUNTRY", "DE");
        settings->reload();
        EXPECT_EQ(settings->getStringForKey("GDPR_COUNTRY"), "DE");
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(root_ / "data")) {
            kept += entry.path().filename().string().starts_with("settings.txt.damaged-");
        }
        // Exactly one: the old file is neither lost nor set aside again by the second reload.
        EXPECT_EQ(kept, 1);
    }
}

TEST_F(StorageTest, SettingsRemoveTheirTemporaryFileWhenTheRenameFailsOrAtTheNextStart) {
    Settings* settings = Settings::getInstance();
    const std::string temp = settings->getFilePath() + ".tmp";
    std::ofstream(temp) << "left by a crash";
    // Reloading acts as the next start and clears what an interrupted write left behind.
    settings->reload();
    EXPECT_FALSE(fs::exists(temp));

    fs::create_directories(settings->getFilePath() + "/inside");  // the rename cannot replace it
    settings->setStringForKey("lost", "1");
    // A failed rename must also clean up after itself, without waiting for a restart.
    EXPECT_FALSE(fs::exists(temp));
}

}  // namespace
