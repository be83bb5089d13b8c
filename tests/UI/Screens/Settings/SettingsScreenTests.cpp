/*
 * Mounts the settings page, or one part of it, in a panel harness and checks what a user would see
 * and cause there. A test changes a setting, the shell state or a metrics sample, or acts through
 * an accessibility element, and lets the host settle. It then looks at the view tree, the
 * accessibility elements or the stored setting again. Views are looked up anew after a change,
 * because rows come and go. The model has to outlive the host, so a test that swaps models drops
 * the host first.
 */
#include "UI/Screens/Onboarding/OnboardingView.h"
#include "Model/AppInfo.h"
#include "Model/ShellStatus.h"
#include "UI/PanelRootHarness.h"
#include "Toolkit/Views/OpenURL.h"
#include "Toolkit/Views/Semantics.h"
#include "UI/DesignSystem/Components/FormRow.h"
#include "UI/DesignSystem/Components/FormSection.h"
#include "UI/DesignSystem/Components/FormStepper.h"
#include "Model/Overview/LayoutStore.h"
#include "UI/Screens/Settings/SettingsAbout.h"
#include "UI/Screens/Settings/SettingsCardChips.h"
#include "UI/Screens/Common/PanelPageHeight.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Root/StandInPages.h"
#include "UI/Screens/Settings/SettingsRules.h"
#include "UI/Screens/Settings/SettingsScreen.h"
#include "UI/Screens/Settings/SettingsSensitivityRow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qelvane {
namespace settings_screen_test {

using namespace uitest;
using views::Node;

// Walks the whole subtree and counts the node itself too. The match is on the component's type, so
// a row that draws itself without C is not counted.
template<class C>
int countUnder(const Node& node)
{
    int n = dynamic_cast<const views::ComponentDesc<C>*>(&node.desc()) ? 1 : 0;
    for (const auto& c : node.children())
        n += countUnder<C>(*c);
    return n;
}

// Depth first, and the whole text has to match, so the first exact hit in tree order is returned.
// The pointer is not owned by the caller.
const Node* textUnder(const Node& node, const std::string& text)
{
    if (node.desc().spokenText() == text)
        return &node;
    for (const auto& c : node.children())
        if (const Node* found = textUnder(*c, text))
            return found;
    return nullptr;
}

// Puts each element before its children. The copied parent still holds its own child list, so a
// nested element can be reached both ways.
std::vector<views::SemanticElement> flatten(const std::vector<views::SemanticElement>& list)
{
    std::vector<views::SemanticElement> out;
    for (const auto& e : list) {
        out.push_back(e);
        for (auto& child : flatten(e.children))
            out.push_back(std::move(child));
    }
    return out;
}

struct SettingsScreenTest : ::testing::Test {
    PanelHarness h;
    // Addresses that the page asked to open, in order. The handler given by mount() records them
    // here, so no browser starts.
    std::vector<std::string> opened;

    // Goes through the model at each call, so it follows whichever model the harness holds.
    AppSettings& settings() { return h.model->settings(); }

