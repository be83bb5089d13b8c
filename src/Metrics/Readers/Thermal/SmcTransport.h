#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qelvane {

// The wire of a system management controller: one call sends an 80-byte request record and fills an
// 80-byte reply. On Linux the applesmc driver's files answer (SysfsSmcTransport); tests script one.
class SmcTransport {
public:
    static constexpr size_t kRecordBytes = 80;
    using Record = std::array<uint8_t, kRecordBytes>;

    virtual ~SmcTransport() = default;
    // The driver's return code: 0 when the call went through (the reply's own result byte may still
    // report a failure).
    virtual int call(const Record& request, Record& reply) = 0;
};

} // namespace qelvane
