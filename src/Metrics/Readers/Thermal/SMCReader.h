#pragma once

#include "Metrics/Readers/Thermal/SmcTransport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// Reads single keys of a system management controller ("TC0P", "F0Ac", ...) as numbers, and lists
// every key it knows. Key information (size and data type) is asked once per key and cached; a key
// whose information request failed is never sent again. Which keys mean what is the sensor catalog's
// business. Not thread-safe: the thermal reader owns it on the sampling worker.
class SMCReader {
public:
    // Absent without a transport (no controller on this machine).
    static std::unique_ptr<SMCReader> open(std::unique_ptr<SmcTransport> transport);

    explicit SMCReader(std::unique_ptr<SmcTransport> transport);

    // The key's value decoded by its data type; absent when the controller does not answer, the type is
    // unknown, the size is too short or the value is not finite.
    std::optional<double> number(uint32_t key);

    // Fills keys() from the controller once: "#KEY" gives the count, then each index is asked in turn.
    void loadKeys();
    const std::vector<std::string>& keys() const { return m_keys; }

    // "TC0P" <-> 0x54433050, the first character in the most significant byte.
    static uint32_t fourCC(std::string_view name);
    static std::string string(uint32_t code);

    // Record layout, shared with fake controllers in tests.
    static constexpr size_t kKeyOffset = 0;
    static constexpr size_t kSizeOffset = 28;
    static constexpr size_t kTypeOffset = 32;
    static constexpr size_t kResultOffset = 40;
    static constexpr size_t kCommandOffset = 42;
    static constexpr size_t kIndexOffset = 44;
    static constexpr size_t kValueOffset = 48;
    static constexpr size_t kValueBytes = 32;
    static constexpr uint8_t kCommandReadValue = 5;
    static constexpr uint8_t kCommandKeyAtIndex = 8;
    static constexpr uint8_t kCommandKeyInfo = 9;
    static constexpr uint32_t kTypeFloat = 0x666C7420; // "flt "

    // 32-bit little-endian values inside a record.
    static void put(SmcTransport::Record& record, uint32_t value, size_t offset);
    static uint32_t get(const SmcTransport::Record& record, size_t offset);

private:
    struct KeyInfo {
        uint32_t size = 0;
        uint32_t type = 0;
    };

    std::optional<KeyInfo> read(uint32_t key);
    bool call(uint8_t command);
    void clearRecords();

    std::unique_ptr<SmcTransport> m_transport;
    std::map<uint32_t, KeyInfo> m_info;
    std::set<uint32_t> m_missing;
    SmcTransport::Record m_input{};
    SmcTransport::Record m_output{};
    std::vector<std::string> m_keys;
};

} // namespace qelvane
