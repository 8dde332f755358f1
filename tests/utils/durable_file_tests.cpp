#include "utils/durable_file.h"

#include "support/temp_dirs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace pacelark {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

fs::perms ownPermissions(const std::string& path)
{
    return fs::status(path).permissions() & fs::perms::all;
}

TEST(DurableFile, AMissingFileIsToldFromAnEmptyOne)
{
    const std::string folder = testing::freshTempDir().toStdString();
    EXPECT_FALSE(readFileIfPresent(folder + "/missing", 100));
    createOwnerOnlyFile(folder + "/empty");
    EXPECT_EQ(readFileIfPresent(folder + "/empty", 100), std::string());
    replaceFileDurably(folder + "/full", "contents");
    EXPECT_EQ(readFileIfPresent(folder + "/full", 100), std::string("contents"));
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"empty", "full"})) << "no temporary file is left";
}

TEST(DurableFile, AReplacedFileAndTheFoldersMadeForItAreTheOwnersOnly)
{
    const std::string folder = testing::freshTempDir().toStdString();
    const std::string file = folder + "/made/for/it/settings.json";
    replaceFileDurably(file, "first");
    replaceFileDurably(file, "second");
    EXPECT_EQ(readFileIfPresent(file, 100), std::string("second"));
    EXPECT_EQ(ownPermissions(file), fs::perms::owner_read | fs::perms::owner_write);
    for (const char* made : {"/made", "/made/for", "/made/for/it"})
        EXPECT_EQ(ownPermissions(folder + made), fs::perms::owner_all) << made;
}

TEST(DurableFile, AReplaceThatCannotFinishLeavesWhatWasThereAndNoTemporaryFile)
{
    const std::string folder = testing::freshTempDir().toStdString();
    // A folder in the file's place: the rename over it fails, whoever runs the test.
    const std::string target = folder + "/journal";
    fs::create_directory(target);
    replaceFileDurably(folder + "/inside-first", "x");
    fs::rename(folder + "/inside-first", target + "/kept");

    EXPECT_THROW(replaceFileDurably(target, "new contents"), std::system_error);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::exists(target + "/kept"));
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"journal"}));
}

// A file of any size may be put where the app reads: it is read up to the reader's cap, never
// past it.
TEST(DurableFile, AReadStopsAtItsCap)
{
    const std::string folder = testing::freshTempDir().toStdString();
    const struct {
        std::size_t size;
        std::size_t cap;
        bool read;
    } cases[] = {{0, 0, true}, {10, 10, true}, {11, 10, false}, {100000, 100000, true}, {100001, 100000, false},
                 {3 * 8192, 8192, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, cap " + std::to_string(c.cap));
        const std::string file = folder + "/file";
        replaceFileDurably(file, std::string(c.size, 'x'));
        if (c.read) {
            EXPECT_EQ(readFileIfPresent(file, c.cap), std::string(c.size, 'x'));
            continue;
        }
        try {
            readFileIfPresent(file, c.cap);
            ADD_FAILURE() << "read past the cap";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code(), std::errc::file_too_large);
        }
    }
}

TEST(DurableFile, ALockIsHeldByOneValueAtATimeUntilItGoes)
{
    const std::string lockPath = testing::freshTempDir().toStdString() + "/store.lock";
    std::optional<FileLock> held = FileLock::tryLock(lockPath);
    ASSERT_TRUE(held.has_value());
    EXPECT_FALSE(FileLock::tryLock(lockPath).has_value()) << "held";

    FileLock moved = std::move(*held);
    held.reset();
    EXPECT_FALSE(FileLock::tryLock(lockPath).has_value()) << "moved, still held";

    std::optional<FileLock> other = FileLock::tryLock(testing::freshTempDir().toStdString() + "/other.lock");
    ASSERT_TRUE(other.has_value());
    moved = std::move(*other);  // lets go of the first
    std::optional<FileLock> again = FileLock::tryLock(lockPath);
    EXPECT_TRUE(again.has_value()) << "free once its holder let go";
    again.reset();
    { FileLock waited(lockPath); }
    EXPECT_TRUE(FileLock::tryLock(lockPath).has_value());
    EXPECT_TRUE(fs::exists(lockPath)) << "the lock file stays";
}

TEST(DurableFile, ARenameNeverReplacesAFileAndARemovalToleratesAMissingOne)
{
    const std::string folder = testing::freshTempDir().toStdString();
    replaceFileDurably(folder + "/a", "a");
    replaceFileDurably(folder + "/b", "b");
    EXPECT_THROW(renameDurably(folder + "/a", folder + "/b"), std::system_error);
    EXPECT_EQ(readFileIfPresent(folder + "/b", 10), std::string("b"));
    renameDurably(folder + "/a", folder + "/c");
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"b", "c"}));
    EXPECT_EQ(readFileIfPresent(folder + "/c", 10), std::string("a"));

    removeFileDurably(folder + "/c");
    removeFileDurably(folder + "/c");
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"b"}));
}

}  // namespace
}  // namespace pacelark
