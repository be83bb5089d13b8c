#include "Core/Runtime/RealTimeMainLoop.h"
#include "Metrics/Providers/SystemMetricsProvider.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <iostream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace qelvane {
namespace {

using namespace std::chrono_literals;

MetricsSnapshot sampleOnce(RealTimeMainLoop& loop, SystemMetricsProvider& provider, MetricKinds kinds)
{
    std::optional<MetricsSnapshot> result;
    provider.sample(kinds, [&](MetricsSnapshot snapshot) { result = std::move(snapshot); });
    EXPECT_TRUE(loop.runUntil([&] { return result.has_value(); }, 10s));
    return result.value_or(MetricsSnapshot::empty());
}

std::optional<uint64_t> memTotalBytes()
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t kib = 0;
    while (in >> key >> kib) {
        if (key == "MemTotal:")
            return kib * 1024;
        in.ignore(256, '\n');
    }
    return std::nullopt;
}

// Whether a disk is mounted at this process's "/", as on a real machine. A container's overlay root or a
// chroot that is no mount point of its own has no such volume to show.
bool diskMountedAtRoot()
{
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        fields >> id >> parent >> device >> root >> mountPoint;
        const auto dash = line.find(" - ");
        if (mountPoint != "/" || dash == std::string::npos)
            continue;
        std::istringstream after(line.substr(dash + 3));
        std::string type, source;
        after >> type >> source;
        if (source.rfind("/dev/", 0) == 0)
            return true;
    }
    return false;
}

// A few datagrams through the default route, so the physical interface's counters move.
void sendTraffic(const std::string& router)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(9); // discard
    if (::inet_pton(AF_INET, router.c_str(), &target.sin_addr) == 1) {
        const char payload[512] = {};
        for (int i = 0; i < 4; ++i)
            ::sendto(fd, payload, sizeof payload, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&target),
                     sizeof target);
    }
    ::close(fd);
}

// Reads this machine twice through the real provider and checks that the figures are plausible.
TEST(LiveMachineSmoke, RealProviderGivesPlausibleFigures)
{
    RealTimeMainLoop loop;
    SystemMetricsProvider provider(loop);
    const MetricKinds kinds{MetricKinds::cpu, MetricKinds::memory, MetricKinds::volumes, MetricKinds::diskIO,
                            MetricKinds::network};
    const MetricsSnapshot first = sampleOnce(loop, provider, kinds);
    if (first.network.router)
        sendTraffic(*first.network.router);
    // Keep one CPU busy for a few scheduler ticks, so the second pass has load to see.
    const auto until = std::chrono::steady_clock::now() + 200ms;
    volatile uint64_t spins = 0;
    while (std::chrono::steady_clock::now() < until)
        spins = spins + 1;
    const MetricsSnapshot second = sampleOnce(loop, provider, kinds);

    for (const MetricsSnapshot* snapshot : {&first, &second}) {
        const CPUMetrics& cpu = snapshot->cpu;
        EXPECT_FALSE(cpu.perCore.empty());
        for (double share : {cpu.total, cpu.user, cpu.system})
            EXPECT_TRUE(share >= 0 && share <= 1) << share;
        for (const CoreLoad& core : cpu.perCore)
            EXPECT_TRUE(core.total >= 0 && core.total <= 1) << core.index;
        ASSERT_EQ(cpu.loadAvg.size(), 3u);

        ASSERT_TRUE(snapshot->memory);
        EXPECT_EQ(snapshot->memory->total, memTotalBytes());
        EXPECT_LE(snapshot->memory->used, snapshot->memory->total);
        ASSERT_TRUE(snapshot->memory->freePercent);
        EXPECT_LE(*snapshot->memory->freePercent, 100);

        for (const VolumeInfo& volume : snapshot->disks.volumes) {
            EXPECT_GT(volume.totalBytes, 0) << volume.path;
            EXPECT_LE(volume.availableBytes, volume.totalBytes) << volume.path;
        }
        if (!diskMountedAtRoot()) {
            std::cout << "no disk is mounted at / here (a container or a chroot): no root volume to look for\n";
            continue;
        }
        const auto root = std::find_if(snapshot->disks.volumes.begin(), snapshot->disks.volumes.end(),
                                       [](const VolumeInfo& volume) { return volume.path == "/"; });
        ASSERT_NE(root, snapshot->disks.volumes.end());
        EXPECT_TRUE(root->isRoot);
        EXPECT_EQ(&*root, &snapshot->disks.volumes.front()) << "the root volume comes first";
    }
    EXPECT_GT(second.cpu.total, 0) << "the test kept a CPU busy in between";
    ASSERT_TRUE(first.network.totalUpBytes) << "this machine has a physical interface";
    ASSERT_TRUE(second.network.totalUpBytes);
    EXPECT_GT(*second.network.totalUpBytes, *first.network.totalUpBytes);
    EXPECT_GE(*second.network.totalDownBytes, *first.network.totalDownBytes);
    EXPECT_GE(second.network.upBps, 0);
}

} // namespace
} // namespace qelvane
