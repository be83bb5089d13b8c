#include "UI/PanelRootHarness.h"

#include "Toolkit/Views/Component.h"
#include "UI/Screens/Header/HeaderView.h"
#include "UI/Sky/SkyScene.h"
#include "UI/Screens/Shop/ShopScreen.h"

#include <gtest/gtest.h>

#include <functional>

namespace qelvane {
namespace {

template<typename C>
int qaComponentCount(views::Node& node)
{
    int count = dynamic_cast<const views::ComponentDesc<C>*>(&node.desc()) ? 1 : 0;
    for (const auto& child : node.children())
        count += qaComponentCount<C>(*child);
    return count;
}

// The screens take their QA switches from the model's record: a test sets it, the environment stays out.
TEST(HeaderQaSwitches, TheModelsRecordHidesTheLiveHeader)
{
    struct Case {
        bool hidden;
        bool snapshot;
        int skies;
    };
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 0}, Case{true, true, 1}}) {
        uitest::PanelHarness h;
        QaSwitches qa;
        if (c.hidden)
            qa.set("QELVANE_QA_NO_HEADER");
        h.model->setQaSwitches(qa);
        h.mountAt(HeaderView{}, views::Size{376, 128}, h.env(c.snapshot));
        EXPECT_EQ(qaComponentCount<SkyScene>(*h.host->root()), c.skies) << c.hidden << " " << c.snapshot;
    }
}

TEST(HeaderQaSwitches, TheSkyPhaseAndDemoComeFromTheRecord)
{
    QaSwitches qa;
    EXPECT_EQ(SkyDemo::forcePhase(qa), std::nullopt);
    EXPECT_FALSE(SkyDemo::isEnabled(qa));
    qa.set("QELVANE_QA_SKY_PHASE", "dusk").set("QELVANE_HEADER_DEMO");
    EXPECT_EQ(SkyDemo::forcePhase(qa), SkyPhase::dusk);
    EXPECT_TRUE(SkyDemo::isEnabled(qa));
}

TEST(ShopQaSwitches, TheSlowFactorComesFromTheModelsRecord)
{
    uitest::PanelHarness h;
    EXPECT_EQ(ShopScreen::qaSlow(h.model.get()), 1);
    QaSwitches qa;
    qa.set("QELVANE_SHOP_SLOW", "4");
    h.model->setQaSwitches(qa);
    EXPECT_EQ(ShopScreen::qaSlow(h.model.get()), 4);
    EXPECT_EQ(ShopScreen::qaSlow(nullptr), 1);
}

} // namespace
} // namespace qelvane
