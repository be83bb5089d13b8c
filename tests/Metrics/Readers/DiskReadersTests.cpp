#include "CannedTree.h"

#include "Metrics/Readers/Storage/DiskIOReader.h"
#include "Metrics/Readers/Storage/MountEntry.h"
#include "Metrics/Readers/Storage/VolumeReader.h"

#include <gtest/gtest.h>

#include <map>

namespace qelvane {
namespace {

std::string diskLine(std::string_view name, uint64_t sectorsRead, uint64_t sectorsWritten)
{
    return "   8       0 " + std::string(name) + " 100 0 " + std::to_string(sectorsRead) + " 10 50 0 " +
        std::to_string(sectorsWritten) + " 20 0 30 40 0 0 0 0\n";
}

class DiskIOReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* disk : {"nvme0n1", "sda"})
            tree.mkdir(std::string("sys/devices/pci/") + disk);
        tree.link("sys/block/nvme0n1/device", "../../devices/pci/nvme0n1");
        tree.link("sys/block/sda/device", "../../devices/pci/sda");
        tree.mkdir("sys/block/loop0");
        tree.mkdir("sys/block/zram0");
        tree.mkdir("sys/block/dm-0");
    }
    void writeStats(uint64_t nvmeRead, uint64_t nvmeWritten, uint64_t sdaRead = 0)
    {
        tree.write("proc/diskstats",
                   diskLine("nvme0n1", nvmeRead, nvmeWritten) + diskLine("nvme0n1p1", 999999, 999999) +
                       diskLine("sda", sdaRead, 0) + diskLine("loop0", 777777, 0) + diskLine("zram0", 5555, 5555) +
                       diskLine("dm-0", 88888, 88888));
    }

    test::CannedTree tree;
    ManualUptimeClock clock;
};

TEST_F(DiskIOReaderTest, CountsWholePhysicalDisksInBytes)
{
    writeStats(1000, 2000, 500);
    DiskIOReader reader(tree.trees(), clock);
    auto first = reader.sample();
    EXPECT_EQ(first.readBps, 0);
    EXPECT_EQ(first.totalRead, 1500u * 512);
    EXPECT_EQ(first.totalWritten, 2000u * 512);
    clock.advance(2);
    writeStats(1000 + 16000, 2000 + 4000, 500);
    const auto second = reader.sample();
    EXPECT_DOUBLE_EQ(second.readBps, 16000.0 * 512 / 2);
    EXPECT_DOUBLE_EQ(second.writeBps, 4000.0 * 512 / 2);
}

TEST_F(DiskIOReaderTest, ResetCounterAndNewDiskAddNothingToTheRates)
{
    writeStats(1000, 2000);
    DiskIOReader reader(tree.trees(), clock);
    reader.sample();
    clock.advance(1);
    // nvme0n1 went back (driver reset); a new USB disk appears, found only when asked to look again.
    tree.mkdir("sys/devices/usb/sdb");
    tree.link("sys/block/sdb/device", "../../devices/usb/sdb");
    tree.write("proc/diskstats", diskLine("nvme0n1", 10, 10) + diskLine("sdb", 40000, 0));
    reader.rematch();
    const auto reading = reader.sample();
    EXPECT_EQ(reading.readBps, 0);
    EXPECT_EQ(reading.totalRead, (10u + 40000u) * 512);
    clock.advance(1);
    tree.write("proc/diskstats", diskLine("nvme0n1", 20, 10) + diskLine("sdb", 40100, 0));
    EXPECT_DOUBLE_EQ(reader.sample().readBps, 110.0 * 512);
}

TEST_F(DiskIOReaderTest, DisksAreLookedUpAgainAfter30Seconds)
{
    writeStats(0, 0);
    DiskIOReader reader(tree.trees(), clock);
    reader.sample();
    tree.mkdir("sys/devices/usb/sdb");
    tree.link("sys/block/sdb/device", "../../devices/usb/sdb");
    tree.write("proc/diskstats", diskLine("sdb", 8, 0));
    clock.advance(29);
    EXPECT_FALSE(reader.sample().totalRead) << "the match of 29 s ago still holds";
    clock.advance(2);
    EXPECT_EQ(reader.sample().totalRead, 8u * 512);
}

TEST_F(DiskIOReaderTest, UnreadableStatsGiveNoTotals)
{
    tree.makeUnreadable("proc/diskstats");
    DiskIOReader reader(tree.trees(), clock);
    const auto reading = reader.sample();
    EXPECT_EQ(reading.readBps, 0);
    EXPECT_FALSE(reading.totalRead);
}

