// A setting stored as a JSON object: read leniently, stored in its own form, other versions'
// members of a record kept, and a lost write dropped quietly.
#include "services/preferences/json_setting.h"
#include "support/event_loop.h"
#include "themes/memory_preferences.h"

#include <gtest/gtest.h>

#include <array>

using namespace pacelark;
using pacelark::testing::waitUntil;

namespace {

struct Lamp {
    bool on = false;
    int level = 1;
    bool operator==(const Lamp&) const = default;
};

struct LampCodec {
    using Value = Lamp;
    static constexpr const char* key = "lamp";
    static constexpr std::array recordMembers{"on", "level"};
    static Value fromJson(const nlohmann::ordered_json& object)
    {
        return {object.at("on").get<bool>(), object.value("level", 1)};
    }
    static nlohmann::ordered_json toJson(const Value& lamp) { return {{"on", lamp.on}, {"level", lamp.level}}; }
};

struct Setting {
    explicit Setting(std::optional<std::string> stored = std::nullopt)
        : store(pacelark::testing::openMemoryStore(stored ? std::map<std::string, PreferenceValue>{{"lamp", *stored}}
                                                          : std::map<std::string, PreferenceValue>{},
                                                   &failWrites))
    {
        watching = state::listen(container, jsonSettingProvider<LampCodec>(), [](auto*, auto&) {});
    }
    Lamp value() { return state::read(container, jsonSettingProvider<LampCodec>()); }
    std::shared_ptr<JsonSetting<LampCodec>> holder() { return state::readNotifier(container, jsonSettingProvider<LampCodec>()); }
    std::optional<std::string> stored() const { return store->getString("lamp"); }

    bool failWrites = false;
    std::shared_ptr<PreferencesStore> store;
    state::Container container{{state::overrideWithValue(sharedPrefsProvider, store)}};
    state::Subscription watching;
};

}  // namespace

TEST(JsonSetting, TextItCannotReadGivesTheDefault)
{
    const struct {
        std::optional<std::string> stored;
        Lamp value;
    } cases[] = {
        {std::nullopt, {}},
        {"", {}},
        {"not json", {}},
        {"[true, 3]", {}},
        {R"({"level": 3})", {}},
        {R"({"on": "yes", "level": 3})", {}},
        {R"({"on": true})", {true, 1}},
        {R"({"level": 3, "on": true, "colour": "red"})", {true, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(nothing)"));
        Setting setting(c.stored);
        EXPECT_EQ(setting.value(), c.value);
    }
}

TEST(JsonSetting, StoresItsOwnFormAndKeepsMembersOfALaterVersion)
{
    const struct {
        std::optional<std::string> stored;
        std::string written;
    } cases[] = {
        {std::nullopt, R"({"on":true,"level":3})"},
        {"not json", R"({"on":true,"level":3})"},
        {R"({"level":2,"on":false})", R"({"on":true,"level":3})"},
        {R"({"on":false,"colour":"red","dim":{"after":5}})", R"({"on":true,"level":3,"colour":"red","dim":{"after":5}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(nothing)"));
        Setting setting(c.stored);
        setting.holder()->storeLater({true, 3});
        ASSERT_TRUE(waitUntil([&] { return setting.stored() == c.written; })) << setting.stored().value_or("(nothing)");
        EXPECT_TRUE(waitUntil([&] { return setting.value() == Lamp{true, 3}; })) << "the state follows the stored text";
    }
}

TEST(JsonSetting, ALostWriteLeavesTheSettingAsItWas)
{
    Setting setting(R"({"on":true,"level":2})");
    setting.failWrites = true;
    const auto settle = [&] {
        setting.store->finishWrites();
        pacelark::testing::drainEvents();
    };
    setting.holder()->storeLater({false, 9});
    settle();
    EXPECT_EQ(setting.value(), (Lamp{true, 2}));

    setting.holder()->showAndStoreLater({false, 7});
    EXPECT_EQ(setting.value(), (Lamp{false, 7})) << "shown at once";
    settle();
    EXPECT_EQ(setting.value(), (Lamp{false, 7})) << "until the setting is read again";
}
