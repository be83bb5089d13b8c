#pragma once

#include "Ports/InstanceChannel.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The request line between copies over a local socket named after the data folder: in $XDG_RUNTIME_DIR
// (private to the user), or, without one or when that path would not fit a socket address, an abstract
// socket named after the user and the folder. Requests are one line ("open-panel" or "quit") answered with
// "ok"; a peer running as another user is refused on either side. A request also tries the socket that
// older builds listened on in the data folder itself, so a newer build can still ask one to quit. Plain
// Unix sockets watched by the Qt loop (Qt's network module, with its proxy and Kerberos libraries, is not
// loaded for one request line). Main loop thread; the Qt application must exist.
class LocalSocketInstanceChannel final : public InstanceChannel {
public:
    static constexpr int kTimeoutMs = 1000;
    // sun_path holds 108 bytes, the terminating zero included.
    static constexpr std::size_t kMaxPathBytes = 107;

    struct Address {
        std::string name; // a file path, or the abstract name without its leading zero byte
        bool abstract = false;
        bool operator==(const Address&) const = default;
    };

    LocalSocketInstanceChannel();
    ~LocalSocketInstanceChannel() override;

    bool listen(const std::filesystem::path& directory, Handler handler) override;
    bool send(const std::filesystem::path& directory, InstanceRequest request) override;
    std::string lastError() const override { return m_lastError; }

    // Where the owner of `directory` listens, for this `runtimeDirectory` ($XDG_RUNTIME_DIR) and `uid`.
    static Address address(const std::filesystem::path& directory, const char* runtimeDirectory, unsigned uid);
    // Where a request for `directory` is sent, in order: the address above, then older builds' socket
    // file in the folder when its path fits.
    static std::vector<Address> sendAddresses(const std::filesystem::path& directory, const char* runtimeDirectory,
                                              unsigned uid);

    struct Listener; // the listening socket and the connections it accepted (opaque)

private:
    bool sendTo(const Address& address, InstanceRequest request);

    std::unique_ptr<Listener> m_listener;
    Handler m_handler;
    std::string m_lastError;
};

} // namespace qelvane
