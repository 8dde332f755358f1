/*
 * Checks the conversion between JSON content and Firestore values: plain content comes back the
 * same, types without a JSON counterpart become tagged objects, and nesting beyond a limit is
 * replaced by a marker. The last test also ties the codec to checkDocumentContent, which must
 * accept what the codec yields and refuse content built one level too deep.
 */
#include "services/database/wire/value_codec.h"
#include "services/database/json_content.h"
#include "utils/json_depth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace pacelark::db::firestore {
namespace {

using google::firestore::v1::Value;

TEST(ValueCodec, ContentRoundTripsThroughFirestoreFields)
{
    // The array holds both ends of the 64-bit range, which a detour through double would round,
    // and the empty values, which are easily mistaken for missing ones.
    const Json content = {
        {"b", Json::array({std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), -1, 0,
                           "", nullptr, Json::array(), Json::object()})},
        {"a", {{"z", {{"deep", Json::array({Json::array({"x"})})}}}, {"y", true}, {"x", 1.5}}},
    };
    google::protobuf::Map<std::string, Value> fields;
    contentToFields(content, fields);
    // Positions follow the array above: 1 is the maximum, 5 the null, 6 the empty array and 7 the
    // empty object. The has_ checks tell an empty array or map from a value that was never set.
    EXPECT_EQ(fields.at("b").array_value().values(1).integer_value(), std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(fields.at("b").array_value().values(5).has_null_value());
    EXPECT_TRUE(fields.at("b").array_value().values(6).has_array_value());
    EXPECT_TRUE(fields.at("b").array_value().values(7).has_map_value());
    // Comparing text also pins the number types, since 1 and 1.0 are equal as JSON values but
    // print differently. The keys come out sorted, so "a" precedes "b".
    EXPECT_EQ(fieldsToContent(fields).dump(),
              R"({"a":{"x":1.5,"y":true,"z":{"deep":[["x"]]}},"b":[-9223372036854775808,9223372036854775807,-1,0,"",null,[],{}]})");
}

TEST(ValueCodec, ValueTypesTheProductNeverWritesBecomeTaggedJson)
{
    struct Case {
        const char* name;
        std::function<void(Value&)> fill;
        Json expected;
    };
    // The byte string is given its length because a plain C string would end at its leading zero;
    // 00 01 FF is "AAH/" in Base64. The last case sets nothing and must give null.
    const Case cases[] = {
        {"double", [](Value& v) { v.set_double_value(2.5); }, 2.5},
        {"boolean", [](Value& v) { v.set_boolean_value(false); }, false},
        {"timestamp",
         [](Value& v) {
             // 6000 nanoseconds are 6 microseconds, hence the fraction .000006 in the expected
             // text.
             v.mutable_timestamp_value()->set_seconds(1700000000);
             v.mutable_timestamp_value()->set_nanos(6000);
         },
         {{"__timestamp__", "2023-11-14T22:13:20.000006Z"}}},
        {"bytes", [](Value& v) { v.set_bytes_value(std::string("\x00\x01\xff", 3)); }, {{"__bytes__", "AAH/"}}},
        {"reference", [](Value& v) { v.set_reference_value("projects/p/databases/(default)/documents/a/b"); },
         {{"__reference__", "projects/p/databases/(default)/documents/a/b"}}},
        {"geo point",
         [](Value& v) {
             v.mutable_geo_point_value()->set_latitude(1.5);
             v.mutable_geo_point_value()->set_longitude(-2.5);
         },
         {{"__geopoint__", {{"latitude", 1.5}, {"longitude", -2.5}}}}},
        {"field reference", [](Value& v) { v.set_field_reference_value("a.b"); },
         {{"__unsupported__", "field_reference_value"}}},
        {"no value", [](Value&) {}, nullptr},
    };
    for (const auto& [name, fill, expected] : cases) {
        Value value;
        fill(value);
        EXPECT_EQ(valueToJson(value), expected) << name;
    }
}

TEST(ValueCodec, ValuesNestedBeyondTheLimitAreCutOffAndNeverWalkedToTheEnd)
{
    // Arrays in arrays far deeper than the service sends or anything the product writes.
    Value deep;
    // Follows the deepest value, so each pass wraps one more array around the place where the
    // integer finally goes.
    Value* innermost = &deep;
    for (int i = 0; i < 3000; ++i)
        innermost = innermost->mutable_array_value()->add_values();
    innermost->set_integer_value(1);
    google::protobuf::Map<std::string, Value> fields;
    fields["a"] = deep;
    // A shallow sibling, to show that cutting off "a" leaves the other fields intact.
    fields["b"].set_integer_value(2);

    const Json content = fieldsToContent(fields);
    EXPECT_EQ(content["b"], 2);
    const std::string text = content.dump();
    // The two checks bracket the cut: the text passes the default limit but is too deep for
    // kMaxJsonDepth - 1, so no more is cut off than needed.
    EXPECT_FALSE(nestsDeeperThan(text));
    EXPECT_TRUE(nestsDeeperThan(text, kMaxJsonDepth - 1));
    EXPECT_NE(text.find(R"({"__unsupported__":"nesting"})"), std::string::npos);
    // Content the codec gives always passes as content to write back.
    EXPECT_NO_THROW(checkDocumentContent(content));

    Json tooDeep = Json::object();
    Json* inner = &tooDeep;
    // The outer object counts as a level too. With a limit of 3, the loop would add 3 objects and
    // make 4 levels, one too many.
    for (int i = 0; i < kMaxJsonDepth; ++i)
        inner = &((*inner)["x"] = Json::object());
    try {
        checkDocumentContent(tooDeep);
        ADD_FAILURE() << "content deeper than the limit was accepted";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), ErrorCode::InvalidArgument);
    }
}

}  // namespace
}  // namespace pacelark::db::firestore