    void mount(bool expandAll = false)
    {
        // The expand flag and the link handler reach the page through the environment, on top of
        // what the harness already supplies.
        h.mountAt(views::View(SettingsScreen{}), {352, 3000},
                  h.env().with<SettingsExpandAllKey>(expandAll).with<views::OpenURLKey>(
                      views::OpenURLKey::Value([this](const std::string& url) { opened.push_back(url); })));
    }
    template<class C>
    const Node& section() const
    {
        const Node* n = h.component<C>();
        EXPECT_TRUE(n);
        return *n;
    }
    std::vector<views::SemanticElement> elements() const { return flatten(views::semanticsOf(*h.host)); }
    // The control named `label` (one that acts) before any text of that name.
    std::optional<views::SemanticElement> element(const std::string& label) const
    {
        std::optional<views::SemanticElement> text;
        for (auto& e : elements())
            if (e.label == label) {
                if (e.press || e.adjust)
                    return e;
                // Keeps the first text but goes on looking, because a row's title can come before
                // the control that shares its label.
                if (!text)
                    text = e;
            }
        return text;
    }
    void press(const std::string& label)
    {
        const auto e = element(label);
        // A failed ASSERT leaves only this helper, and the calling test goes on. The action is
        // called directly, with no pointer involved; tests of real clicks use clickIn instead.
        ASSERT_TRUE(e && e->press) << label;
        e->press();
        h.settle();
    }
    // Labels of the selected elements among `labels`.
    std::vector<std::string> selected(const std::vector<std::string>& labels) const
    {
        // The result follows the order of the elements on the page, not that of `labels`, and is
        // empty when none is selected.
        std::vector<std::string> out;
        for (const auto& e : elements())
            if ((e.traits & views::AccessibilityTraits::isSelected) &&
                std::find(labels.begin(), labels.end(), e.label) != labels.end())
                out.push_back(e.label);
        return out;
    }
};

TEST_F(SettingsScreenTest, TheTrayTextPositionRowComesAndGoesWithTheTextMetric)
{
    mount();
    // Both lambdas find the section again at each call, so the counts belong to the tree as it is
    // after the last settle.
    const auto rows = [&] { return countUnder<FormRow>(section<SettingsMenuBarSection>()); };
    const auto dividers = [&] { return countUnder<FormDivider>(section<SettingsMenuBarSection>()); };
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(dividers(), 2);
    EXPECT_FALSE(textUnder(section<SettingsMenuBarSection>(), "Text position"));

    // Moves the position while its row is absent. The last check then shows that taking the row
    // away does not reset the choice.
    settings().menuBar.textPosition.set(MenuBarTextPosition::left);
    settings().menuBar.textMetric.set(MenuBarTextMetric::cpu);
    h.settle();
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(dividers(), 3);
    EXPECT_TRUE(textUnder(section<SettingsMenuBarSection>(), "Text position"));

    settings().menuBar.textMetric.set(MenuBarTextMetric::none);
    h.settle();
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(dividers(), 2);
    EXPECT_EQ(settings().menuBar.textPosition.peek(), MenuBarTextPosition::left) << "the position is kept";
}

TEST_F(SettingsScreenTest, TheTextChoiceSaysWhenTheTrayDrawsNoText)
{
    mount();
    struct Case {
        std::optional<bool> drawsText;
        bool said;
    };
    // An empty value means the tray cannot tell, and then nothing is said. The cases run on one
    // mounted page, and false comes twice to show that the caption returns after going away.
    for (const Case& c : {Case{std::nullopt, false}, Case{false, true}, Case{true, false}, Case{false, true}}) {
        h.model->shell().trayDrawsText.set(c.drawsText);
        h.settle();
        EXPECT_EQ(
            static_cast<bool>(textUnder(section<SettingsMenuBarSection>(), SettingsRules::kTrayDrawsNoTextCaption)),
            c.said)
            << (c.drawsText ? (*c.drawsText ? "draws" : "draws none") : "cannot tell");
    }
}

TEST_F(SettingsScreenTest, TheTextPositionRowIsLeftOutForATrayThatDrawsNoText)
{
    // The row needs a chosen metric as well. Without this line it would be missing in each case,
    // whatever the tray reports.
    settings().menuBar.textMetric.set(MenuBarTextMetric::cpu);
    mount();
    struct Case {
        std::optional<bool> drawsText;
        bool shown;
    };
    // Not knowing counts in favour of the row: only a definite false takes it away.
    for (const Case& c : {Case{std::nullopt, true}, Case{false, false}, Case{true, true}, Case{false, false}}) {
        h.model->shell().trayDrawsText.set(c.drawsText);
        h.settle();
        const Node& section = this->section<SettingsMenuBarSection>();
        EXPECT_EQ(static_cast<bool>(textUnder(section, "Text position")), c.shown)
            << (c.drawsText ? (*c.drawsText ? "draws" : "draws none") : "cannot tell");
        // The divider has to go with its row, or a line would be left with nothing beneath it.
        EXPECT_EQ(countUnder<FormDivider>(section), countUnder<FormRow>(section) - 1);
    }
}

TEST_F(SettingsScreenTest, WithoutABatteryTheBatteryAlertsAreNeitherShownNorCounted)
{
    MetricsSnapshot s = h.model->metrics().snapshot();
    s.battery.reset();
    // Applies a sample without a battery, for the battery kind only. If the store still holds the
    // earlier battery, the page cannot be brought into the state under test, so the test is
    // skipped.
    h.model->metrics().apply(std::move(s), MetricKinds::battery, true);
    if (h.model->metrics().peekBattery())
        GTEST_SKIP() << "the store keeps an absent part";
    mount(true);
    const Node& section = this->section<SettingsNotificationsSection>();
    EXPECT_FALSE(textUnder(section, "Battery low"));
    EXPECT_FALSE(textUnder(section, "Fully charged"));
    // Two of the eight rows go, which leaves six with five dividers between them and one more
    // under the header.
    EXPECT_EQ(countUnder<FormRow>(section), 6);
    EXPECT_EQ(countUnder<FormDivider>(section), 5 + 1) << "one under the header too";
    // Five switches are on by default. Leaving out battery low, which is on, and fully charged,
    // which is off, gives 4 of 6.
    EXPECT_TRUE(h.text("4 of 6 on")) << "battery low is on by default but is not counted without a battery";
}

TEST_F(SettingsScreenTest, EverySectionHasOneDividerFewerThanRows)
{
    // Mounted expanded, because the rows of the notification and advanced sections exist only
    // while those are open.
    mount(true);
    EXPECT_EQ(countUnder<FormRow>(section<SettingsGeneralSection>()), 4);
    EXPECT_EQ(countUnder<FormDivider>(section<SettingsGeneralSection>()), 3);
    // The sensitivity row and the chips draw their own rows.
    EXPECT_EQ(countUnder<FormRow>(section<SettingsMascotSection>()), 3);
    // Three form rows and the sensitivity row make four, hence three dividers. The display section
    // adds its chips to two rows in the same way and has two.
    EXPECT_EQ(countUnder<FormDivider>(section<SettingsMascotSection>()), 3);
    EXPECT_EQ(countUnder<FormRow>(section<SettingsDisplaySection>()), 2);
    EXPECT_EQ(countUnder<FormDivider>(section<SettingsDisplaySection>()), 2);
    EXPECT_EQ(countUnder<FormRow>(section<SettingsNotificationsSection>()), 8);
    EXPECT_EQ(countUnder<FormRow>(section<SettingsAdvancedSection>()), 7);
}

TEST_F(SettingsScreenTest, CaptionsFollowShowMascotAndTheBusiestSource)
{
    mount();
    const char* mascotCaption = "Text only. A small glyph shows if text is off too";
    const char* busiestCaption = "Whichever of CPU, GPU, memory or network works hardest";
    // By default the mascot is shown and the speed source is not the busiest one, so neither
    // caption is there to begin with.
    EXPECT_FALSE(h.text(mascotCaption));
    EXPECT_FALSE(h.text(busiestCaption));

    press("Show mascot");
    EXPECT_FALSE(settings().menuBar.showMascot.peek());
    EXPECT_TRUE(h.text(mascotCaption));
    press("Show mascot");
    EXPECT_FALSE(h.text(mascotCaption));

    settings().menuBar.speedSource.set(LoadSource::busiest);
    h.settle();
    EXPECT_TRUE(h.text(busiestCaption));
    settings().menuBar.speedSource.set(LoadSource::gpu);
    h.settle();
    EXPECT_FALSE(h.text(busiestCaption));
}

TEST_F(SettingsScreenTest, AStoredValueNoSegmentHasSelectsNoneUntilOneIsPicked)
{
    // Neither 4 seconds nor 30 frames has a segment. Both are set before mounting, so the page
    // meets them as stored values.
    settings().monitoring.updateInterval.set(4);
    settings().menuBar.maxFPS.set(30);
    mount(true);
    EXPECT_TRUE(selected({"1s", "2s", "3s", "5s"}).empty());
    EXPECT_TRUE(selected({"12", "18", "24"}).empty());
    // Showing the page must not round the stored value to the nearest segment; it changes only
    // when the user picks one.
    EXPECT_EQ(settings().monitoring.updateInterval.peek(), 4);

    const auto segment = element("3s");
    ASSERT_TRUE(segment);
    // Clicks where the segment is drawn instead of calling its action, so this covers hit testing
    // too.
    h.clickIn(segment->frame);
    EXPECT_EQ(settings().monitoring.updateInterval.peek(), 3);
    EXPECT_EQ(selected({"1s", "2s", "3s", "5s"}), std::vector<std::string>{"3s"});
    EXPECT_EQ(h.model->settings().monitoring.store->real("monitoring.updateInterval", 0), 3)
        << "written through at once";
}

TEST_F(SettingsScreenTest, SegmentsPressAndMenusAreNamedAndChooseByAction)
{
    mount(true);
    press("2s");
    EXPECT_EQ(settings().monitoring.updateInterval.peek(), 2);
    press("Dark");
    EXPECT_EQ(settings().general.appearance.peek(), AppearancePreference::dark);

    // The drop-down, not the row's title.
    const auto menu = [&](const std::string& name) {
        // The row's title carries the same label, so the button trait tells the two apart.
        std::optional<views::SemanticElement> found;
        for (auto& e : elements())
            if (e.label == name && (e.traits & views::AccessibilityTraits::isButton))
                found = e;
        return found;
    };
    const auto textMenu = menu("Text next to mascot");
    ASSERT_TRUE(textMenu);
    // Each action pairs a menu entry's title with a callback. Calling the callback chooses the
    // entry without opening the menu.
    const auto memory = std::find_if(textMenu->actions.begin(), textMenu->actions.end(),
                                     [](const auto& a) { return a.first == "Memory %"; });
    ASSERT_NE(memory, textMenu->actions.end());
    memory->second();
    h.settle();
    EXPECT_EQ(settings().menuBar.textMetric.peek(), MenuBarTextMetric::memory);
    // Looked up again, because textMenu is a copy made before the choice and still holds the old
    // value.
    EXPECT_EQ(menu("Text next to mascot")->value, "Memory %");

    const auto speed = menu("Speed follows");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->actions.size(), 5u) << "one action per source";

