#pragma once

#include "Metrics/Readers/Thermal/SMCReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qelvane::test {

// A scripted controller: keys with a type, a size and value bytes, listed in insertion order for the
// key-at-index command. Counts the calls per key and command so tests can see what was asked.
class FakeSmcTransport final : public SmcTransport {
public:
    struct Key {
        std::string name;
        std::string type;
        uint32_t size = 0;
        std::vector<uint8_t> bytes;
        bool infoFails = false;
        bool readFails = false;
    };

    struct Log {
        std::map<std::pair<uint32_t, uint8_t>, int> calls; // (key, command) -> count
        std::vector<uint32_t> sentSizes; // size field of every read request
        int indexCalls = 0;
    };

    explicit FakeSmcTransport(Log& log) : m_log(log) {}

    Key& add(Key key)
    {
        m_order.push_back(key.name);
        return m_keys[key.name] = std::move(key);
    }
    // A big-endian value of `size` bytes (ui8/ui16/ui32, or raw fixed-point bits).
    Key& addInt(const std::string& name, const std::string& type, uint32_t size, uint64_t value)
    {
        std::vector<uint8_t> bytes(size);
        for (uint32_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
        return add({name, type, size, bytes});
    }
    Key& addSp78(const std::string& name, double celsius)
    {
        return addInt(name, "sp78", 2, static_cast<uint16_t>(static_cast<int16_t>(celsius * 256)));
    }
    Key& addFloat(const std::string& name, float value)
    {
        const auto bits = std::bit_cast<uint32_t>(value);
        return add({name, "flt ", 4, {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)}});
    }
    // Adds "#KEY" as the last key (so it is listed too) with the count of keys including itself.
    void addKeyCount() { addInt("#KEY", "ui32", 4, m_order.size() + 1); }
    void failIndex(uint32_t index) { m_failedIndices.push_back(index); }

    int call(const Record& request, Record& reply) override
    {
        const uint32_t code = SMCReader::get(request, SMCReader::kKeyOffset);
        const uint8_t command = request[SMCReader::kCommandOffset];
        reply.fill(0);
        if (command == SMCReader::kCommandKeyAtIndex) {
            ++m_log.indexCalls;
            const uint32_t index = SMCReader::get(request, SMCReader::kIndexOffset);
            if (index >= m_order.size() ||
                std::find(m_failedIndices.begin(), m_failedIndices.end(), index) != m_failedIndices.end()) {
                reply[SMCReader::kResultOffset] = 132;
                return 0;
            }
            SMCReader::put(reply, SMCReader::fourCC(m_order[index]), SMCReader::kKeyOffset);
            return 0;
        }
        ++m_log.calls[{code, command}];
        const auto key = m_keys.find(SMCReader::string(code));
        if (key == m_keys.end()) {
            reply[SMCReader::kResultOffset] = 132; // key not found
            return 0;
        }
        if (command == SMCReader::kCommandKeyInfo) {
            if (key->second.infoFails)
                return 1;
            SMCReader::put(reply, key->second.size, SMCReader::kSizeOffset);
            SMCReader::put(reply, SMCReader::fourCC(key->second.type), SMCReader::kTypeOffset);
            return 0;
        }
        if (command == SMCReader::kCommandReadValue) {
            m_log.sentSizes.push_back(SMCReader::get(request, SMCReader::kSizeOffset));
            if (key->second.readFails) {
                reply[SMCReader::kResultOffset] = 1;
                return 0;
            }
            const auto& bytes = key->second.bytes;
            std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), SMCReader::kValueBytes),
                        reply.begin() + SMCReader::kValueOffset);
            return 0;
        }
        return 1;
    }

private:
    Log& m_log;
    std::map<std::string, Key> m_keys;
    std::vector<std::string> m_order;
    std::vector<uint32_t> m_failedIndices;
};

} // namespace qelvane::test
