// Every order through a real TCP connection, against replies written down by hand.

#include "sim/protocol.h"

#include "tests/sim/tcpfixture.h"

#include <QTemporaryDir>

using namespace simtest;

namespace {

// power 751, pmod 0, average 4096, evalmode 1, hold 10, intlim 100, maxno 31, digitalout 1,
// trigger 0, extteach 0, anaoutbeg 0, anaoutend 1000, bias 0, sttrsh 1000, profile 10-90.
const char* PARA_HEX = "02EF 0000 1000 0001 000A 0064 001F 0001 0000 0000 0000 03E8 0000 03E8 "
                       "000A 005A";

// Fills an expected reply up to the 36 bytes of a frame: six words written out are 12 bytes, so
// Zeros(24) completes them.
QByteArray Zeros(int n) {
    return QByteArray(n, '\0');
}

// Adds nothing to TcpSensor but a suite name. Each test calls Start itself, so that it can choose
// settings such as the send rate or the EEPROM file first.
class Orders : public TcpSensor {};

TEST_F(Orders, EachOrderGetsItsReply) {
    Start();
    const QByteArray sendPara = Hex("0055 0001") + Hex(PARA_HEX);
    struct Step {
        const char* name;
        QByteArray request;
        QByteArray expected;
    };
    const QByteArray sendVec = Request(2, {3, 873, 20, 30, 0});
    const QByteArray saveEeprom = Request(6, {0x1234, 0xFFFF});
    const QByteArray calibRef = Request(30, {751, 3755, 3100, 7, 8});
    // Address, count and 13 values make 15 words; with the sync word and the order that is 17 of
    // the frame's 18, which is why the expected echo ends in Zeros(2).
    const QByteArray calibWrite =
        Request(182, {0x1700, 13, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48});
    // The steps share one sensor, so their order matters. The parameter set is sent before it is
    // read back and before ORD_GETDATA, whose numbers hold for power 751. Row 3 is written before
    // it is read. ORD_CALIBREF changes the factors behind GF and therefore comes after the
    // measurement.
    const Step steps[] = {
        {"ORD_SENDPARA echoes all 18 words", sendPara, Hex("00AA 0001") + Hex(PARA_HEX)},
        {"ORD_GETPARA returns the set", Request(3), Hex("00AA 0003") + Hex(PARA_HEX)},
        {"ORD_SENDVEC echoes the row", sendVec, Hex("00AA 0002 0003 0369 0014 001E") + Zeros(24)},
        {"ORD_GETVEC returns the row", Request(4, {3}),
         Hex("00AA 0004 0003 0369 0014 001E 0000") + Zeros(22)},
        {"ORD_GETVEC beyond the table is empty", Request(4, {31}),
         Hex("00AA 0004 001F") + Zeros(30)},
        // Reference target, power 751, no noise: CH_REF 3004, CH_DIR 3755, CH_DIF 225,
        // NORM 943, INT 1990, GF 100.0, no vector, 34 degrees, raw GF 100.0, PP 0, trigger 0.
        {"ORD_GETDATA measures", Request(5),
         Hex("00AA 0005 0BBC 0EAB 00E1 03AF 07C6 03E8 00FF 0022 03E8 0000 0000") + Zeros(10)},
        {"ORD_SAVEEEPROM echoes", saveEeprom, Hex("00AA 0006 1234 FFFF") + Zeros(28)},
        {"ORD_LOADEEPROM echoes", Request(8), Hex("00AA 0008") + Zeros(32)},
        {"ORD_GETVERSION identifies", Request(7), DefaultId()},
        {"ORD_CALIBREF echoes", calibRef, Hex("00AA 001E 02EF 0EAB 0C1C 0007 0008") + Zeros(22)},
        {"ORD_CALIBPAGE echoes", Request(180, {0x1700}), Hex("00AA 00B4 1700") + Zeros(30)},
        {"ORD_CALIBWRITE echoes", calibWrite,
         Hex("00AA 00B6 1700 000D 0000 0004 0008 000C 0010 0014 0018 001C 0020 0024 0028 002C "
             "0030") +
             Zeros(2)},
        {"ORD_BAUDRATE echoes", Request(190, {4}), Hex("00AA 00BE 0004") + Zeros(30)},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const QByteArray reply = Exchange(s.request);
        EXPECT_EQ(reply.toHex(' '), s.expected.toHex(' '));
    }
    // Index 4 stands for 115200. The rate changes only after the echo, so it is waited for.
    EXPECT_TRUE(WaitFor([this] { return sensor->BaudRate() == 115200; }));
}

TEST_F(Orders, PinnedDataWordsAreSentExactly) {
    Start();
    const uint16_t pins[] = {3004, 3755, 225, 943, 1990, 1234, 3, 34, 1000, 25, 1};
    // Pins words 2 to 12, which are all the data words of the reply; the ten bytes after them stay
    // zero. Several pins, such as GF 1234 and row 3, differ from what the untaught reference
    // target would give, so a measured value cannot pass for a pinned one.
    for (int w = 0; w < 11; ++w)
        sensor->PinDataWord(2 + w, pins[w]);
    EXPECT_EQ(Exchange(Request(5)).toHex(' '),
              (Hex("00AA 0005 0BBC 0EAB 00E1 03AF 07C6 04D2 0003 0022 03E8 0019 0001") + Zeros(10))
                  .toHex(' '));
}

TEST_F(Orders, ProfileBlocksCarryPointsAndBlockNineTheSummary) {
    Start();
    sim::Profile p;
    // Each point has a value of its own, so a block that starts at the wrong point shows up at
    // once.
    for (int i = 0; i < 150; ++i)
        p.points[size_t(i)] = uint16_t(500 + i);
    p.max = 649;
    p.min = 500;
    p.count = 150;
    sensor->PinProfile(p);
    EXPECT_EQ(Exchange(Request(9, {0})).toHex(' '),
              Hex("00AA 0009 01F4 01F5 01F6 01F7 01F8 01F9 01FA 01FB 01FC 01FD 01FE 01FF 0200 "
                  "0201 0202 0203")
                  .toHex(' '));
    // A block holds 16 points, so block 8 starts at point 128, whose value is 628 or 0x0274.
    EXPECT_EQ(Exchange(Request(9, {8})).mid(4, 4).toHex(' '), Hex("0274 0275").toHex(' '));
    // Block 9 starts at point 144 and has only six points left, 644 to 649. Then come max, min and
    // count, which is why 0289 appears twice: once as the last point and once as the maximum.
    EXPECT_EQ(
        Exchange(Request(9, {9})).toHex(' '),
        (Hex("00AA 0009 0284 0285 0286 0287 0288 0289 0289 01F4 0096") + Zeros(14)).toHex(' '));
}

TEST_F(Orders, MeasuredProfileOfTheLastPartInEXT3) {
    Start();
    sim::Conveyor c;
    c.enabled = true;
    c.partsPerSecond = 50; // a part every 20 ms, 10 ms long: 10 points over the whole part
    c.partLengthMs = 10;
    sensor->SetConveyor(c);
    Exchange(
        Request(1, {500, 0, 16, 1, 10, 100, 1, 1, sim::TRIG_EXT3, 0, 0, 1000, 0, 1000, 0, 100}));
    // The index stays negative until a part has passed completely; before that there is no profile
    // to fetch.
    ASSERT_TRUE(WaitFor([this] { return sensor->Model().LastPartIndex(sensor->NowMs()) >= 0; }));
    const QByteArray block9 = Exchange(Request(9, {9}));
    // In block 9 the points take words 2 to 7, so max, min and count are words 8, 9 and 10.
    EXPECT_EQ(Word(block9, 10), 10);             // count
    EXPECT_GE(Word(block9, 8), Word(block9, 9)); // max >= min
    EXPECT_NEAR(Word(block9, 8), 1000, 20);      // the reference part, GF about 100.0
    const QByteArray block0 = Exchange(Request(9, {0}));
    // The block has room for 16 points but the part gave 10, so words 12 to 17 must be zero.
    for (int j = 0; j < 16; ++j) {
        if (j < 10) {
            EXPECT_LE(Word(block0, 2 + j), Word(block9, 8)) << j;
            EXPECT_GE(Word(block0, 2 + j), Word(block9, 9)) << j;
        } else {
            EXPECT_EQ(Word(block0, 2 + j), 0) << j; // beyond the count
        }
    }
}

TEST_F(Orders, FullIdentificationWithoutZeroByte) {
    sim::SensorSettings s = Quiet();
    s.identification = "PELKO GS-100 V4.7 SERIAL 0123456789X"; // 36 characters
    Start(s);
    // The identification is the whole frame and starts at byte 0, with no 00 AA and order in
    // front. At 36 characters it leaves no room for a terminating zero either.
    EXPECT_EQ(Exchange(Request(7)), QByteArray("PELKO GS-100 V4.7 SERIAL 0123456789X"));
}

TEST_F(Orders, UnknownOrderAndAutoSendGetNoReply) {
    Start();
    // SendAndProbe returns what came before the probe's identification, so an empty result means
    // the order itself drew no reply.
    EXPECT_EQ(SendAndProbe(Request(77)), QByteArray());
    EXPECT_EQ(SendAndProbe(Request(50, {0})), QByteArray());
    // An unknown order is not taken for a request at all: the framing skips it.
    EXPECT_EQ(sensor->Log().RequestOrders(), (QList<int>{7, 50, 7}));
    const auto ignored = sensor->Log().EntriesOf(sim::LogDirection::Ignored);
    // first() must not be called on an empty list, so this check has to end the test.
    ASSERT_FALSE(ignored.isEmpty());
    EXPECT_EQ(ignored.first().bytes.left(4).toHex(), QByteArray("0055004d"));
}

// The program's reference calibration bisects the power toward a brighter channel of
// 3750; on the gloss-100 reference (5 x power) it must meet these numbers exactly.
TEST_F(Orders, PowerSearchOnTheReferenceEndsAt751) {
    Start();
    int power = 512;
    int step = 512;
    QList<int> powers, readings;
    for (int i = 0; i < 10; ++i) {
        const QByteArray para = Request(
            1, {uint16_t(power), 0, 4096, 1, 10, 100, 1, 1, 0, 0, 0, 1000, 0, 1000, 10, 90});
        // Compared from byte 2 on, because the sync word is 00 55 in the request and 00 AA in the
        // echo.
        ASSERT_EQ(Exchange(para).mid(2), para.mid(2));
        const QByteArray data = Exchange(Request(5));
        const int brighter = std::max(Word(data, 2), Word(data, 3));
        powers << power;
        readings << brighter;
        // Power 512 reads 2560, so half the step is added: 768. That reads 3840, so 128 is taken
        // off: 640. A reading of exactly 3750 counts as not yet bright enough, which moves 750 on
        // to 751. In the last round step is 1 and its half is 0, so the power stays there.
        power = brighter > 3750 ? power - step / 2 : power + step / 2;
        // Caps the search at 1000, since a target that stayed too dark would drive the sum up to
        // 1023. It does not take effect in this run.
        power = std::min(power, 1000);
        step /= 2;
    }
    EXPECT_EQ(powers, (QList<int>{512, 768, 640, 704, 736, 752, 744, 748, 750, 751}));
    EXPECT_EQ(readings, (QList<int>{2560, 3840, 3200, 3520, 3680, 3760, 3720, 3740, 3750, 3755}));
    EXPECT_EQ(power, 751);
}

TEST_F(Orders, CalibRefMakesTheMeasuredTargetRead100) {
    Start();
    sensor->SetTarget({87.0, 10.0});
    const QByteArray before = Exchange(Request(5));
    EXPECT_EQ(Word(before, 7), 870); // factory factors: gloss 87 reads 87.0
    const uint16_t chRef = Word(before, 2), chDir = Word(before, 3);
    // The order wants the direct channel before the reference channel, the reverse of their places
    // in the data reply.
    const QByteArray calib = Request(30, {500, chDir, chRef});
    ASSERT_EQ(Exchange(calib).mid(2, 8), calib.mid(2, 8));
    // The target has not changed; it reads 100.0 instead of 87.0 because the sensor now takes
    // these channel values as its reference.
    EXPECT_EQ(Word(Exchange(Request(5)), 7), 1000);
    // A dark reference channel would divide by zero; the sensor keeps its factors.
    Exchange(Request(30, {500, chDir, 0}));
    EXPECT_EQ(Word(Exchange(Request(5)), 7), 1000);
}

TEST_F(Orders, TaughtVectorIsRecognisedAnd255BelowIntlim) {
    Start();
    // Only intlim varies between the calls, so a changed answer further down comes from the limit
    // or from the taught rows.
    auto para = [](uint16_t intlim) {
        return Request(1, {500, 0, 16, 0, 10, intlim, 2, 1, 0, 0, 0, 1000, 0, 1000, 10, 90});
    };
    Exchange(para(100));
    const QByteArray data = Exchange(Request(5));
    const uint16_t norm = Word(data, 5), intensity = Word(data, 6);
    ASSERT_EQ(Word(data, 8), 255);             // nothing taught yet
    Exchange(Request(2, {0, 100, 5, 100, 5})); // row 0 far away
    // Centred on the values just measured, so this row has to match. With row 0 out of reach, the
    // answer 1 shows that the rows were really compared.
    Exchange(Request(2, {1, norm, 25, intensity, 100}));
    EXPECT_EQ(Word(Exchange(Request(5)), 8), 1);
    // The limit is inclusive: one above the measured intensity gives 255, a limit equal to it
    // still recognises the row.
    Exchange(para(uint16_t(intensity + 1)));
    EXPECT_EQ(Word(Exchange(Request(5)), 8), 255);
    Exchange(para(intensity));
    EXPECT_EQ(Word(Exchange(Request(5)), 8), 1);
}

TEST_F(Orders, TableWrittenWithCalibWriteChangesGfUnderOcalOnly) {
    Start();
    sensor->SetTarget({87.3, 6.0});
    // The table transfer as the program runs it: four pages, then 77 frames of 13 words.
    QList<uint16_t> table;
    // Each entry is twice the factory value, so that use of this table is plain in GF; the cap
    // keeps the doubled value within 16 bits.
    for (int p = 0; p < 1001; ++p)
        table << uint16_t(2 * sim::TableEntryRaw(p) > 65535 ? 65535 : 2 * sim::TableEntryRaw(p));
    for (uint16_t page : {0x1700, 0x1800, 0x1900, 0x1A00})
        ASSERT_EQ(Word(Exchange(Request(180, {page})), 2), page);
    // 77 frames of 13 words carry exactly the 1001 entries. The last one starts at 0x1700 + 988 =
    // 0x1ADC and ends at 0x1AE8, inside the fourth page.
    for (int p = 0; p < 77; ++p) {
        QByteArray f = Request(182, {uint16_t(0x1700 + 13 * p), 13});
        // The values start at byte 8, after sync word, order, address and count, and end at byte
        // 33; the echo check below covers bytes 2 to 33.
        for (int j = 0; j < 13; ++j) {
            f[8 + 2 * j] = char(table[13 * p + j] >> 8);
            f[9 + 2 * j] = char(table[13 * p + j] & 0xFF);
        }
        ASSERT_EQ(Exchange(f).mid(2, 32), f.mid(2, 32)) << p;
    }
    // Measures under the given bias and returns GF (word 7) with raw GF (word 10), which the table
    // does not touch.
    auto gfWithBias = [this](uint16_t bias) {
        Exchange(Request(1, {500, 0, 16, 1, 10, 100, 1, 1, 0, 0, 0, 1000, bias, 1000, 10, 90}));
        const QByteArray d = Exchange(Request(5));
        return std::make_pair(Word(d, 7), Word(d, 10));
    };
    const auto off = gfWithBias(0);
    const auto ocal = gfWithBias(1);
    const auto fcal = gfWithBias(2);
    EXPECT_NEAR(off.second, 873, 1);
    EXPECT_EQ(off.first, off.second);
    EXPECT_EQ(ocal.second, off.second); // raw GF does not depend on the bias
    // Bias 1 goes through the table just written, so the doubled entries double the GF.
    EXPECT_EQ(ocal.first, 2 * ocal.second);
    EXPECT_EQ(fcal.first, fcal.second); // the factory table is still the identity
    // The written table is in the EEPROM although no ORD_SAVEEEPROM was sent; the factory table
    // beside it is unchanged.
    EXPECT_EQ(sensor->Model().eeprom.tableOther[1000], 40000);
    EXPECT_EQ(sensor->Model().eeprom.tableFactory[1000], 20000);
}

TEST_F(Orders, AutomaticSendingInContRunsUntilStopped) {
    sim::SensorSettings s = Quiet();
    s.autoSendRate = 200;
    Start(s);
    received.clear();
    socket->write(Request(50, {1}));
    ASSERT_TRUE(WaitFor([this] { return received.size() >= 3 * 36; }));
    // Looks at whole frames only; a frame still arriving at the end is left out.
    for (int i = 0; i + 36 <= received.size(); i += 36) {
        EXPECT_EQ(received.mid(i, 4).toHex(), QByteArray("00aa0032")) << i;
        EXPECT_EQ(Word(received.mid(i, 36), 7), 1000) << i;
    }
    // After the stop and a probe nothing follows: a second probe comes alone.
    SendAndProbe(Request(50, {0}));
    // The probe before this one took up any frames sent ahead of the stop. Now 36 bytes means the
    // reply to order 3 alone; a late automatic frame would add to it.
    EXPECT_EQ(SendAndProbe(Request(3)).size(), 36);
    EXPECT_FALSE(sensor->AutoSending());
}

TEST_F(Orders, AutomaticSendingInEXT1SendsOneFramePerPart) {
    Start();
    sim::Conveyor c;
    c.enabled = true;
    c.partsPerSecond = 50;
    c.partLengthMs = 5;
    sensor->SetConveyor(c);
    Exchange(
        Request(1, {500, 0, 16, 1, 10, 100, 1, 1, sim::TRIG_EXT1, 0, 0, 1000, 0, 1000, 10, 90}));
    received.clear();
    socket->write(Request(50, {1}));
    ASSERT_TRUE(WaitFor([this] { return received.size() >= 3 * 36; }));
    const auto frames = sensor->Log().EntriesOf(sim::LogDirection::Unsolicited);
    ASSERT_GE(frames.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QByteArray f = received.mid(36 * i, 36);
        EXPECT_EQ(Word(f, 1), 50);
        EXPECT_EQ(Word(f, 12), 1); // the trigger was lit for the part
        EXPECT_EQ(Word(f, 7), 1000);
        // Consecutive parts, consecutively numbered.
        EXPECT_EQ(frames[i].note, QStringLiteral("frame %1, part %2")
                                      .arg(i)
                                      .arg(frames[0].note.section(' ', -1).toInt() + i));
    }
}

TEST_F(Orders, TheSameSeedGivesTheSameFrames) {
    // Starts a fresh sensor for each run and tears it down by hand. The framework calls TearDown
    // once more at the end of the test, so it has to stand being called twice.
    auto run = [this](uint64_t seed) {
        // Default settings instead of Quiet(), because the seed can only show in the frames while
        // there is noise.
        sim::SensorSettings s;
        s.seed = seed;
        Start(s);
        QList<QByteArray> frames;
        for (int i = 0; i < 5; ++i)
            frames << Exchange(Request(5));
        TearDown();
        return frames;
    };
    const auto first = run(7);
    const auto again = run(7);
    const auto other = run(8);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_NE(first[0], first[1]); // the noise is on
}

TEST_F(Orders, EepromImageSurvivesARestartThroughItsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sim::SensorSettings s = Quiet();
    s.eepromPath = dir.filePath("eeprom.txt");
    Start(s);
    const QByteArray para =
        Request(1, {777, 0, 16, 0, 10, 100, 2, 1, 0, 0, 0, 1000, 0, 1000, 10, 90});
    Exchange(para);
    Exchange(Request(2, {2, 650, 25, 1800, 100}));
    Exchange(Request(182, {0x1B00, 2, 11, 22}));
    // Divides the test: the parameters, row 2 and the two table entries sent before it must
    // survive the restart, while the baud rate and power 888 sent after it must not.
    Exchange(Request(6));
    Exchange(Request(190, {3}));
    Exchange(
        Request(1, {888, 0, 16, 0, 10, 100, 2, 1, 0, 0, 0, 1000, 0, 1000, 10, 90})); // RAM only
    TearDown();

    // The same settings name the same file, so this new sensor reads what the first one saved.
    Start(s);
    EXPECT_TRUE(sensor->EepromError().isEmpty());
    // Skips the sync word and the order, which differ between a request for order 1 and a reply to
    // order 3.
    EXPECT_EQ(Exchange(Request(3)).mid(4), para.mid(4));
    EXPECT_EQ(Exchange(Request(4, {2})).mid(4, 10).toHex(' '),
              Hex("0002 028A 0019 0708 0064").toHex(' '));
    // Address 0x1B00 is entry 0 of the factory table, just as 0x1700 is the start of the other
    // one.
    EXPECT_EQ(sensor->Model().ram.tableFactory[0], 11);
    EXPECT_EQ(sensor->Model().ram.tableFactory[1], 22);
    EXPECT_EQ(sensor->BaudRate(), 19200); // stored before the change to 57600
    TearDown();

    // A damaged image is refused whole: the sensor starts with the factory set and says so.
    QFile file(s.eepromPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The para line has three values where a full set has sixteen.
    file.write("pelko-sim-eeprom 1\npara 1 2 3\n");
    file.close();
    Start(s);
    EXPECT_FALSE(sensor->EepromError().isEmpty());
    // 500 is the factory power; 777 here would mean that the earlier set had survived.
    EXPECT_EQ(Word(Exchange(Request(3)), 2), 500);
}

// A power cycle loads the RAM from the EEPROM, and the EEPROM keeps what was saved into
// it, whether its image has a file or lives in the process only.
TEST_F(Orders, PowerCycleKeepsTheSavedEepromWithOrWithoutAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "with a file" : "in memory");
        sim::SensorSettings s = Quiet();
        if (withFile)
            s.eepromPath = dir.filePath("eeprom.txt");
        Start(s);
        Exchange(Request(1, {600, 0, 16, 0, 10, 100, 2, 1, 0, 0, 0, 1000, 0, 1000, 10, 90}));
        Exchange(Request(6));
        Exchange(Request(1, {900, 0, 16, 0, 10, 100, 2, 1, 0, 0, 0, 1000, 0, 1000, 10, 90}));
        // Makes sure that 900 was in force, so that the 600 after the power cycle can only come
        // from the EEPROM.
        ASSERT_EQ(Word(Exchange(Request(3)), 2), 900);
        sensor->PowerCycle();
        EXPECT_EQ(Word(Exchange(Request(3)), 2), 600);
        // Each pass needs its own sensor, or the second would start with the first one's state.
        TearDown();
    }
}