    const auto tray = element("Tray");
    ASSERT_TRUE(tray);
    EXPECT_TRUE(tray->traits & views::AccessibilityTraits::isHeader) << "a section's title is a heading";
}

TEST_F(SettingsScreenTest, ExpandAllOpensBothSectionsOnAppearAndNeverClosesThem)
{
    mount(false);
    // Each text belongs to a row in one of the two folding sections, so its absence shows that the
    // section is closed.
    EXPECT_FALSE(h.text("Running hot"));
    EXPECT_FALSE(h.text("Max frame rate"));

    // Calls the rule on state of its own first. False leaves things as they are, both for closed
    // sections and for those that an earlier true has opened.
    SettingsScreen::Local local;
    SettingsScreen::expandOnAppear(false, local);
    EXPECT_FALSE(local.notificationsOpen.peek());
    SettingsScreen::expandOnAppear(true, local);
    EXPECT_TRUE(local.notificationsOpen.peek());
    EXPECT_TRUE(local.advancedOpen.peek());
    SettingsScreen::expandOnAppear(false, local);
    EXPECT_TRUE(local.notificationsOpen.peek()) << "the rule never collapses";

    mount(true);
    EXPECT_TRUE(h.text("Running hot"));
    EXPECT_TRUE(h.text("Max frame rate"));
    // The user can still close one.
    h.local<SettingsScreen>().advancedOpen.set(false);
    h.settle();
    EXPECT_FALSE(h.text("Max frame rate"));
    EXPECT_TRUE(h.text("Running hot"));
}

