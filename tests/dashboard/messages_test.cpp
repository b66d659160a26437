// What a publisher puts on the broker, read by the overview, and what is refused: every
// message comes from outside, so a broken one is told apart with its reason and never
// half taken.

#include "dashboard/messages.h"

#include <gtest/gtest.h>

namespace {

using dashboard::SensorState;

// The two times come back differently: "time" is parsed into a UTC QDateTime with its
// milliseconds, while "last_frame" is handed on as the text it came in.
TEST(StatusMessage, OnlineWithBandIdentificationAndTimes) {
    QString why;
    const auto m = dashboard::ParseStatus(
        R"({"state":"online","run":"9f3c2a7d41b08e65","id":"PELKO GS-100","line":"tcp 10.0.0.5:10001",)"
        R"("time":"2026-12-15T14:03:07.123Z","last_frame":"2026-12-15T14:03:08.000Z",)"
        R"("band":{"gf":85.0,"tol":5.0}})",
        &why);
    // A failed assertion ends the test here, before the empty result is dereferenced below.
    ASSERT_TRUE(m) << why.toStdString();
    EXPECT_EQ(m->state, SensorState::Online);
    EXPECT_EQ(m->id, "PELKO GS-100");
    EXPECT_EQ(m->line, "tcp 10.0.0.5:10001");
    EXPECT_EQ(m->time, QDateTime(QDate(2026, 12, 15), QTime(14, 3, 7, 123), Qt::UTC));
    EXPECT_EQ(m->lastFrame, "2026-12-15T14:03:08.000Z");
    ASSERT_TRUE(m->band);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(*m->band, (cli::GlossBand{85.0, 5.0}));
}

// A last will is given to the broker when the publisher connects and sent out when the connection
// is lost, so it cannot carry the time of the loss. A status without "time" must therefore still
// be taken, with or without its run.
TEST(StatusMessage, EachStateAndTheLastWillWithoutTime) {
    const std::pair<const char*, SensorState> cases[] = {
        {R"({"state":"quiet","time":"2026-12-15T14:03:07.123Z"})", SensorState::Quiet},
        {R"({"state":"line-lost","reason":"no reply","time":"2026-12-15T14:03:07.123Z"})",
         SensorState::LineLost},
        {R"({"state":"offline"})", SensorState::Offline},
        {R"({"state":"offline","run":"9f3c2a7d41b08e65"})", SensorState::Offline},
    };
    for (const auto& [payload, state] : cases) {
        QString why;
        const auto m = dashboard::ParseStatus(payload, &why);
        ASSERT_TRUE(m) << payload << ": " << why.toStdString();
        EXPECT_EQ(m->state, state) << payload;
        // A band that was not sent stays empty; it must not turn into a band of zeros.
        EXPECT_FALSE(m->band) << payload;
    }
}

// The state is the one key a status cannot do without: {"state":"offline"} is taken above,
// {"id":"x"} is refused here. The optional keys are refused when present with a wrong type. The
// bound on the band lies at 65535 tenths, so 6553.6, which needs 65536, is the first tenth beyond
// it.
TEST(StatusMessage, RefusedWithItsReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"online", "not JSON"},
        {R"(["online"])", "not a JSON object"},
        {R"({"state":"sleeping"})", "state"},
        {R"({"id":"x"})", "state"},
        {R"({"state":"online","id":42})", "\"id\""},
        {R"({"state":"online","time":"yesterday"})", "\"time\""},
        {R"({"state":"online","band":{"gf":"85","tol":5}})", "\"band\""},
        {R"({"state":"online","band":{"gf":85}})", "\"band\""},
        {R"({"state":"online","band":{"gf":85,"tol":-1}})", "\"band\""},
        {R"({"state":"online","band":[85,5]})", "\"band\""},
        // Beyond what a teach-table word in tenths carries: a fake, not a sensor.
        {R"({"state":"online","band":{"gf":1.7e308,"tol":5}})", "\"band\" gf 1.7e+308 is beyond"},
        {R"({"state":"online","band":{"gf":6553.6,"tol":5}})", "\"band\" gf 6553.6 is beyond"},
        {R"({"state":"online","band":{"gf":85,"tol":1e300}})", "\"band\" tol 1e+300 is beyond"},
    };
    for (const auto& [payload, reason] : cases) {
        // Declared anew for each payload, so that the reason left by an earlier one cannot satisfy
        // the check.
        QString why;
        EXPECT_FALSE(dashboard::ParseStatus(payload, &why)) << payload;
        EXPECT_TRUE(why.contains(QLatin1String(reason))) << payload << ": " << why.toStdString();
    }
}

