// The serial port itself on a real pseudo-terminal (the simulator's line): a port whose
// input queue ran full must go on hearing the sensor once the queue is emptied, however it
// was emptied.

#include "link/serialtransport.h"
#include "sim/ptyline.h"
#include "sim/sensor.h"
#include "ui/eventwait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class Emptying { ReadAll, Flush };

void PrintTo(Emptying e, std::ostream* out) {
    *out << (e == Emptying::ReadAll ? "read" : "flushed");
}

class FullInputQueue : public ::testing::TestWithParam<Emptying> {};

TEST_P(FullInputQueue, PortStillHearsTheNextBytes) {
    QTemporaryDir dir;
    sim::Sensor sensor;
    sim::PtyLine pty(&sensor);
    pty.SetPacing(false);
    ASSERT_TRUE(pty.Open(dir.filePath("sensor")));
    link::SerialTransport port;
    ASSERT_EQ(port.Open(pty.LinkPath(), 19200), 0);

    // More than the 1024-byte queue holds: the rest waits in the system's buffer.
    sensor.InjectBytes(QByteArray(1100, 'x'));
    ASSERT_TRUE(ui::WaitUntil([&] { return port.BytesWaiting() == 1024; }, 2.0));
    ui::Pause(0.05); // the port meets the waiting rest with a full queue and stops reading
    uint8_t bytes[1024];
    if (GetParam() == Emptying::ReadAll) {
        ASSERT_EQ(port.Read(bytes, 1024), 1024);
        EXPECT_TRUE(ui::WaitUntil([&] { return port.BytesWaiting() == 76; }, 2.0));
    } else {
        port.FlushInput();
        EXPECT_EQ(port.BytesWaiting(), 0);
        sensor.InjectBytes(QByteArray(36, 'y'));
        EXPECT_TRUE(ui::WaitUntil([&] { return port.BytesWaiting() == 36; }, 2.0));
    }
}

INSTANTIATE_TEST_SUITE_P(Emptied, FullInputQueue,
                         ::testing::Values(Emptying::ReadAll, Emptying::Flush), [](const auto& p) {
                             return std::string(p.param == Emptying::ReadAll ? "ByReading"
                                                                             : "ByFlushing");
                         });

} // namespace
