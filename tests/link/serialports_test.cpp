// Serial port numbers and the device paths they stand for.

#include "program/programpaths.h"
#include "link/serialports.h"
#include "tests/qtprint.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every call may add to the same map, so the steps build on each other: two new paths take 1 and
// 2, and asking again for the first must not use up 3.
TEST(PortNumbering, NumbersAreStableAndNeverReused) {
    link::PortMap map;
    EXPECT_EQ(link::AssignPortNumber(map, "/dev/ttyS0"), 1);
    EXPECT_EQ(link::AssignPortNumber(map, "/dev/ttyUSB0"), 2);
    // A path that has a number keeps it.
    EXPECT_EQ(link::AssignPortNumber(map, "/dev/ttyS0"), 1);
    // A gap left in the file (a number the operator removed by hand) is filled first.
    map.remove(1);
    EXPECT_EQ(link::AssignPortNumber(map, "/tmp/pelko-sensor"), 1);
    // With 1 removed the map held only 2, so the new path took 1; filling the gap must not move
    // the device that already has 2.
    EXPECT_EQ(link::AssignPortNumber(map, "/dev/ttyUSB0"), 2);
    // Numbers start at 1, which leaves 0 to mean that no number was given.
    EXPECT_EQ(link::AssignPortNumber(map, ""), 0);
}

TEST(PortNumbering, OnboardPortsComeFirstThenNaturalNameOrder) {
    const QStringList found = {"/dev/ttyUSB10", "/dev/ttyS10", "/dev/ttyACM0",
                               "/dev/ttyUSB2",  "/dev/ttyS2",  "/dev/serial/by-id/usb-FTDI_A1"};
    // After the ttyS ports the whole path decides, so "serial" sorts before "ttyACM" and "ttyUSB".
    // Digits compare as a number: 2 comes before 10, where plain text order would put "10" first.
    const QStringList expected = {"/dev/ttyS2",   "/dev/ttyS10",  "/dev/serial/by-id/usb-FTDI_A1",
                                  "/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyUSB10"};
    EXPECT_EQ(link::NaturalPortOrder(found), expected);
}

TEST(PortNumbering, TypedPathsAreNormalised) {
    // Only a bare name gets "/dev/" in front; the path below, which has its own directory, keeps
    // it and loses just the outer blanks and the doubled slash.
    EXPECT_EQ(link::NormalisedDevicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(link::NormalisedDevicePath("  /tmp//pelko-sensor "), "/tmp/pelko-sensor");
    EXPECT_EQ(link::NormalisedDevicePath("   "), "");
}

class PortSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program::SetProgramPaths(dir.path());
    }
    // The paths are set for the whole process, so they are put back before dir is deleted;
    // otherwise later tests would inherit a directory that is gone.
    void TearDown() override { program::ResetProgramPaths(); }
    QTemporaryDir dir;
};

TEST_F(PortSettingsFile, DevicesAddedByPathSurviveAndKeepOtherSettings) {
    // Another part of the program keeps its own group in the same file.
    {
        // The inner scope closes the file, so its text is on disk before the first device is
        // added.
        QFile f(link::PortSettingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Other]\nkey=value\n");
    }
    const int a = link::AddSerialDevice("/tmp/pelko-sensor-a");
    const int b = link::AddSerialDevice("/tmp/pelko-sensor-b");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(link::AddSerialDevice("/tmp/pelko-sensor-a"), a);
    EXPECT_EQ(link::AddSerialDevice(""), 0);

    // A fresh read of the file gives the same numbers.
    const link::PortMap map = link::LoadPortMap(link::PortSettingsFile());
    EXPECT_EQ(map.value(a), "/tmp/pelko-sensor-a");
    EXPECT_EQ(map.value(b), "/tmp/pelko-sensor-b");
    EXPECT_EQ(link::SerialDevicePath(static_cast<uint16_t>(b)), "/tmp/pelko-sensor-b");
    QFile f(link::PortSettingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("key=value"));
}

TEST_F(PortSettingsFile, ListShowsNumberedDevicesWithPresence) {
    const QString present = dir.filePath("present-device");
    {
        // An empty ordinary file is enough to count as present.
        QFile f(present);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const int p = link::AddSerialDevice(present);
    const int gone = link::AddSerialDevice(dir.filePath("unplugged-device"));
    bool sawPresent = false;
    bool sawGone = false;
    // Entries are matched by number, so order and other entries do not matter; a device missing
    // from the list leaves its flag false and fails the test.
    for (const link::SerialPortEntry& e : link::SerialPortList()) {
        if (e.number == p) {
            sawPresent = e.present && e.path == present;
        }
        if (e.number == gone) {
            sawGone = !e.present;
        }
    }
    EXPECT_TRUE(sawPresent);
    EXPECT_TRUE(sawGone);
}

TEST_F(PortSettingsFile, UnknownNumberHasNoDevice) {
    EXPECT_EQ(link::SerialDevicePath(60000), "");
}

} // namespace