// A text that is too long does not cost the message: the status is still taken, and only the id is
// shortened to the limit.
TEST(StatusMessage, LongTextsAreCut) {
    QString why;
    const QByteArray id(5000, 'x');
    // The raw string stops just after the quote that opens the id's value; the last piece closes
    // the value and the object.
    const auto m = dashboard::ParseStatus(R"({"state":"online","id":")" + id + "\"}", &why);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id.size(), dashboard::textLimit);
}

// The cases sit on the edges of what is taken: seq 0, gf 0 and gf 6553.5, the largest value of
// 65535 tenths. A missing run reads as empty text, and a run sent as the number 42 reads as "42".
TEST(DataMessage, FramesWithAndWithoutRun) {
    struct Case {
        const char* payload;
        const char* run;
        qint64 seq;
        double gf;
    } cases[] = {
        {R"({"run":"9f3c2a7d41b08e65","seq":17,"time":"2026-12-15T14:03:07.123Z","ch_ref":1200,)"
         R"("gf":85.3,"pp":0.0})",
         "9f3c2a7d41b08e65", 17, 85.3},
        {R"({"seq":1,"gf":0})", "", 1, 0.0},
        {R"({"run":42,"seq":0,"gf":6553.5})", "42", 0, 6553.5},
    };
    for (const Case& c : cases) {
        QString why;
        const auto m = dashboard::ParseData(c.payload, &why);
        ASSERT_TRUE(m) << c.payload << ": " << why.toStdString();
        EXPECT_EQ(m->run, c.run);
        EXPECT_EQ(m->seq, c.seq);
        EXPECT_DOUBLE_EQ(m->gf, c.gf);
    }
}

// Text that does not parse and JSON of the wrong shape have separate reasons: a lone 85.3 is "not
// JSON", the array [1,85.3] is "not a JSON object". A seq must be a whole number, not negative and
// not quoted. "time" may be left out, as above, but not sent as a number.
TEST(DataMessage, RefusedWithItsReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "not JSON"},
        {"85.3", "not JSON"},
        {R"({"seq":1,"gf":85.3)", "not JSON"},
        {R"([1,85.3])", "not a JSON object"},
        {R"({"gf":85.3})", "seq"},
        {R"({"seq":-1,"gf":85.3})", "seq"},
        {R"({"seq":1.5,"gf":85.3})", "seq"},
        {R"({"seq":"1","gf":85.3})", "seq"},
        {R"({"seq":1})", "gf"},
        {R"({"seq":1,"gf":"85.3"})", "gf"},
        {R"({"seq":1,"gf":null})", "gf"},
        {R"({"seq":1,"gf":85.3,"run":{"id":1}})", "run"},
        {R"({"seq":1,"gf":85.3,"time":1})", "time"},
        // What a sensor's GF word cannot carry (tenths in 16 bits, never negative).
        {R"({"seq":1,"gf":1.7e308})", "\"gf\" 1.7e+308 is beyond what a sensor sends (0-6553.5)"},
        {R"({"seq":1,"gf":-1.7e308})", "\"gf\" -1.7e+308 is beyond"},
        {R"({"seq":1,"gf":6553.6})", "\"gf\" 6553.6 is beyond"},
        {R"({"seq":1,"gf":-3.5})", "\"gf\" -3.5 is beyond"},
    };
    for (const auto& [payload, reason] : cases) {
        QString why;
        EXPECT_FALSE(dashboard::ParseData(payload, &why)) << payload;
        EXPECT_TRUE(why.contains(QLatin1String(reason))) << payload << ": " << why.toStdString();
    }
}

} // namespace
