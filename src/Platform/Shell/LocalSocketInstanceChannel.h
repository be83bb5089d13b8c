#pragma once

#include "App/Instance/InstanceChannel.h"

#include <memory>

class QLocalServer;

namespace qelvane {

// The request line between copies over a local socket ".qelvane.socket" in the data folder (itself private
// to the user). Requests are one line ("open-panel" or "quit") answered with "ok"; a peer running as
// another user is refused. Main loop thread; the Qt application must exist.
class LocalSocketInstanceChannel final : public InstanceChannel {
public:
    static constexpr int kTimeoutMs = 1000;

    LocalSocketInstanceChannel();
    ~LocalSocketInstanceChannel() override;

    bool listen(const std::filesystem::path& directory, Handler handler) override;
    bool send(const std::filesystem::path& directory, InstanceRequest request) override;

    static std::filesystem::path socketPath(const std::filesystem::path& directory);

private:
    void serveNext();

    std::unique_ptr<QLocalServer> m_server;
    Handler m_handler;
};

} // namespace qelvane
