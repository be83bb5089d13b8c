#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/Host.h"
#include "Support/ShownTexts.h"
#include "UI/Screens/Common/DetailBlocks.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace info_row_test {

// A long value ("Peak CPU" with a long process name) leaves the row's label whole and shrinks itself first.
TEST(InfoRowTest, ALongValueLeavesTheLabelWhole)
{
    gfx::ensureGuiApplication();
    struct Case {
        const char* value;
        bool valueWhole;
    };
    for (const Case& c : {Case{"32% at 2:30 PM · code", true}, Case{"97% at 11:59 PM · gnome-shell", true},
                          Case{"97% at 11:59 PM · org.gnome.Nautilus-previewer-helper", false}}) {
        views::Host host{views::View(InfoRow::text("Peak CPU", c.value, "flame.fill"))};
        host.update(views::Proposal{304.0, 32.0});
        bool sawLabel = false;
        for (const test::ShownText& t : test::shownTexts(host)) {
            if (t.text == "Peak CPU") {
                sawLabel = true;
                EXPECT_FALSE(t.cut) << c.value;
            } else {
                EXPECT_EQ(!t.cut, c.valueWhole) << c.value;
            }
        }
        EXPECT_TRUE(sawLabel);
    }
}

} // namespace info_row_test
} // namespace qelvane
