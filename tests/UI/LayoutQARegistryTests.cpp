#include "PanelRootHarness.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace layout_qa_registry_test {

// The whole panel, live, with the debug log on and the Overview in edit mode: the parts the layout QA
// tools look for record their frames.
TEST(LayoutQARegistry, TheLivePanelRecordsItsNamedParts)
{
    uitest::CapturedShellLog log;
    ScopedLogSink scope{log};
    LayoutQA::clear();
    uitest::PanelHarness h;
    h.mountAt(PanelRootView{}, {376, 900}, h.env());
    h.pass(std::chrono::milliseconds(100));
    // Editing begins on the open panel; the frames are recorded once the edit mode has settled in.
    h.nav().editingLayout.set(true);
    h.settle();
    h.pass(std::chrono::milliseconds(1000));
    h.settle();
    const auto& frames = LayoutQA::frames();
    const auto has = [&](const std::string& id) { return frames.contains(id); };
    for (const std::string card : {"cpu", "memory", "network", "gpu", "heat", "battery", "disk", "qelreport"}) {
        EXPECT_TRUE(has(card)) << card;
        EXPECT_TRUE(has("grip." + card)) << card;
        EXPECT_TRUE(has("badge." + card)) << card;
    }
    EXPECT_TRUE(has("tray.weather")) << "the hidden weather card's tray tile";
    EXPECT_TRUE(has("hint"));
    EXPECT_TRUE(has("tab.overview"));
    bool footer = false;
    for (const auto& [id, frame] : frames)
        footer = footer || id.starts_with("footer.");
    EXPECT_TRUE(footer) << "the footer's edit buttons";
    LayoutQA::clear();
}

} // namespace layout_qa_registry_test
} // namespace qelvane
