/*
 * Checks which strings may be path segments and how whole paths are parsed, extended and walked
 * upwards. Document paths have an even number of segments and collection paths an odd number, so
 * most refusals come down to a wrong count or one bad segment.
 */
#include "services/database/document_path.h"

#include <gtest/gtest.h>

#include <string>

namespace pacelark::db {
namespace {

TEST(DocumentPath, ValidatesEverySegment)
{
    struct Case {
        std::string segment;
        bool valid;
    };
    // A reserved name has two underscores at each end, which takes at least four characters: "__"
    // and "___" pass, "____" does not. The length limit is probed from both sides, with 1500
    // passing and 1501 failing.
    const Case cases[] = {
        {"abc123", true},
        {"Grüße 世界", true},
        {"a.b", true},
        {"_x_", true},
        {"__", true},
        {"___", true},
        {std::string(1500, 'x'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"__reserved__", false},
        {"____", false},
        {std::string(1501, 'x'), false},
        {std::string("\xff"), false},          // not UTF-8
        {std::string("\xc0\xaf"), false},      // overlong "/"
        {std::string("\xed\xa0\x80"), false},  // surrogate
        {std::string("\xe2\x82"), false},      // cut short
    };
    for (const auto& [segment, valid] : cases)
        EXPECT_EQ(isValidPathSegment(segment), valid) << segment.substr(0, 40);
}

TEST(DocumentPath, ParsesDocumentAndCollectionPaths)
{
    // Four segments make a document. Its parent is the three-segment collection, whose parent is
    // the document abc123; a top-level collection has none.
    const auto schedule = DocumentPath::parse("controllers/abc123/schedules/s1");
    ASSERT_TRUE(schedule);
    EXPECT_EQ(schedule->str(), "controllers/abc123/schedules/s1");
    EXPECT_EQ(schedule->id(), "s1");
    EXPECT_EQ(schedule->parent().str(), "controllers/abc123/schedules");
    EXPECT_EQ(schedule->parent().parent()->str(), "controllers/abc123");
    EXPECT_FALSE(CollectionPath::parse("controllers")->parent());
    EXPECT_EQ(CollectionPath::parse("controllers")->document("abc123")->collection("schedules")->str(),
              "controllers/abc123/schedules");

    // A slash at either end, or a doubled one, makes an empty segment and is refused like any
    // other bad segment.
    for (const char* bad : {"", "controllers", "controllers/abc/schedules", "/controllers/abc", "controllers/abc/",
                            "controllers//abc", "controllers/../x", "controllers/__id__"})
        EXPECT_FALSE(DocumentPath::parse(bad)) << bad;
    for (const char* bad : {"", "controllers/abc", "controllers/", "controllers/x/.."})
        EXPECT_FALSE(CollectionPath::parse(bad)) << bad;
    // Typed ids are checked before they become part of a path.
    EXPECT_FALSE(CollectionPath::parse("controllers")->document("abc/schedules/x"));
    EXPECT_FALSE(DocumentPath::parse("controllers/abc")->collection(".."));
}

}  // namespace
}  // namespace pacelark::db