TEST_F(SettingsScreenTest, TheSummaryFollowsTheSwitchesAndThePermissionLive)
{
    mount(false);
    EXPECT_TRUE(h.text("5 of 8 on"));
    // The reminder is in the general group, so the summary has to follow both groups to go from 5
    // to 6.
    settings().general.checkInReminders.set(true);
    h.settle();
    EXPECT_TRUE(h.text("6 of 8 on"));

    // Six switches are still on, so the denial replaces the count.
    h.model->shell().notifications.set(NotificationPermission::denied);
    h.settle();
    EXPECT_TRUE(h.text("Unavailable"));

    NotificationSettings& n = settings().notifications;
    // With the permission still denied, switching off these seven and the reminder brings the
    // count to 0, and "Off" takes precedence over "Unavailable".
    for (Setting<bool>* s : {&n.highCPU, &n.highTemperature, &n.batteryLow, &n.batteryFull, &n.diskAlmostFull,
                             &n.memoryCritical, &n.achievementUnlocked})
        s->set(false);
    settings().general.checkInReminders.set(false);
    h.settle();
    EXPECT_TRUE(h.text("Off")) << "Off wins over a blocked permission";
}

TEST_F(SettingsScreenTest, TheUnavailableRowShowsOnlyWhileDeniedAndItsButtonOpensTheSettings)
{
    struct Actions final : AppActions {
        // The model takes ownership of the actions object, so the count lives in the test and is
        // reached through this pointer.
        int* opens;
        explicit Actions(int* o) : opens(o) {}
        void openNotificationSettings() override { ++*opens; }
    };
    int opens = 0;
    h.model->setActions(std::make_unique<Actions>(&opens));
    mount(true);
    // Not having been asked yet is no denial, so the row stays away for that state as well.
    for (NotificationPermission p : {NotificationPermission::notDetermined, NotificationPermission::authorized,
                                     NotificationPermission::provisional}) {
        h.model->shell().notifications.set(p);
        h.settle();
        EXPECT_FALSE(h.text("Notifications unavailable")) << rawValue(p);
    }
    h.model->shell().notifications.set(NotificationPermission::denied);
    h.settle();
    EXPECT_TRUE(h.text("Notifications unavailable"));
    EXPECT_TRUE(h.text("No notification service answers on this desktop"));
    // The extra row makes nine, with eight dividers between them and one under the header.
    EXPECT_EQ(countUnder<FormRow>(section<SettingsNotificationsSection>()), 9);
    EXPECT_EQ(countUnder<FormDivider>(section<SettingsNotificationsSection>()), 8 + 1) << "one under the header too";
    press("Open");
    EXPECT_EQ(opens, 1);
}

