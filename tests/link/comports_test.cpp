// Windows' port names as the port numbering keeps them: COMn asks for number n, a USB
// adapter is kept under its maker's, product's and serial number.

#include "link/comports.h"
#include "link/serialports.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

namespace {

TEST(ComPorts, PortNamesAndTheirNumbers) {
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"COM1", 1},          {"COM3", 3},      {"com12", 12},      {"\\\\.\\COM12", 12},
        {"COM65535", 65535},  {"COM65536", 0},  {"COM0", 0},        {"COM03", 0},
        {"COM", 0},           {"COM3 ", 0},     {"LPT1", 0},        {"/dev/ttyS0", 0},
        {"\\\\.\\COM", 0},    {"\\\\?\\COM3", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(link::ComPortNumber(c.name), c.number) << c.name;
    }
}

TEST(ComPorts, AUsbAdapterIsKeptUnderItsNumbersAndSerialNumber) {
    EXPECT_EQ(link::UsbAdapterKey(0x0403, 0x6001, "A10K3XYZ"), "USB\\VID_0403&PID_6001\\A10K3XYZ");
    EXPECT_EQ(link::UsbAdapterKey(0x67b, 0x23a3, " x1 "), "USB\\VID_067B&PID_23A3\\x1");
    // Without a serial number Windows itself gives the adapter a new port in every socket:
    // nothing stable to keep it under.
    EXPECT_EQ(link::UsbAdapterKey(0x0403, 0x6001, ""), "");
    EXPECT_EQ(link::UsbAdapterKey(0x0403, 0x6001, "  "), "");

    link::UsbAdapter adapter;
    ASSERT_TRUE(link::ParseUsbAdapterKey("usb\\vid_0403&pid_6001\\A10K3XYZ", &adapter));
    EXPECT_EQ(adapter.vendor, 0x0403);
    EXPECT_EQ(adapter.product, 0x6001);
    EXPECT_EQ(adapter.serial, "A10K3XYZ");
    for (const char* notAKey : {"COM3", "USB\\VID_0403&PID_6001\\", "USB\\VID_403&PID_6001\\A",
                                "USB\\VID_0403&PID_60G1\\A", "USB/VID_0403&PID_6001/A"}) {
        EXPECT_FALSE(link::ParseUsbAdapterKey(notAKey, &adapter)) << notAKey;
    }
}

TEST(ComPorts, TypedNamesAreNormalised) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"COM3", "COM3"},
        {" com3 ", "COM3"},
        {"\\\\.\\COM12", "COM12"},
        {"7", "COM7"},
        {"0", "0"},
        {"usb\\vid_0403&pid_6001\\A10K3XYZ", "USB\\VID_0403&PID_6001\\A10K3XYZ"},
        {"CNCA0", "CNCA0"},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(link::NormalisedComName(c.typed), c.kept) << c.typed;
    }
}

TEST(ComPorts, APortAsksForItsOwnNumberFirst) {
    link::PortMap map;
    EXPECT_EQ(link::AssignPortNumber(map, "COM3", 3), 3);
    EXPECT_EQ(link::AssignPortNumber(map, "COM1", 1), 1);
    // Taken already (by hand, or by a USB adapter seen on COM3 before): the lowest free.
    EXPECT_EQ(link::AssignPortNumber(map, "USB\\VID_0403&PID_6001\\A1", 3), 2);
    // A kept port keeps its number, whatever it asks for now.
    EXPECT_EQ(link::AssignPortNumber(map, "USB\\VID_0403&PID_6001\\A1", 7), 2);
    EXPECT_EQ(link::AssignPortNumber(map, "COM70000", 70000), 4);
    EXPECT_EQ(link::AssignPortNumber(map, "", 5), 0);
    EXPECT_FALSE(map.contains(5));
}

} // namespace
