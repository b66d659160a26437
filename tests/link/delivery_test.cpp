// How bytes reach the link: whole, in pieces, byte by byte, too many, too late, unasked,
// or not at all because the line went away. A scripted sensor at the far end of an
// in-process line delivers each reply exactly as the case says, on both the serial and
// the TCP rules.

#include "link/autosend.h"
#include "link/com232.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "params/sensorparameters.h"
#include "tests/frames.h"
#include "tests/link/linkfixture.h"
#include "tests/link/pipeopener.h"
#include "tests/link/scriptedsensor.h"
#include "tests/qtprint.h"

#include "ui/eventwait.h"

#include <memory>
#include <random>

namespace {

enum class Line { Serial, Tcp };

void PrintTo(Line line, std::ostream* out) {
    *out << (line == Line::Tcp ? "Tcp" : "Serial");
}

class DeliveryTest : public LinkTest {
protected:
    // Opens the chosen line with a scripted sensor behind it.
    void Open(Line line) {
        opener.attach = [this](std::unique_ptr<link::InProcessEndpoint> far) {
            sensor = std::make_unique<ScriptedSensor>(std::move(far));
        };
        if (line == Line::Tcp) {
            link::linkState.comprotocol = 1;
            link::linkState.ipBuf = "sensor";
            link::linkState.portNum = 502;
            link::InitTCP_IP();
            ASSERT_EQ(link::linkState.tcpcon, 1);
        } else {
            link::linkState.comprotocol = 0;
            link::linkState.comport = 1;
            link::InitRS232();
            ASSERT_EQ(link::linkState.ret, 0);
        }
        ASSERT_TRUE(sensor);
    }

    // One ORD_GETDATA request and its wait, as every polled frame goes.
    void RequestDataFrame() {
        link::frameBuffers.order = link::ORD_GETDATA;
        link::FillTxBuf(link::ORD_GETDATA, 0, 0, 0);
        link::GetDataFrame();
    }

    // One frame of automatic sending, or false when none came within 5 s.
    bool NextAutoSendFrame() {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { link::transfer.poll = 0; });
        guard.start(5000);
        link::WaitAutoSendFrame();
        return link::linkState.bytesToRead == 0;
    }

    QByteArray ReadBuf(int n = 36) const {
        return QByteArray(reinterpret_cast<const char*>(link::frameBuffers.szReadBuf), n);
    }

    // With a reply limit of 0.2 s, the first request goes unanswered and its exchange
    // times out; every later one gets a data reply with GF 222, delayMs after it came.
    void FirstRequestTimesOut(Line line, int delayMs = 0) {
        ShortTimes(0.2);
        Open(line);
        sensor->script = [this, delayMs](const QByteArray&) {
            return sensor->requests.size() == 1
                       ? ScriptedSensor::Answer{}
                       : ScriptedSensor::Answer{DataReply(222), {}, delayMs, 0};
        };
        RequestDataFrame();
    }

    PipeOpener opener;
    std::unique_ptr<ScriptedSensor> sensor;
};

// --- The same upload however the replies are cut ------------------------------------

struct Cutting {
    const char* name;
    Line line;
    int kind; // 0 whole, 1 pieces of 20 and 16, 2 byte by byte, 3 random pieces
};

void PrintTo(const Cutting& c, std::ostream* os) {
    *os << c.name;
}

class SameResultWhateverTheCut : public DeliveryTest,
                                 public ::testing::WithParamInterface<Cutting> {};

TEST_P(SameResultWhateverTheCut, UploadGivesTheSameSet) {
    const Cutting cut = GetParam();
    Open(cut.line);
    std::mt19937 random(20240611u);
    sensor->script = [&](const QByteArray& request) {
        ScriptedSensor::Answer a;
        const uint16_t order = Word(request, 1);
        if (order == link::ORD_GETPARA) {
            a.bytes =
                Frame({0x00AA, 3, 512, 1, 64, 0, 10, 100, 3, 1, 0, 0, 0, 1000, 0, 800, 10, 90});
        } else if (order == link::ORD_GETVEC) {
            const uint16_t row = Word(request, 2);
            a.bytes = Frame({0x00AA, 4, row, static_cast<uint16_t>(100 + row), 5,
                             static_cast<uint16_t>(700 + row), 20});
        }
        switch (cut.kind) {
        case 1:
            a.pieces = {20, 16};
            break;
        case 2:
            a.pieces = QList<int>(36, 1);
            break;
        case 3:
            for (int left = 36; left > 0;) {
                const int size = std::min(left, 1 + static_cast<int>(random() % 13));
                a.pieces << size;
                left -= size;
            }
            break;
        default:
            break;
        }
        a.gapMs = cut.kind == 0 ? 0 : 1;
        return a;
    };

    link::GetPara();

    EXPECT_EQ(link::transfer.comecho, 1);
    EXPECT_EQ(panels.Count("ShowReceivedSet"), 1);
    EXPECT_FALSE(panels.calls.contains("ShowStatus:TIMEOUT"));
    const params::SensorParameters& p = params::sensorParameters;
    EXPECT_EQ(p.power, 512);
    EXPECT_EQ(p.maxno, 3);
    EXPECT_EQ(p.anaoutend, 1000);
    EXPECT_EQ(p.sttrsh, 800);
    EXPECT_EQ(p.profilend, 90);
    for (int row = 0; row < 31; ++row) {
        EXPECT_EQ(p.cttDouble[row][0], 100 + row) << row;
        EXPECT_EQ(p.cttDouble[row][2], 700 + row) << row;
    }
    EXPECT_EQ(sensor->requests.size(), 32);
}

