// What a shared controller publishes on the local network, and which answers a display takes.
#include "services/share/discovery/discovery_record.h"
#include "services/platform/open_files_limit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace pacelark::testing {
namespace {

using discovery_record::ResolvedService;

// A record holds a salt at index 0 and a tag at index 1 that depends on both the salt and the id.
// Someone who knows the id can work out the tag again and compare; the record itself never spells
// the id out.
TEST(DiscoveryRecord, PublishesNothingThatNamesTheIdYetLetsThoseWhoKnowItMatch)
{
    const auto txt = discovery_record::txtRecordFor("abc123");
    for (const auto& entry : txt)
        EXPECT_FALSE(entry.contains("abc123")) << entry.toStdString();
    EXPECT_FALSE(discovery_record::instanceName().contains("abc123"));
    // Two records for one id must differ, or the same controller could be recognised from one
    // start to the next. The instance name changes for the same reason.
    EXPECT_NE(txt, discovery_record::txtRecordFor("abc123")) << "a new salt at every start";
    EXPECT_NE(discovery_record::instanceName(), discovery_record::instanceName());

    // The matching needs salt and tag from the same record: either alone, or a pair mixed from two
    // records, names nobody. The older plain "id=" form is still accepted, but only when the whole
    // id is equal, so "id=abc1234" does not match "abc123".
    const struct {
        const char* what;
        QList<QByteArray> txt;
        const char* id;
        bool names;
    } cases[] = {
        {"its own record", txt, "abc123", true},
        {"another id", txt, "abc124", false},
        {"a longer id", txt, "abc1234", false},
        {"a record of the previous release", {"id=abc123"}, "abc123", true},
        {"the previous release, another id", {"id=abc1234"}, "abc123", false},
        {"a tag without its salt", {txt[1]}, "abc123", false},
        {"a salt with another record's tag", {txt[0], discovery_record::txtRecordFor("abc123")[1]}, "abc123", false},
        {"a tag that is not base64", {txt[0], "t=!!!!"}, "abc123", false},
        {"nothing", {}, "abc123", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(discovery_record::names(c.txt, c.id), c.names);
    }
}

TEST(DiscoveryRecord, AnswersAreTakenOnlyFromTheLocalNetwork)
{
    const auto txt = discovery_record::txtRecordFor("abc123");
    const struct {
        ResolvedService service;
        std::optional<std::string> reached;
    } cases[] = {
        {{"192.168.1.20", 47474, txt, false}, "192.168.1.20:47474"},
        {{"10.0.0.5", 5000, txt, false}, "10.0.0.5:5000"},
        {{"169.254.3.4", 5000, txt, false}, "169.254.3.4:5000"},
        {{"fd00::2", 5000, txt, false}, "[fd00::2]:5000"},
        {{"::ffff:192.168.1.20", 5000, txt, false}, "192.168.1.20:5000"},
        // The internet, carrier-grade NAT, and addresses that only work with an interface named.
        {{"8.8.8.8", 5000, txt, false}, std::nullopt},
        {{"100.64.0.1", 5000, txt, false}, std::nullopt},
        {{"2001:db8::1", 5000, txt, false}, std::nullopt},
        {{"::ffff:8.8.8.8", 5000, txt, false}, std::nullopt},
        {{"fe80::1", 5000, txt, false}, std::nullopt},
        // This computer's own service is reached on loopback, whatever address it gave.
        {{"8.8.8.8", 5000, txt, true}, "127.0.0.1:5000"},
        // Not this controller's, or no usable port or address.
        {{"192.168.1.20", 5000, discovery_record::txtRecordFor("zzz999"), false}, std::nullopt},
        {{"192.168.1.20", 0, txt, false}, std::nullopt},
        {{"192.168.1.20", 70000, txt, false}, std::nullopt},
        {{"not an address", 5000, txt, false}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service.address.toStdString() + (c.service.onThisComputer ? " (this computer)" : ""));
        EXPECT_EQ(discovery_record::shareAddressOf(c.service, "abc123"), c.reached);
    }
}

TEST(OpenFilesLimit, IsRaisedToTheHardLimit)
{
    // The limit belongs to the whole process, so it is saved here and put back at the end for the
    // tests that follow.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    // Only the soft limit is lowered, to 256 or to the hard limit if that is smaller. This gives
    // the call something to raise, and leaving the hard limit alone means the soft one can go back
    // up without privileges.
    lowered.rlim_cur = std::min<rlim_t>(saved.rlim_max, 256);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    raiseOpenFilesLimit();
    rlimit raised{};
    ::getrlimit(RLIMIT_NOFILE, &raised);
    EXPECT_EQ(raised.rlim_cur, saved.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &saved);
}

}  // namespace
}  // namespace pacelark::testing
