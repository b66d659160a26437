// The limits as the plant's broker carries them: the bytes written, what reads back and
// what a subscriber refuses.

#include "spc/limitsmessage.h"
#include "tests/qtprint.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using spc::LimitsReading;
using spc::PublishedLimits;
using spc::ReadLimitsMessage;
using spc::RuleSet;

// Checks the JSON message that carries control limits, the chosen rules and the time they were
// set. LimitsMessage turns a PublishedLimits into bytes, and ReadLimitsMessage turns bytes into a
// LimitsReading that holds limits, says they were cleared, or gives a reason for refusing. The
// first test fixes the exact bytes, the second sends values there and back, and the last two read
// payloads written by hand. The time setAt is shared by the first two tests and is never changed.
const QDateTime setAt(QDate(2026, 12, 15), QTime(14, 3, 7, 123), Qt::UTC);

TEST(LimitsMessage, Bytes) {
    PublishedLimits p;
    // The control limits are not set here but derived: 85.25 + 3 * 0.5 = 86.75 and 85.25 - 1.5 =
    // 83.75.
    p.limits = {85.25, 0.5, 50};
    p.rules = RuleSet::Default();
    p.time = setAt;
    EXPECT_EQ(spc::LimitsMessage(p),
              QByteArray("{\"centre\":85.25,\"ucl\":86.75,\"lcl\":83.75,\"sigma\":0.5,\"n\":50,"
                         "\"rules\":[1,2,5,6],\"time\":\"2026-12-15T14:03:07.123Z\"}"));
    // An empty rule set must still be written as an empty list, because a reader takes a missing
    // list to mean the default rules. An invalid time is left out altogether.
    p.rules = RuleSet();
    p.time = QDateTime();
    p.limits.baselineParts = 0; // not known: left out
    EXPECT_EQ(spc::LimitsMessage(p),
              QByteArray("{\"centre\":85.25,\"ucl\":86.75,\"lcl\":83.75,\"sigma\":0.5,"
                         "\"rules\":[]}"));
}

TEST(LimitsMessage, ReadsBackWhatWasWritten) {
    // Sigmas such as 1.0 / 3.0 have no short decimal form, so writing too few digits would change
    // them on the way back. The last time is given at one hour east of UTC; QDateTime compares the
    // moment, not the zone it is expressed in.
    const PublishedLimits cases[] = {
        {{85.3, 0.9 / 1.128, 25}, RuleSet::Default(), setAt},
        {{1234.56789, 1e-3, 1000}, RuleSet::All(), setAt.addMSecs(-1)},
        {{0.1, 1.0 / 3.0, 2}, RuleSet().With(7), setAt.toTimeZone(QTimeZone(3600))},
    };
    for (const PublishedLimits& p : cases) {
        const QByteArray bytes = spc::LimitsMessage(p);
        const LimitsReading r = ReadLimitsMessage(bytes);
        ASSERT_EQ(r.kind, LimitsReading::Kind::Limits)
            << bytes.toStdString() << r.reason.toStdString();
        EXPECT_EQ(r.published.limits, p.limits) << bytes.toStdString();
        EXPECT_EQ(r.published.rules, p.rules) << bytes.toStdString();
        EXPECT_EQ(r.published.time, p.time) << bytes.toStdString();
    }
}

TEST(LimitsMessage, WhatASubscriberAccepts) {
    LimitsReading r = ReadLimitsMessage("");
    EXPECT_EQ(r.kind, LimitsReading::Kind::Cleared) << "an empty retained message clears them";

    // Only centre and sigma are required; the rules default, fields unknown are passed over.
    r = ReadLimitsMessage(R"({"sigma":2,"centre":90,"by":"line 3","extra":{"a":[1]}})");
    ASSERT_EQ(r.kind, LimitsReading::Kind::Limits) << r.reason.toStdString();
    // The missing "n" reads as 0, the same value that makes the writer leave it out.
    EXPECT_EQ(r.published.limits, (spc::ControlLimits{90.0, 2.0, 0}));
    EXPECT_EQ(r.published.rules, RuleSet::Default());
    EXPECT_FALSE(r.published.time.isValid());

    // ucl and lcl as a person writes them, rounded in the last digits.
    r = ReadLimitsMessage(R"({"centre":85.2,"sigma":0.9,"ucl":87.9,"lcl":82.5,"n":30,"rules":[]})");
    // The written limits agree with centre and sigma: 3 * 0.9 = 2.7, and 85.2 + 2.7 = 87.9, 85.2 -
    // 2.7 = 82.5.
    ASSERT_EQ(r.kind, LimitsReading::Kind::Limits) << r.reason.toStdString();
    EXPECT_EQ(r.published.limits.baselineParts, 30);
    // A list that is present but empty switches all rules off; it does not fall back to the
    // default.
    EXPECT_TRUE(r.published.rules.Empty());
}

