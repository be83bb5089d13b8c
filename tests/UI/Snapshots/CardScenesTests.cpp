/*
 * Feeds process lists into a harness model, lets withHelperCulprits rewrite them there, and reads
 * them back from the metrics store. The first CPU row and, if present, the second take fixed
 * helper names, and a memory row for the same process follows. Further rows keep their data.
 */
#include "UI/PanelRootHarness.h"

#include "Metrics/Store/MetricsStore.h"
#include "UI/Snapshots/CardScenes.h"
#include "UI/Snapshots/HelperCulprits.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace card_scenes_test {

using uitest::PanelHarness;

// The user and both paths are filled in so that a rewritten row, which has another user and no
// paths, can be told from an untouched one.
ProcessRow row(std::int32_t pid, std::string name)
{
    ProcessRow r;
    r.pid = pid;
    r.name = std::move(name);
    r.user = "someone";
    r.bundlePath = "/opt/" + r.name;
    r.executablePath = "/opt/" + r.name + "/bin";
    return r;
}

std::vector<std::string> names(const std::vector<ProcessRow>& rows)
{
    std::vector<std::string> out;
    for (const ProcessRow& r : rows)
        out.push_back(r.name);
    return out;
}

TEST(HelperCulpritsTest, TheTwoBusiestTakeHelperNamesInBothLists)
{
    PanelHarness h;
    MetricsSnapshot s = h.model->metrics().snapshot();
    s.processes.topCPU = {row(1, "a"), row(2, "b"), row(3, "c")};
    s.processes.topMemory = {row(3, "c"), row(2, "b")};
    h.model->metrics().apply(s, MetricKinds::processes, false);

    withHelperCulprits(*h.model);
    const ProcessMetrics& p = h.model->metrics().processes();
    EXPECT_EQ(names(p.topCPU),
              (std::vector<std::string>{"io.elementary.files", "Google Chrome Helper (Renderer)", "c"}));
    // Renamed in the memory list too, at another place.
    EXPECT_EQ(names(p.topMemory), (std::vector<std::string>{"c", "Google Chrome Helper (Renderer)"}));
    EXPECT_FALSE(p.topMemory[1].bundlePath.has_value());
    EXPECT_FALSE(p.topMemory[1].executablePath.has_value());
    EXPECT_EQ(p.topMemory[1].user, "orwen");
    EXPECT_TRUE(p.topMemory[1].canQuit);
    EXPECT_TRUE(p.topMemory[0].bundlePath.has_value()); // every other row stays

    // One CPU row: only the first name is used.
    s.processes.topCPU = {row(7, "only")};
    s.processes.topMemory = {};
    // Applying the lists again replaces the renamed rows of the first half, so the second call
    // starts from raw data: one CPU row and no memory rows to match.
    h.model->metrics().apply(s, MetricKinds::processes, false);
    withHelperCulprits(*h.model);
    EXPECT_EQ(names(h.model->metrics().processes().topCPU), std::vector<std::string>{"io.elementary.files"});
}

} // namespace card_scenes_test
} // namespace qelvane