TEST_F(SettingsScreenTest, WithoutNotificationSettingsToOpenTheOpenButtonIsGreyedOutAndSaysSo)
{
    struct Actions final : AppActions {
        int* opens;
        explicit Actions(int* o) : opens(o) {}
        // Still counts calls, so that the check for 0 below would notice a click that got through.
        void openNotificationSettings() override { ++*opens; }
        bool canOpenNotificationSettings() const override { return false; }
    };
    int opens = 0;
    h.model->setActions(std::make_unique<Actions>(&opens));
    mount(true);
    h.model->shell().notifications.set(NotificationPermission::denied);
    h.settle();
    ASSERT_TRUE(h.text("Notifications unavailable"));
    const auto open = element("Open");
    ASSERT_TRUE(open);
    // Clicks at the button's place, since press() demands an action that a greyed-out button need
    // not offer.
    h.clickIn(open->frame);
    EXPECT_EQ(opens, 0);
    // Help is looked up by position, so the button has to give its reason even though it does not
    // react.
    EXPECT_EQ(h.host->helpAt(uitest::FormHarness::centre(open->frame)),
              std::optional<std::string>(AppActions::kNoNotificationSettingsHelp));
}

TEST_F(SettingsScreenTest, AThresholdRowShowsItsStepperOnlyWhileOnAndKeepsItsValue)
{
    mount(true);
    // Three rows have a threshold; high CPU is off by default, which leaves two steppers.
    EXPECT_EQ(countUnder<FormStepper>(section<SettingsNotificationsSection>()), 2)
        << "battery and disk are on by default";
    EXPECT_FALSE(h.text("Above this for 2 minutes"));

    // Set while the stepper is hidden. Switching the alert on must then show 85% and not the
    // default.
    settings().notifications.highCPUThreshold.set(0.85);
    press("High CPU");
    EXPECT_TRUE(settings().notifications.highCPU.peek());
    EXPECT_EQ(countUnder<FormStepper>(section<SettingsNotificationsSection>()), 3);
    EXPECT_TRUE(h.text("Above this for 2 minutes"));
    EXPECT_TRUE(h.text("85%"));

    press("High CPU");
    EXPECT_EQ(countUnder<FormStepper>(section<SettingsNotificationsSection>()), 2);
    EXPECT_FALSE(h.text("Above this for 2 minutes"));
    EXPECT_EQ(settings().notifications.highCPUThreshold.peek(), 0.85);

    settings().notifications.batteryLowThreshold.set(35);
    press("Battery low");
    // With high CPU and battery low both off, only the disk stepper is left. The 35 survives
    // without a control to show it.
    EXPECT_EQ(countUnder<FormStepper>(section<SettingsNotificationsSection>()), 1);
    EXPECT_EQ(settings().notifications.batteryLowThreshold.peek(), 35);
}

