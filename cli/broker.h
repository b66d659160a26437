#pragma once

// The connection to the MQTT broker, on libmosquitto, kept in the background: Start
// begins it and returns at once; a broker that cannot be reached, refuses or goes away is
// tried again after 1, 2, 4 ... at most 30 s, for as long as the run lasts. Every
// connection is a fresh client session with its own network thread; the thread is ended
// by this class (never left to reconnect on its own), so Stop returns within a bound
// whatever the broker does. What the connection reports (connected, lost, a message
// acknowledged) is handed to the thread of the event loop, so the rest of pelko-cli never
// sees another thread.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace cli {

struct BrokerOptions {
    QString host;
    int port = 1883;
    QString clientId;
    QString username;       // empty: none
    QByteArray password;    // never shown, never logged
    QString cafile;         // empty: plain TCP
    QByteArray willTopic;   // empty: no last will
    QByteArray willPayload; // retained, QoS 1
};

class Broker : public QObject {
public:
    Broker();
    ~Broker() override;

    // Begins connecting; the connection is kept from then on until Stop.
    void Start(const BrokerOptions& options);
    bool Connected() const { return connected; }
    // An attempt to connect is under way (not a pause between attempts).
    bool Connecting() const { return attempting; }
    // Hands a QoS 1 message to the connection: its message id, or -1 with the reason
    // (also while not connected: nothing is kept for a later connection).
    int Publish(const QByteArray& topic, const QByteArray& payload, bool retain, QString* error);
    // Ends the connection without the last will: a connection that is up says goodbye
    // (at most goodbyeSeconds are given to it); the network thread is ended in any case.
    void Stop(double goodbyeSeconds = 1.0);
    // A topic filter to receive, asked for again at every connection (a restarted broker
    // has forgotten it). Given before Start.
    void Subscribe(const QByteArray& filter, int qos);
    // Messages taken from the broker and not handed to onMessage because the event
    // loop's thread fell too far behind (inboxLimit): dropped rather than let memory grow.
    long long MessagesDropped() const;
    // Messages refused for their size (messageLimit), before a copy was taken.
    long long MessagesTooLarge() const;
    // Messages that came from the broker, those dropped and refused included.
    long long MessagesReceived() const;
    // Bytes the messages waiting for onMessage take (topics, payloads and their keeping).
    qsizetype InboxBytes() const;

    // The largest message taken: what the plant's publishers send is far smaller.
    static constexpr qsizetype messageLimit = 64 * 1024;
    // Bytes of messages waiting for the event loop's thread at most: a few seconds' stall
    // of a hundred sensors at their fastest fits, a thread that stopped taking them does
    // not.
    static constexpr qsizetype inboxLimit = 16 * 1024 * 1024;

    // Reports, in the event loop's thread.
    std::function<void()> onConnected;
    std::function<void(const QString& reason)> onLost;       // a connection that was up
    std::function<void(const QString& reason)> onNotReached; // an attempt that failed
    // Acknowledgements that come within 20 ms of each other are handed over together,
    // each before any later report of its connection.
    std::function<void(int messageId)> onAcknowledged;
    // A message on a subscribed topic, in the order they came; those that come within
    // 20 ms of each other are handed over together, at most a thousand in one turn of the
    // event loop (the rest in the turns after it).
    // retained: kept by the broker from before the subscription, not sent just now.
    std::function<void(const QByteArray& topic, const QByteArray& payload, bool retained)>
        onMessage;

    // The pauses between attempts, seconds: the first, and the longest.
    static constexpr double firstRetry = 1.0;
    static constexpr double longestRetry = 30.0;
    // Seconds an attempt may take before it counts as failed.
    static constexpr double attemptLimit = 10.0;

private:
    static void OnConnect(mosquitto*, void* self, int code);
    static void OnDisconnect(mosquitto*, void* self, int code);
    static void OnPublish(mosquitto*, void* self, int messageId);
    static void OnLog(mosquitto*, void* self, int level, const char* text);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);
    void DeliverMessages();
    void DeliverAcknowledgements();
    // Runs what in the event loop's thread, unless the session it came from has ended.
    void Post(int session, std::function<void()> what);

    void Attempt();
    void Failed(const QString& reason);
    // Ends the network thread of the session, after at most goodbyeSeconds for its
    // connection to close.
    void EndSession(double goodbyeSeconds = 0.5);
    QString Where() const;
    QString LibraryError();

    BrokerOptions options;
    mosquitto* client = nullptr;
    bool threadRunning = false;
    bool connected = false;
    bool attempting = false;
    bool stopped = true;
    bool closing = false; // the session is ending: its reports are dropped
    double retry = firstRetry;
    QTimer retryTimer;
    QTimer attemptTimer;
    // The session the network thread serves; callbacks of an ended one are dropped.
    std::atomic<int> session{0};
    // The session whose connection the network thread saw end.
    std::atomic<int> goodbyeSeen{-1};
    // The client library's last error (a TLS certificate refused, ...), written by the
    // network thread.
    std::mutex errorMutex;
    QString lastLibraryError;
    // Fixed before Start, read by the network thread at each connection.
    std::vector<std::pair<QByteArray, int>> subscriptions;
    // Messages from the network thread waiting for the event loop's thread.
    struct Received {
        QByteArray topic;
        QByteArray payload;
        bool retained = false;
    };
    mutable std::mutex inboxMutex;
    std::vector<Received> inbox;
    qsizetype inboxBytes = 0; // of inbox and of delivering, as far as not yet handed over
    bool deliveryDue = false; // a delivery of the inbox is on its way
    long long dropped = 0;
    long long tooLarge = 0;
    long long received = 0;
    // The batch being handed to onMessage, in the event loop's thread.
    std::vector<Received> delivering;
    size_t deliveredUpTo = 0;
    // Acknowledged message ids with their session, waiting for the event loop's thread.
    std::mutex acknowledgedMutex;
    std::vector<std::pair<int, int>> acknowledged;
    bool acknowledgementsDue = false;
    QTimer acknowledgementTimer;
};

} // namespace cli
