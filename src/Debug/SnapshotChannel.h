#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// One end of the socket between a parallel snapshot run and one of its render processes: newline-ended
// lines both ways. Owns the descriptor. Sending never raises SIGPIPE: a peer that is gone is a false.
class SnapshotChannel {
public:
    explicit SnapshotChannel(int fd = -1) : m_fd(fd) {}
    ~SnapshotChannel();
    SnapshotChannel(SnapshotChannel&& other) noexcept;
    SnapshotChannel& operator=(SnapshotChannel&& other) noexcept;
    SnapshotChannel(const SnapshotChannel&) = delete;
    SnapshotChannel& operator=(const SnapshotChannel&) = delete;

    int fd() const { return m_fd; }
    bool open() const { return m_fd >= 0; }
    void close();

    // Tells the peer nothing more will be sent; it reads the end of the stream once it has read the rest.
    void endSending();

    // Writes all of `text`; false when the peer is gone or the write failed.
    bool send(std::string_view text);

    // The next whole line without its newline, waiting for it; absent at the end of the stream (a partial
    // last line is dropped) or on an error.
    std::optional<std::string> receive();

    // One read of what has arrived (after poll says so); false at the end of the stream or on an error.
    bool fill();
    // A whole line already read, without its newline.
    std::optional<std::string> takeLine();

private:
    int m_fd = -1;
    std::string m_buffer;
};

} // namespace qelvane
