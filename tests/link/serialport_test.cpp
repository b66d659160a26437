// The serial port itself on a real pseudo-terminal (the simulator's line): a port whose
// input queue ran full must go on hearing the sensor once the queue is emptied, however it
// was emptied; and an open port is the program's alone.

#include "link/serialtransport.h"
#include "sim/ptyline.h"
#include "sim/sensor.h"
#include "ui/eventwait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

// While the program has the port, no other program opens it (the system refuses every
// open but root's), so two programs never take each other's replies; closed, it is free
// again. The device is asked through a descriptor opened before the port was, the one
// way an ordinary user still reaches a locked device.
TEST(SerialPortLock, AnOpenPortIsTheProgramsAloneAndFreeOnceClosed) {
    QTemporaryDir dir;
    sim::Sensor sensor;
    sim::PtyLine pty(&sensor);
    ASSERT_TRUE(pty.Open(dir.filePath("sensor")));
    const int probe =
        ::open(QFile::encodeName(pty.DevicePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(probe, 0) << std::strerror(errno);
    const auto locked = [probe] {
        int on = -1;
        EXPECT_EQ(::ioctl(probe, TIOCGEXCL, &on), 0) << std::strerror(errno);
        return on;
    };
    EXPECT_EQ(locked(), 0);

    link::SerialTransport port;
    ASSERT_EQ(port.Open(pty.LinkPath(), 19200), 0);
    EXPECT_NE(locked(), 0);
    port.Close();
    EXPECT_EQ(locked(), 0);
    ::close(probe);
}

} // namespace
