// pelko-dashboard's command line: loopback unless told, the broker as publish takes it,
// and a clear message for everything it cannot take.

#include "dashboard/options.h"

#include <gtest/gtest.h>

namespace {

// Only the broker is given, so every other value checked here is a default. A changed default has
// to be changed here as well.
TEST(DashboardOptions, DefaultsServeLoopbackOnly) {
    const auto parsed = dashboard::ParseDashboardArguments({"--broker", "mqtt.plant:1883"});
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    const dashboard::DashboardOptions& o = parsed.options;
    EXPECT_EQ(o.broker.brokerHost, "mqtt.plant");
    EXPECT_EQ(o.broker.brokerPort, 1883);
    EXPECT_EQ(o.broker.topicPrefix, "pelko");
    EXPECT_EQ(o.listenAddress, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(o.listenPort, 8080);
    EXPECT_EQ(o.trend, 1000);
    EXPECT_EQ(o.rules.baselineParts, 100);
    EXPECT_EQ(o.rules.rules, spc::RuleSet::Default());
    EXPECT_TRUE(o.rules.publish);
}

// Values are given both as --name=value and as --name value, so both spellings are covered by one
// command line.
TEST(DashboardOptions, EveryOptionTaken) {
    const auto parsed = dashboard::ParseDashboardArguments(
        {"--broker=[::1]:8883", "--topic-prefix", "plant2/hall", "--listen", "[::]:0", "--trend",
         "50", "--username", "viewer", "--password-file", "/etc/pelko/pw", "--cafile",
         "/etc/pelko/ca.pem", "--chart-js", "/opt/chart.js", "--baseline-parts", "0", "--rules",
         "1,3", "--no-alarm-topic"});
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    const dashboard::DashboardOptions& o = parsed.options;
    // The brackets keep the colons of an IPv6 address apart from the one before the port:
    // [::1]:8883 gives the host ::1 and the port 8883.
    EXPECT_EQ(o.broker.brokerHost, "::1");
    EXPECT_EQ(o.broker.brokerPort, 8883);
    EXPECT_EQ(o.broker.topicPrefix, "plant2/hall");
    EXPECT_EQ(o.listenAddress, QHostAddress(QHostAddress::AnyIPv6));
    // Port 0 is taken for listening; it leaves the choice of a free port to the system.
    EXPECT_EQ(o.listenPort, 0);
    EXPECT_EQ(o.trend, 50);
    EXPECT_EQ(o.broker.username, "viewer");
    EXPECT_EQ(o.broker.passwordFile, "/etc/pelko/pw");
    EXPECT_EQ(o.broker.cafile, "/etc/pelko/ca.pem");
    EXPECT_EQ(o.chartJs, "/opt/chart.js");
    // 0 is a value of its own here, outside the range 2-10000; 1 is refused below.
    EXPECT_EQ(o.rules.baselineParts, 0);
    // The list replaces the default set and is not added to it: only rules 1 and 3 are left.
    EXPECT_EQ(o.rules.rules, spc::RuleSet().With(1).With(3));
    EXPECT_FALSE(o.rules.publish);
}

// "h:1" is a broker the parser takes, so in the cases that add something to it only the other
// argument can be at fault. The numbers lie just outside their ranges: 1 and 10001 for 2-10000,
// 65536 for a port of 16 bits.
TEST(DashboardOptions, RefusedWithAMessage) {
    const std::pair<QStringList, const char*> cases[] = {
        {{}, "--broker HOST:PORT"},
        {{"--broker", "mqtt.plant"}, "--broker needs HOST:PORT"},
        {{"--broker", "h:1", "--listen", "somewhere:80"}, "--listen needs ADDR:PORT"},
        {{"--broker", "h:1", "--listen", "127.0.0.1:65536"}, "--listen needs ADDR:PORT"},
        {{"--broker", "h:1", "--trend", "1"}, "--trend needs a whole number 2-10000"},
        {{"--broker", "h:1", "--trend", "10001"}, "--trend needs a whole number 2-10000"},
        {{"--broker", "h:1", "--topic-prefix", "a/+"}, "--topic-prefix may hold only"},
        {{"--broker", "h:1", "--password", "secret"}, "not taken on the command line"},
        {{"--broker", "h:1", "--password=secret"}, "not taken on the command line"},
        {{"--broker", "h:1", "--tcp", "h:2"}, "unknown option --tcp"},
        {{"--broker", "h:1", "publish"}, "unexpected argument"},
        {{"--broker"}, "--broker needs a value"},
        {{"--broker", "h:1", "--baseline-parts", "1"}, "--baseline-parts needs 0 or a whole number 2-10000"},
        {{"--broker", "h:1", "--baseline-parts", "10001"}, "--baseline-parts needs 0 or"},
        {{"--broker", "h:1", "--rules", "1,9"}, "--rules: "},
        {{"--broker", "h:1", "--no-alarm-topic=yes"}, "--no-alarm-topic takes no value"},
    };
    for (const auto& [args, message] : cases) {
        const auto parsed = dashboard::ParseDashboardArguments(args);
        // A command line that was wrongly taken fails here too, since its empty error contains
        // none of the messages.
        EXPECT_TRUE(parsed.error.contains(QLatin1String(message)))
            << args.join(' ').toStdString() << ": " << parsed.error.toStdString();
    }
}

} // namespace