TEST_F(SettingsScreenTest, ChipsHideAndShowACardThroughTheLayout)
{
    mount();
    EXPECT_TRUE(h.text("8 of 9")) << "a fresh layout hides the weather card";
    press("Weather");
    // Builds a new layout store over the same settings, so the check sees what the chip wrote and
    // no state kept by the view.
    EXPECT_TRUE(LayoutStore(settings()).hiddenIDs().empty());
    EXPECT_TRUE(h.text("9 of 9"));
    press("Memory");
    // The stored list names hidden cards, so switching a chip off adds its id and switching it on
    // takes the id out again.
    EXPECT_EQ(LayoutStore(settings()).hiddenIDs(), std::vector<std::string>{"memory"});
    EXPECT_TRUE(h.text("8 of 9"));
    const auto chip = element("Memory");
    ASSERT_TRUE(chip);
    EXPECT_FALSE(chip->traits & views::AccessibilityTraits::isSelected);
    press("Memory");
    EXPECT_TRUE(LayoutStore(settings()).hiddenIDs().empty());
    EXPECT_TRUE(h.text("9 of 9"));
    EXPECT_TRUE(element("Memory")->traits & views::AccessibilityTraits::isSelected);
}

TEST_F(SettingsScreenTest, ChipsShowTheRegistrysTitlesAndAnUnknownIdAsItIs)
{
    // Passes a list of its own, and the total follows it: three cards less the hidden weather card
    // give "2 of 3".
    h.mountAt(views::View(SettingsCardChips{SettingsCardChips::hiddenBinding(settings()),
                                            {MetricDetail::qelReport, MetricDetail::weather, MetricDetail::cpu}}),
              {352, 200}, h.env());
    EXPECT_TRUE(element("Qel Report"));
    EXPECT_TRUE(element("Weather"));
    EXPECT_TRUE(h.text("2 of 3")) << "the weather card starts hidden";
    // With no title to find for this id, the chip shows the id itself, so it still has a label.
    h.mountAt(views::View(CardChip{"uptime-x", true, {}}), {200, 40}, h.env());
    EXPECT_TRUE(element("uptime-x"));
}

TEST(SettingsCardChipFace, WithoutABatteryTheBatteryChipShowsTheCardInItsPlace)
{
    // Uses a harness of its own, because the test replaces the model to compare a computer without
    // a battery with one that has it.
    PanelHarness h;
    h.model = AppModel::snapshot(MetricsFixture::desktop, h.loop, std::vector<std::string>{});
    h.mountAt(views::View(SettingsCardChips{SettingsCardChips::hiddenBinding(h.model->settings())}), {352, 200},
              h.env());
    EXPECT_TRUE(h.text("Uptime"));
    EXPECT_FALSE(h.text("Battery"));
    h.host.reset(); // before its model goes
    h.model = AppModel::snapshot(MetricsFixture::normal, h.loop, std::vector<std::string>{});
    h.mountAt(views::View(SettingsCardChips{SettingsCardChips::hiddenBinding(h.model->settings())}), {352, 200},
              h.env());
    EXPECT_TRUE(h.text("Battery"));
}

TEST(SettingsCardChipFace, AComputerWithoutAGPUIsNeitherOfferedNorCountedAGPUCard)
{
    PanelHarness h;
    h.model = AppModel::snapshot(MetricsFixture::desktop, h.loop, std::vector<std::string>{});
    h.mountAt(views::View(SettingsCardChips{SettingsCardChips::hiddenBinding(h.model->settings())}), {352, 200},
              h.env());
    // The GPU chip has to be there at first, so that its absence later can be put down to the new
    // sample.
    ASSERT_TRUE(h.text("GPU"));
    EXPECT_TRUE(h.text("8 of 9")) << "the weather card starts hidden";

    MetricsSnapshot sample = h.model->metrics().snapshot();
    // An absent part stands for missing hardware. Once it is applied the card is no longer
    // offered, so both numbers drop: 9 - 1 = 8 offered, less the hidden weather card makes 7.
    sample.gpu.reset();
    h.model->metrics().apply(std::move(sample), MetricKinds::gpu, true);
    h.settle();
    EXPECT_FALSE(h.text("GPU"));
    EXPECT_TRUE(h.text("7 of 8"));
    EXPECT_FALSE(h.text("8 of 9"));
    h.host.reset(); // before its model goes
}

