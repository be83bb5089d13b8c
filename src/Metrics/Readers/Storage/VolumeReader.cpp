/*
 * Turns the kernel's mount table into the list of volumes to show. Each sample() reads the table
 * afresh, filters its lines while they are still views into the text buffer, folds repeated mounts
 * of one device, then has volume() add space, device flags and a name. The labels are gathered
 * once per pass and keyed by kernel node name, so the label links and the mount sources are both
 * reduced to that name before they are matched. A mount whose space cannot be had drops out, and
 * the rest are sorted for display.
 */
#include "Metrics/Readers/Storage/VolumeReader.h"

#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace qelvane {

namespace {
// Matched whole, not by prefix. These types are kept whatever their source looks like, and they
// skip the folding by device and the removable and internal flags.
constexpr std::array<std::string_view, 8> kNetworkTypes{"nfs",   "nfs4", "cifs",       "smb3",
                                                        "smbfs", "9p",   "fuse.sshfs", "afs"};

bool isNetwork(std::string_view fsType)
{
    return std::find(kNetworkTypes.begin(), kNetworkTypes.end(), fsType) != kNetworkTypes.end();
}

bool isNetwork(const MountEntry& mount) { return isNetwork(mount.fsType); }

// The slash test keeps sibling names apart: "/boot/efi" is under "/boot", while "/bootcamp" shares
// the prefix but goes on with "c" and is not.
bool isUnder(std::string_view path, std::string_view folder)
{
    return path == folder || (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

// "\x20" in a by-label link name stands for a space (udev escapes what is unsafe in a file name).
std::string unescapeLabel(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs four characters, so the last of them, i + 3, must exist; a cut-off "\x2"
        // at the end is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            unsigned value = 0;
            bool ok = true;
            for (char c : text.substr(i + 2, 2)) {
                // Each digit moves the earlier one up four bits: "20" gives 2, then 2 * 16 + 0 =
                // 32, a space.
                value <<= 4;
                if (c >= '0' && c <= '9')
                    value |= static_cast<unsigned>(c - '0');
                else if (c >= 'a' && c <= 'f')
                    value |= static_cast<unsigned>(c - 'a' + 10);
                else if (c >= 'A' && c <= 'F')
                    value |= static_cast<unsigned>(c - 'A' + 10);
                else
                    ok = false;
            }
            if (ok) {
                out += static_cast<char>(value);
                // Together with the loop's own step this passes all four characters. With a bad
                // digit the backslash is copied instead and the rest follows as plain text.
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
} // namespace

VolumeReader::VolumeReader(const KernelTrees& trees, const FileSystemSpace& space, std::filesystem::path devRoot)
    : m_sys(trees.sys), m_mountInfo(trees.proc.open("self/mountinfo", KernelFile::Layout::unknown)), m_space(space),
      m_devRoot(std::move(devRoot))
{}

bool VolumeReader::isUserVolume(const MountEntry& mount)
{
    return isUserVolume(mount.mountPoint, mount.fsType, mount.source);
}

bool VolumeReader::isUserVolume(std::string_view mountPoint, std::string_view fsType, std::string_view source)
{
    // Tested before the network types, so a share mounted below one of these folders is left out
    // too.
    if (isUnder(mountPoint, "/boot") || isUnder(mountPoint, "/efi") || isUnder(mountPoint, "/snap"))
        return false;
    if (isNetwork(fsType))
        return true;
    // Snap packages and live images are squashfs images on loop devices: software, not disks.
    return source.starts_with("/dev/") && fsType != "squashfs";
}

std::vector<VolumeInfo> VolumeReader::sample()
{
    if (!m_mountInfo.read(m_mountText))
        return {};
    // Most mounts are pseudo file systems: only the few kept are copied out of the text.
    std::vector<MountEntry> mounts;
    std::string_view text = m_mountText;
    MountLine line;
    while (MountLine::next(text, line))
        if (isUserVolume(line.mountPoint, line.fsType, line.source))
            mounts.push_back(line.entry());

    // A device mounted twice (bind mounts, btrfs subvolumes) is one volume: keep the root mount, else
    // the first one.
    std::vector<const MountEntry*> chosen;
    // `chosen` points into `mounts`, which must not grow or be reordered from here on. If 8:2 is
    // met at "/data" and later at "/", the root mount takes over the slot of the first.
    for (const MountEntry& mount : mounts) {
        // For a network mount this fails against every entry, so shares are never folded together,
        // even with equal device numbers.
        const auto same = std::find_if(chosen.begin(), chosen.end(), [&](const MountEntry* other) {
            return !isNetwork(mount) && other->device == mount.device;
        });
        if (same == chosen.end())
            chosen.push_back(&mount);
        else if (mount.mountPoint == "/")
            *same = &mount;
    }

    const auto labelsByNode = labels();
    std::vector<VolumeInfo> volumes;
    for (const MountEntry* mount : chosen)
        if (auto info = volume(*mount, labelsByNode))
            volumes.push_back(std::move(*info));
    sortForDisplay(volumes, m_order);
    return volumes;
}

std::optional<VolumeInfo> VolumeReader::volume(const MountEntry& mount,
                                               const std::map<std::string, std::string>& labelsByNode) const
{
    const auto space = m_space.space(
        mount.mountPoint, isNetwork(mount) ? FileSystemSpace::Reach::network : FileSystemSpace::Reach::local);
    // A file system that reports no size is dropped like one that cannot be asked.
    if (!space || space->totalBytes < 1)
        return std::nullopt;
    VolumeInfo info;
    info.path = mount.mountPoint;
    // Both figures are capped at INT64_MAX before the cast, which could otherwise turn a huge
    // unsigned value negative; the available bytes are then also held to the total.
    info.totalBytes = static_cast<int64_t>(std::min<uint64_t>(space->totalBytes, INT64_MAX));
    info.availableBytes = std::min(static_cast<int64_t>(std::min<uint64_t>(space->availableBytes, INT64_MAX)),
                                   info.totalBytes);
    info.isRoot = mount.mountPoint == "/";
    info.isReadOnly = mount.isReadOnly();
    // Network volumes keep the defaults of VolumeInfo for both flags.
    if (!isNetwork(mount)) {
        const Flags flags = flagsOf(mount.device);
        info.isRemovable = flags.removable || flags.usb;
        info.isInternal = !info.isRemovable;
    }
    const auto label = labelsByNode.find(deviceNodeName(mount.source));
    if (label != labelsByNode.end() && !label->second.empty())
        info.name = label->second;
    else if (info.isRoot)
        info.name = "System";
    else
        info.name = std::filesystem::path(mount.mountPoint).filename().string();
    // A mount point ending in a slash has no last component, so the whole path serves as the name.
    if (info.name.empty())
        info.name = mount.mountPoint;
    return info;
}

// Looks the device up by its "major:minor" number. When it cannot be resolved both flags stay
// false, and volume() then counts the volume as internal.
VolumeReader::Flags VolumeReader::flagsOf(const std::string& device) const
{
    Flags flags;
    const std::string entry = "dev/block/" + device;
    auto path = m_sys.resolvedPath(entry);
    if (!path)
        return flags;
    // A partition's own folder sits inside its disk's folder, which holds the "removable" flag.
    if (m_sys.exists(entry + "/partition"))
        path = std::filesystem::path(*path).parent_path().string();
    // The resolved path starts with a slash, while paths given to the tree do not, hence
    // substr(1).
    flags.removable = m_sys.readInt64(path->substr(1) + "/removable").value_or(0) == 1;
    // USB hard disks commonly report removable as 0, so the bus is recognised from the device path
    // as well.
    flags.usb = path->find("/usb") != std::string::npos;
    return flags;
}

std::map<std::string, std::string> VolumeReader::labels() const
{
    std::map<std::string, std::string> byNode;
    std::error_code error;
    // Without a by-label folder `error` is set, the loop does not run and the map stays empty.
    std::filesystem::directory_iterator it(m_devRoot / "disk/by-label", error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code linkError;
        // The link is read, not followed: a target of "../../sda1" gives the key "sda1". If two
        // labels point to one node, the one listed last wins.
        const auto target = std::filesystem::read_symlink(it->path(), linkError);
        if (!linkError)
            byNode[target.filename().string()] = unescapeLabel(it->path().filename().string());
    }
    return byNode;
}

std::string VolumeReader::deviceNodeName(const std::string& source) const
{
    // /dev/mapper/name links to ../dm-N, which is what the label links name.
    if (source.starts_with("/dev/")) {
        std::error_code error;
        // substr(5) drops "/dev/", because joining an absolute path would replace m_devRoot. If
        // the node cannot be resolved, the last part of the source is used.
        const auto resolved = std::filesystem::canonical(m_devRoot / source.substr(5), error);
        if (!error)
            return resolved.filename().string();
    }
    return std::filesystem::path(source).filename().string();
}

void VolumeReader::sortForDisplay(std::vector<VolumeInfo>& volumes, const NaturalOrder& order)
{
    std::stable_sort(volumes.begin(), volumes.end(), [&](const VolumeInfo& a, const VolumeInfo& b) {
        if (a.isRoot != b.isRoot)
            return a.isRoot;
        if (a.isInternal != b.isInternal)
            return a.isInternal;
        return order.less(a.name, b.name);
    });
}

} // namespace qelvane
