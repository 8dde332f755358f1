#include "services/platform/durable_file.h"

#include "support/temp_dirs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace pacelark {
namespace {

namespace fs = std::filesystem;

TEST(DurableFile, AMissingFileIsToldFromAnEmptyOne)
{
    const std::string folder = testing::freshTempDir().toStdString();
    EXPECT_FALSE(readFileIfPresent(folder + "/missing"));
    createOwnerOnlyFile(folder + "/empty");
    EXPECT_EQ(readFileIfPresent(folder + "/empty"), std::string());
    replaceFileDurably(folder + "/full", "contents");
    EXPECT_EQ(readFileIfPresent(folder + "/full"), std::string("contents"));
    EXPECT_FALSE(fs::exists(folder + "/full.tmp"));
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
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

}  // namespace
}  // namespace pacelark
