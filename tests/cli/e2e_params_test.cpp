// pelko-cli end to end against the simulated sensor over TCP and a pseudo-terminal: the
// identification, the parameter transfers with the program's parameter file, and the
// profile. What the sensor was asked comes from its frame log, what it holds from its
// memory.

#include "link/frame.h"
#include "params/conversions.h"
#include "params/paramfile.h"
#include "tests/cli/clifixture.h"

#include <QFile>

namespace {

// Each test sets the simulated sensor's memory or writes a parameter file, runs the command, then
// compares the output or file, the exit code and the logged orders with what is expected. The
// helpers below move a whole parameter block into and out of the sensor's RAM, so one comparison
// covers the parameters and the teach table together. Expected orders are built as lineCheck
// followed by upload or download, and list equality makes an extra, missing or misplaced request
// fail. Since the log keeps growing, a test with several runs clears it in between.
QList<int> Repeat(int value, int times) {
    return QList<int>(times, value);
}

// One order fetches the 16 parameters, then one order per teach row, rows 0 to 30, so a transfer
// is 32 requests.
const QList<int> upload = QList<int>{link::ORD_GETPARA} + Repeat(link::ORD_GETVEC, 31);
const QList<int> download = QList<int>{link::ORD_SENDPARA} + Repeat(link::ORD_SENDVEC, 31);

// The sensor's RAM as a parameter block: parameters, then the teach table row by row.
params::ParaBlock RamBlock(const sim::Sensor& sensor) {
    // Zeroed first, because the tests compare whole blocks and no word may be left undefined.
    params::ParaBlock block{};
    const auto& ram = sensor.Model().ram;
    std::copy(ram.para.begin(), ram.para.end(), block.begin());
    // The teach table starts at word 16, four words to a row: row r, column c lies at 16 + 4 * r +
    // c.
    std::copy(ram.teach.begin(), ram.teach.end(), block.begin() + 16);
    return block;
}

// A set unlike the sensor's factory set, in a given evaluation mode.
params::ParaBlock SampleBlock(uint16_t evalmode) {
    params::ParaBlock block{};
    for (int i = 0; i < params::anzpara; ++i) {
        // Neighbouring words differ by 7, so a shifted or swapped word shows: word 0 is 3, word 1
        // is 10, word 16 is 115.
        block[i] = static_cast<uint16_t>(7 * i + 3);
    }
    // Replaces the 24 that the formula puts here (7 * 3 + 3) by the mode asked for.
    block[3] = evalmode;
    block[6] = 12; // maxno
    // Row 30, column 3, at word 139: the largest 16-bit value, which would expose a signed or
    // narrowed conversion on the way.
    block[16 + 4 * 30 + 3] = 65535;
    return block;
}

// The inverse of RamBlock: 16 words go to the parameters and all the rest to the teach table,
// which must have room for them.
void SetRam(sim::Sensor& sensor, const params::ParaBlock& block) {
    auto& ram = sensor.Model().ram;
    std::copy(block.begin(), block.begin() + 16, ram.para.begin());
    std::copy(block.begin() + 16, block.end(), ram.teach.begin());
}

TEST_P(CliLineTest, IdPrintsTheIdentificationAfterStoppingAutomaticSending) {
    const CliResult r = Run(Line(GetParam()) + QStringList{"id"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "PELKO GS-100 V4.7 SIM\n");
    EXPECT_EQ(r.err, "");
    // Equal to the line check alone: the command sends no order of its own to get the
    // identification.
    EXPECT_EQ(Orders(), lineCheck);
    // The size is given because a plain "\0\0" literal would end at its first zero byte and
    // compare as empty. With an empty log, value(0) yields an empty array and the check fails
    // cleanly.
    EXPECT_EQ(sensor->Log().Requests().value(0).mid(4, 2), QByteArray("\0\0", 2)); // stop
}

TEST_P(CliLineTest, GetParamsPrintsTheSensorsSetAsAParameterFile) {
    for (uint16_t evalmode : {0, 1}) {
        SetRam(*sensor, SampleBlock(evalmode));
        // Drops the orders of the previous mode's run, so that Orders() covers one run.
        sensor->Log().Clear();
        const CliResult r = Run(Line(GetParam()) + QStringList{"get-params"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, params::FormatParaFile(RamBlock(*sensor).data())) << evalmode;
        EXPECT_EQ(Orders(), lineCheck + upload);
    }
}

TEST_P(CliLineTest, GetParamsWithEepromReloadsTheRamFirst) {
    const params::ParaBlock stored = SampleBlock(1);
    auto& memory = sensor->Model();
    // Only the EEPROM gets the sample. The RAM keeps its other contents, so the file can match
    // only if the reload comes before the first read.
    std::copy(stored.begin(), stored.begin() + 16, memory.eeprom.para.begin());
    std::copy(stored.begin() + 16, stored.end(), memory.eeprom.teach.begin());
    const QString file = dir.filePath("Parameter.ini");

    const CliResult r = Run(Line(GetParam()) + QStringList{"get-params", file, "--eeprom"});

    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Orders(), lineCheck + QList<int>{link::ORD_LOADEEPROM} + upload);
    const params::ParaFileRead read = params::ReadParaFile(file);
    ASSERT_TRUE(read.ok) << read.reason.toStdString();
    EXPECT_EQ(read.words, stored);
}

TEST_P(CliLineTest, SendParamsPutsTheFileIntoRamAndWithEepromIntoTheEeprom) {
    const params::ParaBlock block = SampleBlock(0);
    const QString file = dir.filePath("set.ini");
    ASSERT_TRUE(params::WriteParaFile(file, block.data()).ok);

    CliResult r = Run(Line(GetParam()) + QStringList{"send-params", file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Joined, so that one check demands silence on both outputs.
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(Orders(), lineCheck + download);
    EXPECT_EQ(RamBlock(*sensor), block);
    // Word 0 of the sample is 3. This holds only while the sensor's initial EEPROM has another
    // value there, and it shows that a plain send leaves the EEPROM alone.
    EXPECT_NE(sensor->Model().eeprom.para[0], block[0]);

    sensor->Log().Clear();
    r = Run(Line(GetParam()) + QStringList{"send-params", "--eeprom", file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The save order comes after the last row; sent earlier, it would store a RAM that is only
    // partly replaced.
    EXPECT_EQ(Orders(), lineCheck + download + QList<int>{link::ORD_SAVEEEPROM});
    EXPECT_EQ(sensor->Model().eeprom.para[0], block[0]);
    EXPECT_EQ(sensor->Model().eeprom.teach[4 * 30 + 3], 65535);
}

TEST_P(CliLineTest, ProfilePrintsThePointsAndWhatBlockNineReports) {
    sim::Profile profile;
    for (int i = 0; i < sim::PROFILE_POINTS; ++i) {
        profile.points[i] = static_cast<uint16_t>(500 + i);
    }
    profile.max = 649;
    profile.min = 500;
    profile.count = 150;
    // Pinned values make the printed figures predictable: points run from 500 to 649 and print as
    // tenths, 50.0 to 64.9, while COUNT prints undivided.
    sensor->PinProfile(profile);
    sensor->PinDataWord(sim::DATA_PP, 149);

    const CliResult r = Run(Line(GetParam()) + QStringList{"profile"});

    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 155); // 150 points, 4 figures, the empty rest after the last \n
    EXPECT_EQ(lines[0], "0\t50.0");
    EXPECT_EQ(lines[149], "149\t64.9");
    EXPECT_EQ(lines.mid(150), (QList<QByteArray>{"MAX\t64.9", "MIN\t50.0", "COUNT\t150",
                                                  "PP\t14.9", ""}));
    // Ten block requests fetch the profile; the single data frame after them supplies PP, pinned
    // above as 149 and printed as 14.9.
    EXPECT_EQ(Orders(), lineCheck + Repeat(link::ORD_GETPROFILE, 10) +
                            QList<int>{link::ORD_GETDATA});
}

// Runs every CliLineTest case twice, once for each kind of line.
INSTANTIATE_TEST_SUITE_P(Lines, CliLineTest, ::testing::Values(SimLine::Tcp, SimLine::Pty),
                         SimLineName);

// --- The parameter file between the tool and the program ------------------------------

TEST_F(CliTest, AFileTheProgramSavedIsSentWordForWord) {
    // The program's save: panel values into the variables, block layout, the file.
    params::SensorParameters vars;
    vars.power = 640;
    vars.evalmode = 1;
    vars.maxno = 3;
    // The variables hold physical values, the file holds tenths: 12.3 becomes 123, 2.5 becomes 25,
    // and 6553.5 becomes 65535, the top of the 16-bit range.
    vars.cttDouble[0][0] = 12.3;
    vars.cttDouble[0][1] = 2.5;
    vars.cttDouble[30][2] = 6553.5;
    uint16_t pp[512] = {};
    params::CopyVarsToPP(vars, pp);
    const QString file = dir.filePath("Parameter.ini");
    ASSERT_TRUE(params::WriteParaFile(file, pp).ok);

    const CliResult r = Run(Line(SimLine::Tcp) + QStringList{"send-params", file});

    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto& ram = sensor->Model().ram;
    EXPECT_EQ(ram.para[0], 640);
    EXPECT_EQ(ram.teach[0], 123);
    EXPECT_EQ(ram.teach[1], 25);
    EXPECT_EQ(ram.teach[4 * 30 + 2], 65535);
}

TEST_F(CliTest, AFileTheToolWroteLoadsIntoTheProgramsVariables) {
    params::ParaBlock block = SampleBlock(1);
    block[6] = 45; // maxno beyond the table: the program loads 31
    SetRam(*sensor, block);
    const QString file = dir.filePath("Parameter.ini");

    const CliResult r = Run(Line(SimLine::Tcp) + QStringList{"get-params", file});
    // Stops here on failure, since without the file the checks below would say nothing.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // The program's load: the words, then the variables from them.
    const params::ParaFileRead read = params::ReadParaFile(file);
    ASSERT_TRUE(read.ok) << read.reason.toStdString();
    params::SensorParameters vars;
    params::CopyFileParatoVars(read.words.data(), vars);
    EXPECT_EQ(vars.power, block[0]);
    EXPECT_EQ(vars.evalmode, 1);
    EXPECT_EQ(vars.maxno, 31);
    EXPECT_EQ(vars.profilend, block[15]);
    // Word 16 is 115, so the variable must be 11.5.
    EXPECT_DOUBLE_EQ(vars.cttDouble[0][0], block[16] / 10.0);
    EXPECT_DOUBLE_EQ(vars.cttDouble[30][3], 6553.5);
}

TEST_F(CliTest, SendParamsReadsStandardInputForADash) {
    const params::ParaBlock block = SampleBlock(0);
    // The second argument is fed to the program's standard input, so no parameter file is written
    // in this test.
    const CliResult r = Run(Line(SimLine::Tcp) + QStringList{"send-params", "-"},
                            params::FormatParaFile(block.data()));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(RamBlock(*sensor), block);
}

} // namespace
