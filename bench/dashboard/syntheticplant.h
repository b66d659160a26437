#pragma once

// A plant of publishers without sensors, for the dashboard's benchmark: one MQTT client
// that publishes, for each of `sensors` names, a retained online status with a band and
// then frames as pelko-cli publish writes them, `rate` a second each, spread evenly over
// time. It keeps the moment each frame left, to measure how late the page hears of it.

#include <mosquitto.h>

#include <QByteArray>
#include <QDateTime>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

namespace bench {

class SyntheticPlant {
public:
    using Clock = std::chrono::steady_clock;

    SyntheticPlant(int port_, int sensors_, int rate_, int maxFrames)
        : port(port_), sensors(sensors_), rate(rate_),
          sent(static_cast<size_t>(sensors_),
               std::vector<Clock::time_point>(static_cast<size_t>(maxFrames) + 1)) {
        mosquitto_lib_init();
        client = mosquitto_new("pelko-synthetic-plant", true, nullptr);
    }
    ~SyntheticPlant() {
        Stop();
        mosquitto_disconnect(client);
        mosquitto_loop_stop(client, false);
        mosquitto_destroy(client);
        mosquitto_lib_cleanup();
    }

    static QByteArray Name(int sensor) {
        return QByteArray("s") + QByteArray::number(sensor).rightJustified(3, '0');
    }

    bool Connect() {
        if (mosquitto_connect(client, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS ||
            mosquitto_loop_start(client) != MOSQ_ERR_SUCCESS) {
            return false;
        }
        for (int s = 0; s < sensors; ++s) {
            const QByteArray status =
                R"({"state":"online","run":"bench","id":"PELKO GS-100 V4.7 SIM","line":"tcp",)"
                R"("time":"2026-12-15T14:00:00.000Z","band":{"gf":85.0,"tol":5.0}})";
            Publish("pelko/" + Name(s) + "/status", status, 1, true);
        }
        return true;
    }

    // Publishes until Stop or until every sensor has sent the frames it has room for.
    void Start() {
        running = true;
        worker = std::thread([this] { Run(); });
    }
    void Stop() {
        running = false;
        if (worker.joinable()) {
            worker.join();
        }
    }

    // The frames sent by each sensor so far (the same for all, give or take one).
    long long Frames() const { return frames.load(); }
    Clock::time_point SentAt(int sensor, long long seq) const {
        return sent[static_cast<size_t>(sensor)][static_cast<size_t>(seq)];
    }

private:
    void Publish(const QByteArray& topic, const QByteArray& payload, int qos, bool retain) {
        mosquitto_publish(client, nullptr, topic.constData(), static_cast<int>(payload.size()),
                          payload.constData(), qos, retain);
    }

    void Run() {
        std::mt19937 noise(1);
        std::normal_distribution<double> gloss(85.0, 1.2);
        const auto period = std::chrono::nanoseconds(1'000'000'000LL / rate);
        const size_t room = sent.front().size() - 1;
        auto due = Clock::now();
        for (long long seq = 1; running && static_cast<size_t>(seq) <= room; ++seq) {
            // Each sensor's frame of this period, spread evenly over the period.
            for (int s = 0; s < sensors && running; ++s) {
                std::this_thread::sleep_until(due + period * s / sensors);
                // The frame's time as a publisher writes it: the history files it by that.
                const QByteArray json =
                    R"({"run":"bench","seq":)" + QByteArray::number(seq) + R"(,"time":")" +
                    QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() +
                    R"(","ch_ref":3000,"ch_dir":3187,)"
                    R"("ch_dif":225,"norm":934,"int":1706,"gf":)" +
                    QByteArray::number(gloss(noise), 'f', 1) +
                    R"(,"pp":0.0,"vector":255,"temp":34})";
                sent[static_cast<size_t>(s)][static_cast<size_t>(seq)] = Clock::now();
                Publish("pelko/" + Name(s) + "/data", json, 0, false);
            }
            frames = seq;
            due += period;
        }
    }

    int port;
    int sensors;
    int rate;
    mosquitto* client = nullptr;
    std::vector<std::vector<Clock::time_point>> sent;
    std::atomic<bool> running{false};
    std::atomic<long long> frames{0};
    std::thread worker;
};

} // namespace bench
