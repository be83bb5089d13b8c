#pragma once

#include "Metrics/Models/DiskMetrics.h"
#include "Metrics/Readers/Storage/FileSystemSpace.h"
#include "Metrics/Readers/Storage/MountEntry.h"
#include "Metrics/Readers/Text/NaturalOrder.h"
#include "Metrics/Readers/Text/TextTree.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The mounted volumes a user would recognise as disks, from /proc/self/mountinfo and statvfs: file
// systems on block devices and network shares, without pseudo file systems, snap images, the boot
// and EFI partitions or a second mount of the same device. Listed for display: the root volume
// first, then the other internal ones, then the rest, each group by name in natural order.
class VolumeReader {
public:
    // `devRoot` holds disk/by-label, where the file systems' labels are found.
    VolumeReader(const KernelTrees& trees, const FileSystemSpace& space, std::filesystem::path devRoot = "/dev");

    std::vector<VolumeInfo> sample();

    // The display order, stable for volumes that compare equal.
    static void sortForDisplay(std::vector<VolumeInfo>& volumes, const NaturalOrder& order);
    // Whether a mount is one a user would look for.
    static bool isUserVolume(const MountEntry& mount);

private:
    struct Flags {
        bool removable = false;
        bool usb = false;
    };

    // On the text as it stands in mountinfo: the names looked at hold nothing the kernel escapes.
    static bool isUserVolume(std::string_view mountPoint, std::string_view fsType, std::string_view source);
    std::optional<VolumeInfo> volume(const MountEntry& mount, const std::map<std::string, std::string>& labels) const;
    Flags flagsOf(const std::string& device) const;
    std::map<std::string, std::string> labels() const;
    std::string deviceNodeName(const std::string& source) const;

    SysFs m_sys;
    // Kept open, and read into the same buffer, pass after pass.
    KernelFile m_mountInfo;
    std::string m_mountText;
    const FileSystemSpace& m_space;
    std::filesystem::path m_devRoot;
    NaturalOrder m_order;
};

} // namespace qelvane