TEST(MountEntry, ParsesAndUnescapes)
{
    const auto entries = MountEntry::parseAll(
        "36 35 98:0 /mnt1 /mnt/My\\040Disk rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
        "garbage line\n"
        "40 1 0:5 / /proc rw - proc proc rw\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].device, "98:0");
    EXPECT_EQ(entries[0].mountPoint, "/mnt/My Disk");
    EXPECT_EQ(entries[0].fsType, "ext3");
    EXPECT_EQ(entries[0].source, "/dev/root");
    EXPECT_FALSE(entries[0].isReadOnly());
    EXPECT_EQ(entries[1].fsType, "proc");
}

TEST(MountEntry, MalformedLinesAreSkippedWhereverTheyBreak)
{
    struct Case {
        const char* line;
        bool parses;
    };
    const Case cases[] = {
        {"1 0 8:1 / / rw - ext4 /dev/sda1 rw", true},
        {"1 0 8:1 / / rw shared:1 master:2 propagate_from:3 - ext4 /dev/sda1 rw,x", true},
        {"1 0 8:1 / / rw - ext4 /dev/sda1", true}, // no super options
        {"1 0 8:1 / / rw - ext4", false}, // no source
        {"1 0 8:1 / / rw ext4 /dev/sda1 rw", false}, // no separator
        {"1 0 8:1 / - rw - ext4 /dev/sda1 rw", false}, // a separator among the first six
        {"1 0 8:1 / /", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MountEntry::parseAll(c.line).size(), c.parses ? 1u : 0u) << c.line;

    std::string_view text =
        "junk\n5 1 8:2 /sub /mnt/a\\040b ro,nosuid shared:7 - fuse.sshfs me@host:/x\\040y rw,user_id=0\n";
    MountLine line;
    ASSERT_TRUE(MountLine::next(text, line));
    EXPECT_EQ(line.mountPoint, "/mnt/a\\040b") << "escapes stay until the entry is made";
    EXPECT_EQ(line.superOptions, "rw,user_id=0");
    const MountEntry entry = line.entry();
    EXPECT_EQ(entry.device, "8:2");
    EXPECT_EQ(entry.root, "/sub");
    EXPECT_EQ(entry.mountPoint, "/mnt/a b");
    EXPECT_EQ(entry.source, "me@host:/x y");
    EXPECT_EQ(entry.options, (std::vector<std::string>{"ro", "nosuid"}));
    EXPECT_EQ(entry.superOptions, (std::vector<std::string>{"rw", "user_id=0"}));
    EXPECT_TRUE(entry.isReadOnly());
    EXPECT_FALSE(MountLine::next(text, line));
}

class FixedSpace final : public FileSystemSpace {
public:
    std::map<std::string, Space> spaces;
    std::optional<Space> space(const std::string& mountPoint, Reach) const override
    {
        const auto found = spaces.find(mountPoint);
        return found == spaces.end() ? std::nullopt : std::optional(found->second);
    }
};

constexpr uint64_t kGB = 1'000'000'000;

TEST(VolumeReader, ListsRealVolumesWithFlagsInDisplayOrder)
{
    test::CannedTree tree;
    tree.write("proc/self/mountinfo",
               "1 0 259:2 / / rw,relatime - ext4 /dev/nvme0n1p2 rw\n"
               "2 1 0:22 / /proc rw - proc proc rw\n"
               "3 1 0:25 / /run rw - tmpfs tmpfs rw\n"
               "4 1 259:1 / /boot/efi rw - vfat /dev/nvme0n1p1 rw\n"
               "5 1 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
               "6 1 259:2 /home /home rw - ext4 /dev/nvme0n1p2 rw\n"
               "7 1 8:17 / /run/media/me/Disk\\04010 rw - exfat /dev/sdb1 rw\n"
               "8 1 8:33 / /run/media/me/Key rw - vfat /dev/sdc1 rw\n"
               "9 1 8:49 / /mnt/Disk\\0409 ro - iso9660 /dev/sdd1 ro\n"
               "10 1 259:3 / /data rw - xfs /dev/nvme0n1p3 rw\n"
               "11 1 0:50 / /mnt/share rw - nfs4 server:/export rw\n"
               "12 1 8:65 / /mnt/empty rw - ext4 /dev/sde1 rw\n");
    // sdb: USB disk, not flagged removable; sdc: removable card reader; sdd: SATA optical disc.
    const std::pair<const char*, const char*> devices[] = {
        {"8:17", "devices/pci0/usb2/2-1/host6/block/sdb/sdb1"},
        {"8:33", "devices/pci0/0000:00:1d.0/host7/block/sdc/sdc1"},
        {"8:49", "devices/pci0/ata3/host2/block/sdd/sdd1"},
        {"259:2", "devices/pci0/nvme/block/nvme0n1/nvme0n1p2"},
        {"259:3", "devices/pci0/nvme/block/nvme0n1/nvme0n1p3"},
    };
    for (const auto& [device, path] : devices) {
        tree.write(std::string("sys/") + path + "/partition", "1\n");
        tree.link(std::string("sys/dev/block/") + device, std::string("../../") + path);
    }
    tree.write("sys/devices/pci0/0000:00:1d.0/host7/block/sdc/removable", "1\n");
    tree.write("sys/devices/pci0/usb2/2-1/host6/block/sdb/removable", "0\n");
    tree.mkdir("dev");
    tree.write("dev/nvme0n1p3", "");
    tree.link("dev/disk/by-label/Data\\x20Pool", "../../nvme0n1p3");

    FixedSpace space;
    space.spaces = {{"/", {500 * kGB, 100 * kGB}},
                    {"/home", {500 * kGB, 100 * kGB}},
                    {"/boot/efi", {kGB, kGB}},
                    {"/run/media/me/Disk 10", {64 * kGB, 70 * kGB}},
                    {"/run/media/me/Key", {16 * kGB, kGB}},
                    {"/mnt/Disk 9", {4 * kGB, 0}},
                    {"/data", {kGB, kGB / 2}},
                    {"/mnt/share", {2000 * kGB, 1000 * kGB}},
                    {"/mnt/empty", {0, 0}}};
    VolumeReader reader(tree.trees(), space, tree.root() / "dev");
    const auto volumes = reader.sample();
    std::vector<std::string> names;
    for (const auto& volume : volumes)
        names.push_back(volume.name + "@" + volume.path);
    EXPECT_EQ(names,
              (std::vector<std::string>{"System@/", "Data Pool@/data", "Disk 9@/mnt/Disk 9",
                                        "Disk 10@/run/media/me/Disk 10", "Key@/run/media/me/Key", "share@/mnt/share"}));
    ASSERT_EQ(volumes.size(), 6u);
    EXPECT_TRUE(volumes[0].isRoot && volumes[0].isInternal && !volumes[0].isRemovable);
    EXPECT_TRUE(volumes[2].isReadOnly && volumes[2].isInternal) << "an optical drive on SATA";
    EXPECT_TRUE(volumes[3].isRemovable && !volumes[3].isInternal) << "USB counts as removable";
    EXPECT_EQ(volumes[3].availableBytes, volumes[3].totalBytes) << "available is clamped to the total";
    EXPECT_TRUE(volumes[4].isRemovable);
    EXPECT_FALSE(volumes[5].isInternal || volumes[5].isRemovable) << "a network share";
}

TEST(VolumeReader, FollowsTheMountTableFromSampleToSample)
{
    test::CannedTree tree;
    FixedSpace space;
    space.spaces = {{"/", {500 * kGB, 100 * kGB}}, {"/mnt/share", {2 * kGB, kGB}}};
    VolumeReader reader(tree.trees(), space, tree.root() / "dev");
    const auto paths = [&] {
        std::vector<std::string> out;
        for (const auto& volume : reader.sample())
            out.push_back(volume.path);
        return out;
    };
    tree.write("proc/self/mountinfo", "1 0 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n");
    EXPECT_EQ(paths(), std::vector<std::string>{"/"});
    // A share mounted behind a table longer than the buffer held so far.
    std::string longer = "1 0 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n";
    for (int i = 0; i < 200; ++i)
        longer += std::to_string(100 + i) + " 1 0:" + std::to_string(100 + i) + " / /run/user/" + std::to_string(i) +
            " rw - tmpfs tmpfs rw\n";
    longer += "9 1 0:50 / /mnt/share rw - nfs4 server:/export rw\n";
    tree.write("proc/self/mountinfo", longer);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/", "/mnt/share"}));
    tree.write("proc/self/mountinfo", "");
    EXPECT_TRUE(paths().empty());
    tree.makeUnreadable("proc/self/mountinfo");
    EXPECT_TRUE(paths().empty());
}

TEST(VolumeReader, UnreadableMountTableGivesNoVolumes)
{
    test::CannedTree tree;
    tree.makeUnreadable("proc/self/mountinfo");
    FixedSpace space;
    EXPECT_TRUE(VolumeReader(tree.trees(), space, tree.root() / "dev").sample().empty());
}

TEST(FileSystemSpace, LiveAnswersForLocalAndNetworkReach)
{
    for (const auto reach : {FileSystemSpace::Reach::local, FileSystemSpace::Reach::network}) {
        const auto root = FileSystemSpace::live().space("/", reach);
        ASSERT_TRUE(root);
        EXPECT_GT(root->totalBytes, 0u);
        EXPECT_LE(root->availableBytes, root->totalBytes);
        EXPECT_FALSE(FileSystemSpace::live().space("/nonexistent/qelvane", reach));
    }
}

TEST(VolumeReader, NaturalNameOrder)
{
    NaturalOrder order;
    std::vector<VolumeInfo> volumes;
    for (const char* name : {"disk 10", "Disk 9", "backup", "Éclair", "Eclair", "Eden"})
        volumes.push_back(VolumeInfo{name, std::string("/") + name, 1, 0, false, true, false, false});
    VolumeReader::sortForDisplay(volumes, order);
    std::vector<std::string> names;
    for (const auto& volume : volumes)
        names.push_back(volume.name);
    EXPECT_EQ(names, (std::vector<std::string>{"backup", "Disk 9", "disk 10", "Eclair", "Éclair", "Eden"}));
}

} // namespace
} // namespace qelvane
