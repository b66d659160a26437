// Writing a request when the line does not take it: a device that refuses the bytes, one
// whose bytes never leave, one that goes away during the wait; and the codes the link
// keeps for each on a serial line and on TCP.

#include "link/com232.h"
#include "link/devicewrite.h"
#include "link/linkstate.h"
#include "link/openerrors.h"
#include "link/transactions.h"
#include "link/transport.h"
#include "tests/link/linkfixture.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QTimer>

#include <memory>

namespace {

// A device whose acceptance and draining the test decides.
class FakeDevice final : public QIODevice {
public:
    bool refuse = false;       // write() takes nothing
    bool drainsAtOnce = false; // the operating system takes the bytes as they come
    qint64 pending = 0;        // bytes handed over that have not left

    qint64 bytesToWrite() const override { return pending; }

protected:
    qint64 readData(char*, qint64) override { return 0; }
    qint64 writeData(const char*, qint64 n) override {
        if (refuse) {
            return -1;
        }
        if (!drainsAtOnce) {
            pending += n;
        }
        return n;
    }
};

TEST(WriteToDevice, ResultForEachWayTheDeviceBehaves) {
    struct Case {
        const char* what;
        bool open;
        bool refuse;
        bool goneBefore;
        int drainAfterMs;  // -1: the bytes never leave
        int goneAfterMs;   // -1: the device stays
        int expected;
    };
    const Case cases[] = {
        {"leaves at once", true, false, false, 0, -1, 10},
        {"leaves during the wait", true, false, false, 50, -1, 10},
        {"device closed", false, false, false, 0, -1, link::WRITE_NOT_OPEN},
        {"device already gone", true, false, true, 0, -1, link::WRITE_NOT_OPEN},
        {"bytes refused", true, true, false, 0, -1, link::WRITE_FAILED},
        {"bytes never leave", true, false, false, -1, -1, link::WRITE_TIMEOUT},
        {"device goes away during the wait", true, false, false, -1, 50, link::WRITE_FAILED},
    };
    const uint8_t bytes[10] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice device;
        if (c.open) {
            ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        }
        device.refuse = c.refuse;
        device.drainsAtOnce = c.drainAfterMs == 0;
        bool gone = c.goneBefore;
        if (c.drainAfterMs > 0) {
            QTimer::singleShot(c.drainAfterMs, &device, [&device] { device.pending = 0; });
        }
        if (c.goneAfterMs >= 0) {
            QTimer::singleShot(c.goneAfterMs, &device, [&gone] { gone = true; });
        }
        const int limitMs = 400;
        QElapsedTimer clock;
        clock.start();
        const int result = link::WriteToDevice(device, bytes, 10, limitMs, [&] { return gone; });
        EXPECT_EQ(result, c.expected);
        // A wait ends at its limit at the latest, however the device behaves.
        EXPECT_LT(clock.elapsed(), 10 * limitMs);
    }
}

// A line whose every write ends with the given result.
class RefusingLine final : public link::Transport {
public:
    explicit RefusingLine(int result_) : result(result_) {}
    bool IsOpen() const override { return true; }
    void Close() override {}
    int Write(const uint8_t*, int n, int) override { return result >= 0 ? n : result; }
    int BytesWaiting() const override { return 0; }
    int Read(uint8_t*, int) override { return 0; }
    void FlushInput() override {}
    void FlushOutput() override {}
    int Handle() const override { return 7; }

private:
    int result;
};

class FailedWrite : public LinkTest {};

TEST_F(FailedWrite, EachLineKeepsItsOwnCodeAndNoReplyIsTaken) {
    struct Case {
        const char* what;
        bool tcp;
        int writeResult;
        int16_t nBytesW;
    } cases[] = {
        {"serial, not open", false, link::WRITE_NOT_OPEN, link::SER_PORT_NOT_OPEN},
        {"serial, refused", false, link::WRITE_FAILED, link::SER_IO_ERROR},
        {"serial, did not leave in time", false, link::WRITE_TIMEOUT, link::SER_TIMEOUT},
        {"TCP, no conversation", true, link::WRITE_NOT_OPEN, link::TCP_NO_CONNECTION},
        {"TCP, refused", true, link::WRITE_FAILED, link::TCP_WRITE_FAILED},
        {"TCP, did not leave in time", true, link::WRITE_TIMEOUT, link::TCP_TIMEOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link::ResetLinkState();
        ShortTimes(0.1);
        auto line = std::make_shared<RefusingLine>(c.writeResult);
        link::linkState.comprotocol = c.tcp ? 1 : 0;
        (c.tcp ? link::linkState.conversation : link::linkState.comPort) = line;
        panels.calls.clear();

        link::GetDataFrame();

        EXPECT_EQ(static_cast<int16_t>(link::linkState.nBytesW), c.nBytesW);
        // Nothing came back, so the exchange is not complete and the reply is not taken.
        EXPECT_NE(link::linkState.bytesToRead, 0);
        link::linkState.conversation.reset();
        link::linkState.comPort.reset();
    }
}

} // namespace
