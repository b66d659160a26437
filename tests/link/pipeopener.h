#pragma once

#include "link/inprocesstransport.h"
#include "link/opener.h"

#include <functional>
#include <memory>
#include <vector>

// Opens every line as an in-process pipe and hands the far end to the test, which puts a
// sensor (scripted or simulated) behind it. Installs itself for its lifetime.
class PipeOpener final : public link::LinkOpener {
public:
    PipeOpener() { link::SetLinkOpener(this); }
    ~PipeOpener() override { link::SetLinkOpener(nullptr); }

    // Receives the far end of each line opened.
    std::function<void(std::unique_ptr<link::InProcessEndpoint>)> attach;
    int32_t lastBaud = 0;
    QString lastHost;
    int32_t lastPort = 0;

    std::unique_ptr<link::Transport> OpenSerial(uint16_t, int32_t baud, int*) override {
        lastBaud = baud;
        return Open();
    }
    std::unique_ptr<link::Transport> ConnectTcp(const QString& host, int32_t port, int,
                                                int*) override {
        lastHost = host;
        lastPort = port;
        return Open();
    }

private:
    std::vector<std::unique_ptr<link::InProcessEndpoint>> silent;

    std::unique_ptr<link::Transport> Open() {
        auto [near, far] = link::InProcessEndpoint::MakePair();
        if (attach) {
            attach(std::move(far));
        } else {
            silent.push_back(std::move(far)); // a sensor that never answers
        }
        return std::move(near);
    }
};
