/*
 * Talks to the controller by filling a request record, sending it through the transport and
 * picking fields out of the reply. number() relies on read(), which asks for a key's size and type
 * before its value, and then decodes the bytes left in the reply. Every exchange reuses m_input
 * and m_output, so a reply must be consumed before the next call. Listing the keys uses the same
 * path, starting from the key that holds their count.
 */
#include "Metrics/Readers/Thermal/SMCReader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace qelvane {

namespace {

constexpr uint32_t kTypeSp78 = 0x73703738; // "sp78": signed fixed point, 8 fraction bits
constexpr uint32_t kTypeFpe2 = 0x66706532; // "fpe2": unsigned fixed point, 2 fraction bits
constexpr uint32_t kTypeUInt8 = 0x75693820; // "ui8 "
constexpr uint32_t kTypeUInt16 = 0x75693136; // "ui16"
constexpr uint32_t kTypeUInt32 = 0x75693332; // "ui32"

// The controller counts far fewer keys than this; a larger "#KEY" is a garbled reply.
constexpr double kKeyCountLimit = 10000;

// Turns the value bytes into a number by type; an unknown type or too small a size leaves `value`
// empty. For example, "sp78" bytes 2A 80 give 10880 / 256 = 42.5, and "fpe2" bytes 1F 40 give 8000
// / 4 = 2000.
std::optional<double> decode(uint32_t type, uint32_t size, const uint8_t* b)
{
    const auto bigEndian16 = [&] { return static_cast<uint16_t>(b[0] << 8 | b[1]); };
    std::optional<double> value;
    if (type == SMCReader::kTypeFloat) {
        if (size >= 4) {
            // The float travels in host order, which is little-endian on every machine with a controller.
            const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            value = static_cast<double>(std::bit_cast<float>(bits));
        }
    } else if (type == kTypeSp78) {
        // The cast to int16_t supplies the sign: FF 80 becomes -128, which is -0.5.
        if (size >= 2)
            value = static_cast<double>(static_cast<int16_t>(bigEndian16())) / 256.0;
    } else if (type == kTypeFpe2) {
        if (size >= 2)
            value = static_cast<double>(bigEndian16()) / 4.0;
    } else if (type == kTypeUInt8) {
        // Needs no size check, because read() already turns away keys of size 0.
        value = static_cast<double>(b[0]);
    } else if (type == kTypeUInt16) {
        if (size >= 2)
            value = static_cast<double>(bigEndian16());
    } else if (type == kTypeUInt32) {
        if (size >= 4)
            value = static_cast<double>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 |
                                        uint32_t(b[3]));
    }
    // Can trigger for the float type alone, since the integer forms are finite by construction.
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Length of the valid UTF-8 sequence starting at `text[0]`, or 0 when it is not one.
size_t utf8SequenceLength(std::string_view text)
{
    // The text must not be empty, which string() ensures through its loop condition.
    const auto byte = static_cast<uint8_t>(text[0]);
    size_t length = 0;
    if (byte < 0x80)
        return 1;
    if (byte >= 0xC2 && byte <= 0xDF)
        length = 2;
    else if (byte >= 0xE0 && byte <= 0xEF)
        length = 3;
    else if (byte >= 0xF0 && byte <= 0xF4)
        length = 4;
    // Length 0 here means a stray continuation byte or a lead byte that UTF-8 never uses, such as
    // 0xC0 or 0xF5.
    if (length == 0 || text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80)
            return 0;
    }
    const auto second = static_cast<uint8_t>(text[1]);
    // Overlong forms, surrogates and code points above U+10FFFF.
    if ((byte == 0xE0 && second < 0xA0) || (byte == 0xED && second > 0x9F) || (byte == 0xF0 && second < 0x90) ||
        (byte == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

} // namespace

std::unique_ptr<SMCReader> SMCReader::open(std::unique_ptr<SmcTransport> transport)
{
    if (!transport)
        return nullptr;
    return std::make_unique<SMCReader>(std::move(transport));
}

SMCReader::SMCReader(std::unique_ptr<SmcTransport> transport) : m_transport(std::move(transport)) {}

// Expects four characters. A shorter name leaves the top bytes zero, and a longer one keeps its
// last four characters because the earlier ones are shifted out.
uint32_t SMCReader::fourCC(std::string_view name)
{
    uint32_t code = 0;
    for (char character : name)
        code = code << 8 | static_cast<uint8_t>(character);
    return code;
}

// Always yields valid UTF-8, even if the controller reports odd bytes. A replaced byte grows to
// three, so such a text is longer than four bytes and fourCC() does not lead back to the same
// code.
std::string SMCReader::string(uint32_t code)
{
    const char raw[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    std::string_view rest(raw, 4);
    std::string text;
    while (!rest.empty()) {
        const size_t length = utf8SequenceLength(rest);
        if (length == 0) {
            text += "\xEF\xBF\xBD"; // U+FFFD REPLACEMENT CHARACTER
            // Skips one byte only, so the bytes after a broken lead byte are still examined on
            // their own.
            rest.remove_prefix(1);
        } else {
            text.append(rest.substr(0, length));
            rest.remove_prefix(length);
        }
    }
    return text;
}

void SMCReader::put(SmcTransport::Record& record, uint32_t value, size_t offset)
{
    for (size_t i = 0; i < 4; ++i)
        record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t SMCReader::get(const SmcTransport::Record& record, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= uint32_t(record[offset + i]) << (8 * i);
    return value;
}

// Must run before the request fields are set, otherwise leftovers of the previous exchange would
// be sent along.
void SMCReader::clearRecords()
{
    m_input.fill(0);
    m_output.fill(0);
}

// Sends m_input as the caller filled it. Success needs both the transport's return code and the
// reply's result byte to be 0.
bool SMCReader::call(uint8_t command)
{
    m_input[kCommandOffset] = command;
    return m_transport->call(m_input, m_output) == 0 && m_output[kResultOffset] == 0;
}

// On success the value bytes stay in m_output and the returned info describes them, so the caller
// must decode before any other request.
std::optional<SMCReader::KeyInfo> SMCReader::read(uint32_t key)
{
    if (m_missing.contains(key))
        return std::nullopt;
    auto info = m_info.find(key);
    if (info == m_info.end()) {
        clearRecords();
        put(m_input, key, kKeyOffset);
        if (!call(kCommandKeyInfo)) {
            m_missing.insert(key);
            return std::nullopt;
        }
        info = m_info.emplace(key, KeyInfo{get(m_output, kSizeOffset), get(m_output, kTypeOffset)}).first;
    }
    const KeyInfo known = info->second;
    // A zero size is cached like any other, so such a key costs no value request.
    if (known.size == 0)
        return std::nullopt;
    clearRecords();
    put(m_input, key, kKeyOffset);
    put(m_input, known.size, kSizeOffset);
    // A failed read is tried again next time; only a failed information request marks a key missing.
    if (!call(kCommandReadValue))
        return std::nullopt;
    // The record has room for 32 value bytes (48 to 79), so a larger reported size is cut to that.
    return KeyInfo{std::min<uint32_t>(known.size, kValueBytes), known.type};
}

std::optional<double> SMCReader::number(uint32_t key)
{
    const auto info = read(key);
    if (!info)
        return std::nullopt;
    return decode(info->type, info->size, m_output.data() + kValueOffset);
}

void SMCReader::loadKeys()
{
    // An empty list counts as not loaded, so a call after a failed count tries again.
    if (!m_keys.empty())
        return;
    const auto count = number(fourCC("#KEY"));
    // Written so that a NaN fails too, before it could reach the integer conversion.
    if (!count || !(*count > 0 && *count < kKeyCountLimit))
        return;
    const auto total = static_cast<uint32_t>(*count);
    std::vector<std::string> keys;
    keys.reserve(total);
    // An index that fails is skipped, so keys() can be shorter than the count and its positions
    // need not match the controller's indexes.
    for (uint32_t index = 0; index < total; ++index) {
        clearRecords();
        put(m_input, index, kIndexOffset);
        if (call(kCommandKeyAtIndex))
            keys.push_back(string(get(m_output, kKeyOffset)));
    }
    m_keys = std::move(keys);
}

} // namespace qelvane