TEST(SettingsAboutPrivacy, TheHelpNamesTheUpdateCheckOnlyWhereThisCopyChecks)
{
    EXPECT_NE(SettingsAbout::privacyHelp(true).find("the daily update check"), std::string::npos);
    // Searches for the bare word "update", so no other wording about updates can slip into the
    // help of a copy that does not check.
    EXPECT_EQ(SettingsAbout::privacyHelp(false).find("update"), std::string::npos);
    EXPECT_NE(SettingsAbout::privacyHelp(false).find("the public IP lookup you click"), std::string::npos);

    // The link's help follows this copy: "Off in this build" under Updates means no update check here.
    PanelHarness h;
    for (const bool checks : {false, true}) {
        // Set before mounting, and the view is mounted anew in each pass, so the help is built
        // from the value under test.
        h.model->updates().setIsAvailable(checks);
        h.mountAt(views::View(SettingsAbout{}), {352, 80}, h.env());
        const views::Node* privacy = h.text("Privacy");
        ASSERT_NE(privacy, nullptr);
        const views::Rect f = privacy->windowFrame();
        // Asks at the middle of the drawn word, as a resting pointer would, so the help must be
        // attached to the link itself.
        const std::optional<std::string> help = h.host->helpAt({f.x + f.width / 2, f.y + f.height / 2});
        ASSERT_TRUE(help);
        EXPECT_EQ(*help, SettingsAbout::privacyHelp(checks));
    }
}

