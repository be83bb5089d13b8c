#pragma once

#include "Metrics/Readers/Thermal/SmcTransport.h"
#include "Metrics/Readers/Text/TextTree.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qelvane {

// The controller of an Intel Mac as Linux's applesmc driver shows it under devices/platform/applesmc.*:
// each tempN_label names the key whose reading tempN_input holds (millidegrees), and fanN_input, _min and
// _max hold the keys F<N-1>Ac, Mn and Mx (rpm). Answers the reader's requests from those files, with every
// value typed "flt ". The driver's raw key_at_index files need root to pick a key, so the key list is what
// the readable files name, plus "FNum" and "#KEY".
class SysfsSmcTransport final : public SmcTransport {
public:
    // Absent when no applesmc device is present or it names no key.
    static std::unique_ptr<SysfsSmcTransport> open(const SysFs& sys);

    int call(const Record& request, Record& reply) override;

    // The device folder relative to the tree's root ("devices/platform/applesmc.768").
    const std::string& folder() const { return m_folder; }

private:
    struct Key {
        std::string name;
        std::string file; // relative to the device folder; empty for a constant
        double scale = 1; // file value times scale
        double constant = 0;
    };

    SysfsSmcTransport(SysFs sys, std::string folder, std::vector<Key> keys);

    SysFs m_sys;
    std::string m_folder;
    std::vector<Key> m_keys; // in key-at-index order
    std::map<uint32_t, size_t> m_index;
};

} // namespace qelvane