INSTANTIATE_TEST_SUITE_P(Delivery, SameResultWhateverTheCut,
                         ::testing::Values(Cutting{"SerialWhole", Line::Serial, 0},
                                           Cutting{"SerialPieces", Line::Serial, 1},
                                           Cutting{"SerialBytewise", Line::Serial, 2},
                                           Cutting{"SerialRandom", Line::Serial, 3},
                                           Cutting{"TcpWhole", Line::Tcp, 0},
                                           Cutting{"TcpPieces", Line::Tcp, 1},
                                           Cutting{"TcpBytewise", Line::Tcp, 2},
                                           Cutting{"TcpRandom", Line::Tcp, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DeliveryTest, TeachRowReplyForARowOutsideTheTableFailsTheUpload) {
    Open(Line::Tcp);
    sensor->script = [](const QByteArray& request) {
        ScriptedSensor::Answer a;
        if (Word(request, 1) == link::ORD_GETPARA) {
            a.bytes = Frame({0x00AA, 3, 500, 0, 16, 0});
        } else {
            const uint16_t row = Word(request, 2);
            a.bytes =
                Frame({0x00AA, 4, static_cast<uint16_t>(row == 2 ? 40 : row), 11, 22, 33, 44});
        }
        return a;
    };
    link::GetPara();
    EXPECT_EQ(sensor->RequestOrders(), (QList<int>{link::ORD_GETPARA, link::ORD_GETVEC,
                                                   link::ORD_GETVEC, link::ORD_GETVEC}));
    EXPECT_EQ(link::transfer.comecho, 0);
    EXPECT_EQ(panels.Statuses(), QStringList{"TIMEOUT"});
    EXPECT_EQ(panels.Count("ShowReceivedSet"), 0);
    // The rows that came are kept; the reply for row 40 wrote nothing.
    EXPECT_EQ(params::sensorParameters.cttDouble[1][3], 44.0);
    EXPECT_EQ(params::sensorParameters.cttDouble[2][0], 0.0);
}

// --- Pieces and extra bytes ----------------------------------------------------------

TEST_F(DeliveryTest, TcpReplyInTwoPiecesIsAssembledAtOffsetsZeroAndTwenty) {
    Open(Line::Tcp);
    const QByteArray reply = DataReply(1234);
    sensor->script = [&](const QByteArray&) {
        return ScriptedSensor::Answer{reply, {20, 16}, 0, 5};
    };
    RequestDataFrame();
    EXPECT_EQ(link::linkState.bytesToRead, 0);
    EXPECT_EQ(ReadBuf(), reply);
    // The last read took the second piece alone, at offset 20.
    EXPECT_EQ(link::linkState.bytesRead, 16);
}

TEST_F(DeliveryTest, SerialReplyOfFortyBytesFailsTheLiveLoop) {
    Open(Line::Serial);
    sensor->script = [](const QByteArray&) {
        return ScriptedSensor::Answer{DataReply(500) + QByteArray(4, '\x55'), {}, 0, 0};
    };
    link::GetData();
    EXPECT_EQ(link::linkState.dataSize, 40);
    EXPECT_EQ(link::linkState.bytesToRead, -4);
    EXPECT_EQ(panels.Count("SetPanelData"), 0);
    EXPECT_TRUE(panels.calls.contains("ShowStatus:TIMEOUT"));
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_EQ(sensor->requests.size(), 1);
}

TEST_F(DeliveryTest, TcpExtraBytesAfterAReplyDoNotShiftTheNextReply) {
    Open(Line::Tcp);
    uint16_t gf = 100;
    sensor->script = [&](const QByteArray&) {
        gf += 100;
        return ScriptedSensor::Answer{DataReply(gf) + QByteArray(4, '\x77'), {}, 0, 0};
    };
    panels.onPanelData = [&] {
        if (panels.Count("SetPanelData") == 3) {
            link::transfer.poll = 0;
        }
    };
    link::GetData();
    EXPECT_EQ(panels.Count("SetPanelData"), 3);
    EXPECT_FALSE(panels.calls.contains("ShowStatus:TIMEOUT"));
    EXPECT_EQ(params::measuredData.dataGf, 400);
    EXPECT_EQ(params::measuredData.dataChDir, 2000);
}

TEST_F(DeliveryTest, TcpDataWhileNothingIsExpectedIsDropped) {
    Open(Line::Tcp);
    sensor->script = [](const QByteArray&) {
        return ScriptedSensor::Answer{DataReply(321), {}, 0, 0};
    };
    RequestDataFrame();
    ASSERT_EQ(link::linkState.bytesToRead, 0);
    const QByteArray reply = ReadBuf();

    sensor->Send(QByteArray::fromHex("DEADBEEFDEADBEEF"));
    ui::Pause(0.05);
    EXPECT_EQ(ReadBuf(), reply);
    EXPECT_EQ(link::linkState.conversation->BytesWaiting(), 0);

    RequestDataFrame();
    EXPECT_EQ(link::linkState.bytesToRead, 0);
    EXPECT_EQ(ReadBuf(), reply);
}

// --- Late replies --------------------------------------------------------------------

// The late reply is sent by the test itself once the exchange has timed out, so no margin
// between the limit and the reply can be eaten by a slow machine.
TEST_F(DeliveryTest, SerialLateReplyIsATimeoutAndIsFlushedBeforeTheNextExchange) {
    FirstRequestTimesOut(Line::Serial);
    EXPECT_NE(link::linkState.bytesToRead, 0);
    sensor->Send(DataReply(111));
    ASSERT_TRUE(ui::WaitUntil([] { return link::SerialBytesWaiting() == 36; }, 10.0));
    RequestDataFrame();
    EXPECT_EQ(link::linkState.bytesToRead, 0);
    EXPECT_EQ(Word(ReadBuf(), 7), 222);
}

TEST_F(DeliveryTest, TcpLateReplyFillsTheBufferButTheNextExchangeWaitsAfresh) {
    FirstRequestTimesOut(Line::Tcp);
    EXPECT_EQ(link::linkState.bytesToRead, 36);
    sensor->Send(DataReply(111));
    // Still expected when it came, so the late reply goes into the buffer.
    ASSERT_TRUE(ui::WaitUntil([] { return link::linkState.bytesToRead == 0; }, 10.0));
    EXPECT_EQ(Word(ReadBuf(), 7), 111);
    RequestDataFrame();
    EXPECT_EQ(link::linkState.bytesToRead, 0);
    EXPECT_EQ(Word(ReadBuf(), 7), 222);
}

// The reply to a request that timed out comes just after the limit, while the program
// moves on. Taken after the next request, it would pass for that request's reply (a wrong
// value shown); the next request waits until the line has been quiet instead, and the
// late reply is emptied out with the queue.
TEST_F(DeliveryTest, SerialReplyLaterThanTheLimitIsNotTakenForTheNextOne) {
    FirstRequestTimesOut(Line::Serial, 30);
    ASSERT_NE(link::linkState.bytesToRead, 0);
    sensor->SendLater(DataReply(111), 5);
    RequestDataFrame();
    EXPECT_EQ(link::linkState.bytesToRead, 0);
    EXPECT_EQ(Word(ReadBuf(), 7), 222);
    EXPECT_EQ(sensor->requests.size(), 2);
}

// The reply to a request that timed out comes far later, just as the next request is
// answered: the sensor answers in order, so the next request's reply follows right behind
// the late one. The late frame is whole, but it is not that request's reply: the exchange
// fails instead of showing its old value, and the one after it reads the sensor afresh.
TEST_F(DeliveryTest, SerialReplyFollowedByTheNextOneAfterATimeoutIsNotTaken) {
    FirstRequestTimesOut(Line::Serial);
    ASSERT_NE(link::linkState.bytesToRead, 0);
    sensor->script = [this](const QByteArray&) {
        if (sensor->requests.size() == 2) {
            sensor->Send(DataReply(111)); // owed to the first request
            sensor->SendLater(DataReply(222), 2);
            return ScriptedSensor::Answer{};
        }
        return ScriptedSensor::Answer{DataReply(222), {}, 0, 0};
    };
    RequestDataFrame();
    EXPECT_NE(link::linkState.bytesToRead, 0) << "the late reply passed for this request's";
    RequestDataFrame();
    EXPECT_EQ(link::linkState.bytesToRead, 0);
    EXPECT_EQ(Word(ReadBuf(), 7), 222);
    EXPECT_EQ(sensor->requests.size(), 3);
}

// A sensor that never falls silent cannot hold the next request: it goes out after the
// wait's bound.
TEST_F(DeliveryTest, SerialLineThatNeverFallsQuietStillTakesTheNextRequest) {
    FirstRequestTimesOut(Line::Serial);
    ASSERT_NE(link::linkState.bytesToRead, 0);
    QTimer babble;
    QObject::connect(&babble, &QTimer::timeout, [&] { sensor->Send(QByteArray(1, '\x42')); });
    babble.start(5);
    RequestDataFrame();
    babble.stop();
    EXPECT_EQ(sensor->requests.size(), 2);
}

// --- Automatic sending ---------------------------------------------------------------

// The stream of automatic sending as a line delivers it: frames together, a frame split
// over two deliveries with a pause between, noise between frames, a frame whose word 0 is
// not ECHO_HEAD. Every whole data frame comes out once, in order, on both lines.
class AutoSendStream : public DeliveryTest, public ::testing::WithParamInterface<Line> {};

TEST_P(AutoSendStream, EveryWholeFrameComesOutOnceInOrder) {
    Open(GetParam());
    link::transfer.poll = 1;
    link::StartAutoSend();
    ASSERT_TRUE(ui::WaitUntil([&] { return sensor->requests.size() == 1; }, 5.0));
    EXPECT_EQ(Word(sensor->requests[0], 1), link::ORD_AUTOSEND);
    EXPECT_EQ(Word(sensor->requests[0], 2), 1);

    QByteArray notAFrame = DataReply(99);
    notAFrame[1] = 0x55;
    const QByteArray third = DataReply(30);
    sensor->Send(DataReply(10) + DataReply(20) + third.left(11));
    sensor->SendLater(third.mid(11) + QByteArray("\x12\x00\x34", 3) + DataReply(40) + notAFrame +
                          DataReply(50),
                      30);
    std::vector<uint16_t> got;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(NextAutoSendFrame()) << "frame " << i;
        got.push_back(Word(ReadBuf(), 7));
    }
    EXPECT_EQ(got, (std::vector<uint16_t>{10, 20, 30, 40, 50}));
    EXPECT_EQ(link::linkState.autoSendReader.BytesSkipped(), 3u);
    EXPECT_EQ(link::linkState.autoSendReader.FramesDropped(), 1u);
    EXPECT_EQ(link::AutoSendFramesWaiting(), 0);
}

TEST_P(AutoSendStream, FramesArrivingWhileTheLoopIsBusyAreKept) {
    Open(GetParam());
    link::transfer.poll = 1;
    link::StartAutoSend();
    // More than a serial input queue holds, delivered while nobody waits for a frame.
    QByteArray many;
    for (uint16_t i = 0; i < 60; ++i) {
        many += DataReply(i);
    }
    sensor->Send(many);
    ui::Pause(0.05);
    for (uint16_t i = 0; i < 60; ++i) {
        ASSERT_TRUE(NextAutoSendFrame()) << "frame " << i;
        ASSERT_EQ(Word(ReadBuf(), 7), i);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, AutoSendStream, ::testing::Values(Line::Serial, Line::Tcp),
                         [](const ::testing::TestParamInfo<Line>& line) {
                             return std::string(line.param == Line::Tcp ? "Tcp" : "Serial");
                         });

TEST_F(DeliveryTest, ARequestAfterAutomaticSendingGetsItsReplyAgain) {
    Open(Line::Tcp);
    link::transfer.poll = 1;
    link::StartAutoSend();
    sensor->Send(DataReply(10));
    ASSERT_TRUE(NextAutoSendFrame());
    link::StopAutoSend();
    EXPECT_FALSE(link::linkState.autoSending);
    sensor->script = [](const QByteArray&) {
        ScriptedSensor::Answer answer;
        answer.bytes = DataReply(77);
        return answer;
    };
    RequestDataFrame();
    ASSERT_EQ(link::linkState.bytesToRead, 0);
    EXPECT_EQ(Word(ReadBuf(), 7), 77);
}

TEST_F(DeliveryTest, AutoSendWaitEndsWhenStoppedOrWhenTheLineIsLost) {
    Open(Line::Tcp);
    link::transfer.poll = 1;
    QTimer::singleShot(10, [] { link::transfer.poll = 0; });
    link::WaitAutoSendFrame();
    EXPECT_NE(link::linkState.bytesToRead, 0);
    EXPECT_FALSE(panels.calls.contains("ShowStatus:TIMEOUT"));

    link::transfer.poll = 1;
    QTimer::singleShot(10, sensor.get(), [this] { sensor->Vanish(); });
    link::WaitAutoSendFrame();
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_TRUE(panels.calls.contains("ShowStatus:TIMEOUT"));
}

} // namespace
