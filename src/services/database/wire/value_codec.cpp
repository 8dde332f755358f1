#include "services/database/wire/value_codec.h"

#include "utils/json_depth.h"

#include <QByteArray>
#include <google/protobuf/util/time_util.h>

#include <map>

namespace pacelark::db::firestore {

using google::firestore::v1::Value;

namespace {

void jsonToValue(const Json& json, Value& value)
{
    switch (json.type()) {
    case Json::value_t::object:
        contentToFields(json, *value.mutable_map_value()->mutable_fields());
        break;
    case Json::value_t::array: {
        auto* array = value.mutable_array_value();
        for (const auto& element : json)
            jsonToValue(element, *array->add_values());
        break;
    }
    case Json::value_t::string:
        value.set_string_value(json.get<std::string>());
        break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        value.set_integer_value(json.get<std::int64_t>());
        break;
    case Json::value_t::number_float:
        value.set_double_value(json.get<double>());
        break;
    case Json::value_t::boolean:
        value.set_boolean_value(json.get<bool>());
        break;
    default:
        value.set_null_value(google::protobuf::NULL_VALUE);
        break;
    }
}

Json tagged(const char* tag, Json inner)
{
    Json out = Json::object();
    out[tag] = std::move(inner);
    return out;
}

Json unsupported(const Value& value)
{
    const auto* field = Value::descriptor()->FindFieldByNumber(static_cast<int>(value.value_type_case()));
    return tagged("__unsupported__", field ? field->name() : std::string("unknown"));
}

Json valueAt(const Value& value, int depth);

// The fields of a map nested `depth` levels deep (the document's own fields: 1).
Json fieldsAt(const google::protobuf::Map<std::string, Value>& fields, int depth)
{
    const std::map<std::string, const Value*> sorted = [&] {
        std::map<std::string, const Value*> byKey;
        for (const auto& [key, value] : fields)
            byKey.emplace(key, &value);
        return byKey;
    }();
    Json out = Json::object();
    for (const auto& [key, value] : sorted)
        out[key] = valueAt(*value, depth + 1);
    return out;
}

Json arrayAt(const google::firestore::v1::ArrayValue& array, int depth)
{
    Json out = Json::array();
    for (const auto& element : array.values())
        out.push_back(valueAt(element, depth + 1));
    return out;
}

// A value that would make `depth` levels of arrays and objects or more.
bool tooDeep(const Value& value, int depth)
{
    switch (value.value_type_case()) {
    case Value::kArrayValue:
    case Value::kMapValue:
    case Value::kGeoPointValue:
        return depth >= kMaxJsonDepth;
    default:
        return false;
    }
}

Json valueAt(const Value& value, int depth)
{
    using google::protobuf::util::TimeUtil;
    if (tooDeep(value, depth))
        return tagged("__unsupported__", "nesting");
    switch (value.value_type_case()) {
    case Value::kNullValue:
    case Value::VALUE_TYPE_NOT_SET:
        return nullptr;
    case Value::kBooleanValue:
        return value.boolean_value();
    case Value::kIntegerValue:
        return value.integer_value();
    case Value::kDoubleValue:
        return value.double_value();
    case Value::kTimestampValue:
        return tagged("__timestamp__", TimeUtil::ToString(value.timestamp_value()));
    case Value::kStringValue:
        return value.string_value();
    case Value::kBytesValue: {
        const QByteArray bytes(value.bytes_value().data(), static_cast<qsizetype>(value.bytes_value().size()));
        return tagged("__bytes__", bytes.toBase64().toStdString());
    }
    case Value::kReferenceValue:
        return tagged("__reference__", value.reference_value());
    case Value::kGeoPointValue:
        return tagged("__geopoint__", Json{{"latitude", value.geo_point_value().latitude()},
                                           {"longitude", value.geo_point_value().longitude()}});
    case Value::kArrayValue:
        return arrayAt(value.array_value(), depth);
    case Value::kMapValue:
        return fieldsAt(value.map_value().fields(), depth);
    default:
        return unsupported(value);
    }
}

}  // namespace

void contentToFields(const Json& content, google::protobuf::Map<std::string, Value>& fields)
{
    for (auto it = content.begin(); it != content.end(); ++it)
        jsonToValue(it.value(), fields[it.key()]);
}

Json fieldsToContent(const google::protobuf::Map<std::string, Value>& fields)
{
    return fieldsAt(fields, 1);
}

Json valueToJson(const Value& value)
{
    return valueAt(value, 1);
}

}  // namespace pacelark::db::firestore
