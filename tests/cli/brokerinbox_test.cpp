// What the broker connection receives for its subscriptions, against a real mosquitto and
// a client of it that sends too much: a message larger than messageLimit is refused
// before it is copied, the messages waiting for the event loop's thread stay within
// inboxLimit bytes however long that thread is busy (the rest are dropped and counted),
// and a burst is handed over in turns, the thread's other work in between.

#include "cli/broker.h"
#include "tests/cli/brokerfixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A client of the broker on its own network thread, publishing with QoS 1.
class Publisher {
public:
    explicit Publisher(int port) {
        mosquitto_lib_init();
        client = mosquitto_new(nullptr, true, this);
        mosquitto_publish_callback_set(client, [](mosquitto*, void* self, int) {
            ++static_cast<Publisher*>(self)->acknowledged;
        });
        mosquitto_connect(client, "127.0.0.1", port, 30);
        mosquitto_loop_start(client);
    }
    ~Publisher() {
        mosquitto_disconnect(client);
        mosquitto_loop_stop(client, false);
        mosquitto_destroy(client);
        mosquitto_lib_cleanup();
    }
    void Publish(const QByteArray& topic, const QByteArray& payload, bool retain = false) {
        mosquitto_publish(client, nullptr, topic.constData(), static_cast<int>(payload.size()),
                          payload.constData(), 1, retain);
    }
    std::atomic<int> acknowledged{0};

private:
    mosquitto* client = nullptr;
};

class BrokerInboxTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        mosquitto = std::make_unique<mqtttest::MosquittoBroker>(dir.path());
        ASSERT_TRUE(mosquitto->Start()) << "mosquitto did not start";
        publisher = std::make_unique<Publisher>(mosquitto->Port());
        // Kept by the broker: it comes once the subscription stands.
        publisher->Publish("inbox/ready", "ready", true);
        broker.Subscribe("inbox/#", 1);
        broker.onMessage = [this](const QByteArray& topic, const QByteArray& payload, bool) {
            if (topic == "inbox/ready") {
                ready = true;
            } else {
                taken.push_back(payload.left(payload.indexOf(' ')).toInt());
                takenBytes += payload.size();
                if (onTaken) {
                    onTaken();
                }
            }
        };
        cli::BrokerOptions options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = mosquitto->Port();
        options.clientId = QStringLiteral("pelko-inbox-test");
        broker.Start(options);
        ASSERT_TRUE(ui::WaitUntil([this] { return ready; }, 20.0));
    }
    void TearDown() override { broker.Stop(); }

    // The event loop's thread busy with something else (it handles no event) until the
    // network thread has received `count` messages since the subscription.
    bool BusyUntilReceived(long long count) {
        const long long before = 1; // the retained one
        QElapsedTimer guard;
        guard.start();
        while (broker.MessagesReceived() < before + count) {
            if (guard.elapsed() > 60000) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // "N " and filler up to size bytes.
    static QByteArray Numbered(int n, qsizetype size) {
        QByteArray p = QByteArray::number(n) + ' ';
        return p + QByteArray(size - p.size(), 'x');
    }

    QTemporaryDir dir;
    std::unique_ptr<mqtttest::MosquittoBroker> mosquitto;
    std::unique_ptr<Publisher> publisher;
    cli::Broker broker;
    bool ready = false;
    std::vector<int> taken;
    qint64 takenBytes = 0;
    std::function<void()> onTaken;
};

TEST_F(BrokerInboxTest, EachMessageAndTheWaitingOnesAreBoundedInBytes) {
    // One message beyond the limit, then 300 of 60 kB (18 MB) while the thread is busy.
    constexpr int sent = 300;
    constexpr qsizetype size = 60 * 1000;
    publisher->Publish("inbox/big", Numbered(-1, cli::Broker::messageLimit + 1));
    for (int i = 0; i < sent; ++i) {
        publisher->Publish("inbox/data", Numbered(i, size));
    }
    ASSERT_TRUE(BusyUntilReceived(sent + 1)) << broker.MessagesReceived() << " received";
    EXPECT_EQ(broker.MessagesTooLarge(), 1);
    const long long dropped = broker.MessagesDropped();
    EXPECT_GT(dropped, 0);
    EXPECT_LE(broker.InboxBytes(), cli::Broker::inboxLimit);

    // Once the thread takes them: those kept, the first ones in order; the rest dropped.
    ASSERT_TRUE(ui::WaitUntil([&] { return taken.size() + dropped == sent; }, 20.0))
        << taken.size() << " taken, " << dropped << " dropped";
    for (size_t i = 0; i < taken.size(); ++i) {
        ASSERT_EQ(taken[i], static_cast<int>(i));
    }
    EXPECT_LE(takenBytes, cli::Broker::inboxLimit);
    EXPECT_EQ(broker.InboxBytes(), 0);

    // With the inbox taken, messages are kept again.
    publisher->Publish("inbox/data", Numbered(sent, size));
    EXPECT_TRUE(ui::WaitUntil([&] { return !taken.empty() && taken.back() == sent; }, 20.0));
    EXPECT_EQ(broker.MessagesDropped(), dropped);
}

TEST_F(BrokerInboxTest, ABurstIsHandedOverInTurns) {
    constexpr int sent = 5000;
    for (int i = 0; i < sent; ++i) {
        publisher->Publish("inbox/data", Numbered(i, 40));
    }
    ASSERT_TRUE(BusyUntilReceived(sent)) << broker.MessagesReceived() << " received";
    // Other work that comes due once the burst is being handed over.
    size_t takenWhenOtherWorkRan = 0;
    bool due = false;
    onTaken = [&] {
        if (!due) {
            due = true;
            QTimer::singleShot(0, &broker, [&] { takenWhenOtherWorkRan = taken.size(); });
        }
    };
    ASSERT_TRUE(ui::WaitUntil([&] { return taken.size() == sent; }, 20.0)) << taken.size();
    EXPECT_GT(takenWhenOtherWorkRan, 0u);
    EXPECT_LT(takenWhenOtherWorkRan, static_cast<size_t>(sent));
    EXPECT_EQ(broker.MessagesDropped(), 0);
}

} // namespace