TEST(SettingsTextMetricChoices, OnlyWhatThisComputerHasButTheCurrentChoiceStays)
{
    using M = MenuBarTextMetric;
    // Drops the titles but keeps the order, so the comparisons below check the order of the menu
    // as well as its content.
    const auto metrics = [](const std::vector<std::pair<M, std::string>>& choices) {
        std::vector<M> out;
        for (const auto& choice : choices)
            out.push_back(choice.first);
        return out;
    };
    struct Case {
        bool gpu;
        bool battery;
        M current;
        std::vector<M> offered;
    };
    // GPU and battery are offered only where the hardware exists. In the last case the current
    // choice is GPU without one; it stays, and in its usual place, so the menu can still show what
    // is selected.
    const Case cases[] = {
        {true, true, M::none, {M::none, M::cpu, M::memory, M::gpu, M::cpuTemperature, M::network, M::battery}},
        {false, false, M::none, {M::none, M::cpu, M::memory, M::cpuTemperature, M::network}},
        {false, true, M::cpu, {M::none, M::cpu, M::memory, M::cpuTemperature, M::network, M::battery}},
        {true, false, M::none, {M::none, M::cpu, M::memory, M::gpu, M::cpuTemperature, M::network}},
        // A choice made on other hardware is still named.
        {false, false, M::gpu, {M::none, M::cpu, M::memory, M::gpu, M::cpuTemperature, M::network}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(metrics(SettingsRules::textMetricChoices(c.gpu, c.battery, c.current)), c.offered)
            << c.gpu << c.battery;
    const auto titles = SettingsRules::textMetricChoices(true, true, M::none);
    EXPECT_EQ(titles[3].second, "GPU %");
    EXPECT_EQ(titles[6].second, "Battery %");
}

TEST(SettingsTextMetricChoices, CPUTempOnlyWithATemperatureButTheCurrentChoiceStays)
{
    using M = MenuBarTextMetric;
    // The fourth argument tells whether a temperature can be read. The test above leaves it out
    // and is offered CPU temperature in each case, so it counts as readable by default.
    const auto offers = [](M current, bool temperature) {
        for (const auto& [metric, title] : SettingsRules::textMetricChoices(true, true, current, temperature))
            if (metric == M::cpuTemperature)
                return true;
        return false;
    };
    EXPECT_TRUE(offers(M::none, true));
    EXPECT_FALSE(offers(M::none, false));
    EXPECT_TRUE(offers(M::cpuTemperature, false)) << "a choice made on other hardware is still named";
}

TEST_F(SettingsScreenTest, TheSensitivityRowShowsTheSubtitleOfTheStoredValue)
{
    mount();
    EXPECT_TRUE(h.text("Balanced, the way Vadiz likes it"));
    settings().menuBar.speedSensitivity.set(0.5);
    h.settle();
    EXPECT_TRUE(h.text("Sprints at the first hint of work"));
    const auto slider = element("Sensitivity");
    ASSERT_TRUE(slider && slider->adjust);
    // 0.5 is the top of the slider, position 1. One decrement goes to 0.9, and 1 - 0.9 / 2 = 0.55,
    // so the stored number rises as the slider goes down.
    slider->adjust(views::AdjustDirection::decrement);
    h.settle();
    EXPECT_NEAR(settings().menuBar.speedSensitivity.peek(), 0.55, 1e-9) << "a tenth of the range toward Calm";
}

TEST_F(SettingsScreenTest, AboutOpensThePrivacyPageAndReplaysTheWelcomeTour)
{
    mount();
    EXPECT_TRUE(h.text(SettingsRules::versionText(AppInfo::current())));
    press("Privacy");
    // Compares the whole list, so a second opening from one press would fail too.
    EXPECT_EQ(opened, std::vector<std::string>{AppInfo::current().privacyURL});
    EXPECT_TRUE(settings().general.hasCompletedOnboarding.peek());
    // Set to true first, so the last check can tell a flag that was left alone from one that was
    // cleared with the other.
    settings().general.hasFinishedOnboardingOnce.set(true);
    press("Welcome tour");
    EXPECT_FALSE(settings().general.hasCompletedOnboarding.peek());
    EXPECT_TRUE(settings().general.hasFinishedOnboardingOnce.peek()) << "left alone";
}

TEST_F(SettingsScreenTest, NothingIsEvaluatedAtRestAndAChangeReachesOnlyWhatReadsIt)
{
    mount(true);
    // Clears the counts from mounting. A further update at the same size must then evaluate no
    // body at all.
    h.host->resetStats();
    h.host->update(views::Size{352, 3000});
    EXPECT_FALSE(h.host->needsUpdate());
    EXPECT_EQ(h.host->stats().bodies, 0u);

    settings().mascot.goldenFish.set(false);
    h.settle();
    EXPECT_GT(h.host->stats().bodies, 0u);
    // An upper bound, not an exact number: a few bodies around the switch may run, but evaluating
    // the whole page would exceed it.
    EXPECT_LE(h.host->stats().bodies, 3u) << "the switch, not the page";
}

TEST_F(SettingsScreenTest, TheWelcomeTourReplacesTheTabsInTheOpenPanelAtOnce)
{
    // Picks the tab before the root view is mounted, so the settings screen is the page it opens
    // with.
    h.nav().show(PanelTab::settings);
    h.mountAt(views::View(PanelRootView{}), {376, 700}, h.env());
    ASSERT_TRUE(h.component<SettingsScreen>());
    EXPECT_FALSE(h.component<OnboardingView>());
    // The press clears the flag for completed onboarding, and press() settles the host, so the
    // root has to swap its content without being mounted again.
    press("Welcome tour");
    EXPECT_TRUE(h.component<OnboardingView>());
    EXPECT_FALSE(h.component<SettingsScreen>());
}

TEST_F(SettingsScreenTest, TheScreenReportsItsHeightAsTheSettingsPage)
{
    std::vector<std::pair<std::string, double>> reports;
    // The page reports through a callback in the environment, so the test supplies its own and
    // collects key and height.
    h.mountAt(views::View(SettingsScreen{}), {352, 3000},
              h.env().with<ReportPageHeightKey>(PageHeightReporter{
                  [&](const std::string& key, double height) { reports.emplace_back(key, height); }}));
    ASSERT_FALSE(reports.empty());
    // Looks at the latest report, because more than one may arrive. The height has only a lower
    // bound, so adding a row does not break the test.
    EXPECT_EQ(reports.back().first, "settings");
    EXPECT_GT(reports.back().second, 400);
}

} // namespace settings_screen_test
} // namespace qelvane