TEST_F(Orders, LoadEepromBringsTheStoredSetBackIntoRam) {
    Start();
    const QByteArray stored =
        Request(1, {600, 0, 16, 0, 10, 100, 2, 1, 0, 0, 0, 1000, 0, 1000, 10, 90});
    Exchange(stored);
    Exchange(Request(6));
    Exchange(Request(1, {900, 0, 16, 0, 10, 100, 2, 1, 0, 0, 0, 1000, 0, 1000, 10, 90}));
    EXPECT_EQ(Word(Exchange(Request(3)), 2), 900);
    // Loads the stored set on request, without a restart; the comparison then covers all sixteen
    // parameters, not just the power.
    Exchange(Request(8));
    EXPECT_EQ(Exchange(Request(3)).mid(4), stored.mid(4));
}

TEST_F(Orders, FramesThatAreNotRequestsAreIgnored) {
    Start();
    // 30 bytes, then silence: dropped, and the next request is answered on its own.
    socket->write(Request(5).left(30));
    // The next request must wait until the fragment has been given up. Sent sooner, it would
    // follow the 30 bytes without the silence that separates them.
    ASSERT_TRUE(WaitFor([this] {
        for (const auto& e : sensor->Log().EntriesOf(sim::LogDirection::Ignored)) {
            if (e.bytes.size() == 30)
                return true;
        }
        return false;
    }));
    // An empty array writes nothing, so only the probe goes out; the empty result shows that the
    // fragment got no answer.
    EXPECT_EQ(SendAndProbe(QByteArray()), QByteArray());
    // No sync word: nothing.
    EXPECT_EQ(SendAndProbe(Hex("0056 0005") + Zeros(32)), QByteArray());
    // Garbage in front of a request: the request is found and answered.
    const QByteArray reply = SendAndProbe(Hex("DEAD BEEF") + Request(3));
    EXPECT_EQ(reply.left(4).toHex(), QByteArray("00aa0003"));
    // One reply and no more: the four bytes in front caused none of their own.
    EXPECT_EQ(reply.size(), 36);
}

TEST_F(Orders, SecondClientWaitsUntilTheFirstHasGone) {
    Start();
    QByteArray secondReceived;
    auto second = Connect(&secondReceived);
    second->write(Request(7));
    // A full exchange on the first connection gives the sensor time to answer the second client as
    // well, so the empty buffer checked next means it was held back.
    EXPECT_EQ(SendAndProbe(Request(3)).left(4).toHex(), QByteArray("00aa0003"));
    EXPECT_TRUE(secondReceived.isEmpty());
    socket->disconnectFromHost();
    // The second client does not repeat its request; the one written while it was waiting is
    // answered once the first has left.
    EXPECT_TRUE(WaitFor([&] { return secondReceived.size() >= 36; }));
    EXPECT_EQ(secondReceived, DefaultId());
}

} // namespace
