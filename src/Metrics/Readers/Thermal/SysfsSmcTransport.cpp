/*
 * Lets Linux's applesmc files answer the same requests as a real controller, so SMCReader needs no
 * special case. open() builds a table of keys, each backed by a file or a constant, and call()
 * serves three commands from it: key by index, key information and value. Failures are reported in
 * the reply's result byte, while the return code is always 0.
 */
#include "Metrics/Readers/Thermal/SysfsSmcTransport.h"

#include "Metrics/Readers/Text/NumberedNames.h"
#include "Metrics/Readers/Thermal/SMCReader.h"

#include <bit>
#include <cmath>

namespace qelvane {

namespace {

constexpr std::string_view kDevicePrefix = "applesmc.";
constexpr uint8_t kResultNotFound = 0x84;
constexpr uint8_t kResultFailed = 0x82;
// A key name is four bytes; anything else in a label is not a key.
constexpr size_t kKeyLength = 4;

} // namespace

std::unique_ptr<SysfsSmcTransport> SysfsSmcTransport::open(const SysFs& sys)
{
    std::string folder;
    // The first matching device is used and any further ones are ignored.
    for (const std::string& name : sys.entries("devices/platform")) {
        if (name.starts_with(kDevicePrefix)) {
            folder = "devices/platform/" + name;
            break;
        }
    }
    if (folder.empty())
        return nullptr;
    const std::vector<std::string> files = sys.entries(folder);
    std::vector<Key> keys;
    const std::vector<NumberedName> fans = numberedNames(files, "fan", "_input");
    // "FNum" is left out when there are no fans; SmcThermalSensors takes its absence as a count of
    // 0.
    if (!fans.empty())
        keys.push_back({"FNum", {}, 1, double(fans.size())});
    // Fan keys count from 0 in the order the driver numbers its fans.
    for (size_t fan = 0; fan < fans.size(); ++fan) {
        // The key number and the file number can differ: if the driver's first fan is fan1, then
        // "F0Ac" reads fan1_input and "F0Mn" reads fan1_min.
        const std::string file = "fan" + std::to_string(fans[fan].number);
        const std::string key = "F" + std::to_string(fan);
        keys.push_back({key + "Ac", file + "_input"});
        keys.push_back({key + "Mn", file + "_min"});
        keys.push_back({key + "Mx", file + "_max"});
    }
    for (const NumberedName& input : numberedNames(files, "temp", "_input")) {
        const std::string number = std::to_string(input.number);
        const auto label = sys.readLine(folder + "/temp" + number + "_label");
        // The label itself serves as the key. The scale turns millidegrees into degrees, so 45000
        // is answered as 45.
        if (label && label->size() == kKeyLength)
            keys.push_back({*label, "temp" + number + "_input", 0.001});
    }
    if (keys.empty())
        return nullptr;
    // Added last so that the count covers every key, with the 1 standing for "#KEY" itself. Two
    // fans and ten labelled temperatures make 1 + 6 + 10 = 17 keys, so it answers 18.
    keys.push_back({"#KEY", {}, 1, double(keys.size() + 1)});
    return std::unique_ptr<SysfsSmcTransport>(new SysfsSmcTransport(sys, std::move(folder), std::move(keys)));
}

SysfsSmcTransport::SysfsSmcTransport(SysFs sys, std::string folder, std::vector<Key> keys)
    : m_sys(std::move(sys)), m_folder(std::move(folder)), m_keys(std::move(keys))
{
    // A label the driver lists twice answers as its first sensor.
    for (size_t i = 0; i < m_keys.size(); ++i)
        m_index.emplace(SMCReader::fourCC(m_keys[i].name), i);
}

int SysfsSmcTransport::call(const Record& request, Record& reply)
{
    // Zeroing also sets the result byte to success, so the branches below write it only on
    // failure.
    reply.fill(0);
    const uint8_t command = request[SMCReader::kCommandOffset];
    // Handled before the key lookup, because this request carries an index and its key field is 0.
    if (command == SMCReader::kCommandKeyAtIndex) {
        const uint32_t index = SMCReader::get(request, SMCReader::kIndexOffset);
        if (index >= m_keys.size())
            reply[SMCReader::kResultOffset] = kResultNotFound;
        else
            SMCReader::put(reply, SMCReader::fourCC(m_keys[index].name), SMCReader::kKeyOffset);
        return 0;
    }
    const auto found = m_index.find(SMCReader::get(request, SMCReader::kKeyOffset));
    // A command this transport does not know is answered like an unknown key.
    if (found == m_index.end() || (command != SMCReader::kCommandKeyInfo && command != SMCReader::kCommandReadValue)) {
        reply[SMCReader::kResultOffset] = kResultNotFound;
        return 0;
    }
    if (command == SMCReader::kCommandKeyInfo) {
        // Every key is described as a 4-byte float whatever its source, which must match how the
        // value is written at the end.
        SMCReader::put(reply, 4, SMCReader::kSizeOffset);
        SMCReader::put(reply, SMCReader::kTypeFloat, SMCReader::kTypeOffset);
        return 0;
    }
    const Key& key = m_keys[found->second];
    // Keys without a file, such as "FNum" and "#KEY", answer with this constant.
    double value = key.constant;
    if (!key.file.empty()) {
        const auto read = m_sys.readInt64(m_folder + "/" + key.file);
        if (!read) {
            // A sensor that cannot be read this time is asked again on the next sample.
            reply[SMCReader::kResultOffset] = kResultFailed;
            return 0;
        }
        value = double(*read) * key.scale;
    }
    // put() writes the lowest byte first, the order in which SMCReader assembles a "flt " value.
    SMCReader::put(reply, std::bit_cast<uint32_t>(static_cast<float>(value)), SMCReader::kValueOffset);
    return 0;
}

} // namespace qelvane