TEST(LimitsMessage, WhatASubscriberRefuses) {
    struct Case {
        const char* name;
        // The "too long" payload is a valid 23-byte object followed by 4100 spaces, 4123 bytes in
        // all. JSON allows trailing blanks, so its length is the only ground for refusing it.
        QByteArray payload;
        const char* reason;
    };
    // With centre 85 and sigma 1 the limits must be 88 and 82. The "lcl elsewhere" case gives a
    // correct ucl, so that only lcl can be the reason. 1e300 is a whole number but fits no integer
    // type, so its range has to be checked before any conversion. Half past midnight on the first
    // day of year 1 at +01:00 is 23:30 UTC on the day before, which falls outside the years
    // accepted.
    const Case cases[] = {
        {"not JSON", "centre=85", "not JSON: illegal value"},
        {"an array", "[85, 1]", "not a JSON object"},
        {"no centre", R"({"sigma":1})", "\"centre\" must be a number"},
        {"sigma a text", R"({"centre":85,"sigma":"1"})", "\"sigma\" must be a number"},
        {"sigma 0", R"({"centre":85,"sigma":0})", "sigma must be a number greater than 0"},
        {"sigma below 0", R"({"centre":85,"sigma":-1})", "sigma must be a number greater than 0"},
        {"ucl elsewhere", R"({"centre":85,"sigma":1,"ucl":89})",
         "\"ucl\" is 89, but centre and sigma put it at 88"},
        {"lcl elsewhere", R"({"centre":85,"sigma":1,"ucl":88,"lcl":83})",
         "\"lcl\" is 83, but centre and sigma put it at 82"},
        {"lcl null", R"({"centre":85,"sigma":1,"lcl":null})", "\"lcl\" must be a number"},
        {"n a fraction", R"({"centre":85,"sigma":1,"n":20.5})",
         "\"n\" must be a whole number of parts, at least 2"},
        {"n 1", R"({"centre":85,"sigma":1,"n":1})",
         "\"n\" must be a whole number of parts, at least 2"},
        {"n huge", R"({"centre":85,"sigma":1,"n":1e300})",
         "\"n\" must be a whole number of parts, at least 2"},
        {"rules a text", R"({"centre":85,"sigma":1,"rules":"1,2"})",
         "\"rules\" must be a list of rule numbers"},
        {"rule 9", R"({"centre":85,"sigma":1,"rules":[1,9]})",
         "\"rules\" holds something other than a rule number from 1 to 8"},
        {"rule huge", R"({"centre":85,"sigma":1,"rules":[1e300]})",
         "\"rules\" holds something other than a rule number from 1 to 8"},
        {"rule 2.5", R"({"centre":85,"sigma":1,"rules":[2.5]})",
         "\"rules\" holds something other than a rule number from 1 to 8"},
        {"rule twice", R"({"centre":85,"sigma":1,"rules":[2,2]})", "\"rules\" names rule 2 twice"},
        {"time a word", R"({"centre":85,"sigma":1,"time":"yesterday"})",
         "\"time\" must be a date and time such as 2026-12-15T14:03:07.123Z"},
        {"time before the first year",
         R"({"centre":85,"sigma":1,"time":"0001-01-01T00:30:00+01:00"})",
         "\"time\" must be a date and time such as 2026-12-15T14:03:07.123Z"},
        {"time a number", R"({"centre":85,"sigma":1,"time":1765807387})",
         "\"time\" must be a date and time such as 2026-12-15T14:03:07.123Z"},
        {"too long", "{\"centre\":85,\"sigma\":1}" + QByteArray(4100, ' '),
         "a limits message is at most 4096 bytes, this one has 4123"},
    };
    for (const Case& c : cases) {
        const LimitsReading r = ReadLimitsMessage(c.payload);
        EXPECT_EQ(r.kind, LimitsReading::Kind::Refused) << c.name;
        // The reason is compared word for word, so rewording a message means changing its case
        // here too.
        EXPECT_EQ(r.reason, QString::fromUtf8(c.reason)) << c.name;
    }
}

} // namespace
