#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/AccessibilityBridge.h"
#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/HostWidget.h"
#include "Toolkit/Views/MenuButton.h"
#include "Toolkit/Views/Semantics.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/TextField.h"
#include "Toolkit/Views/EnvironmentKeys.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace accessibility_test {

using namespace qelvane;
using namespace qelvane::views;
namespace T = qelvane::views::AccessibilityTraits;

namespace {

// A small settings screen: a header, a decoration, a combined row, a switch, a slider,
// a button with a hint and a named action, and a group.
struct SampleScreen {
    Observable<bool>* on;
    Observable<int>* volume;
    std::vector<std::string>* log;
    bool operator==(const SampleScreen&) const = default;

    View body(Ctx&) const
    {
        const bool isOn = on->get();
        const int level = volume->get();
        auto* l = log;
        auto* o = on;
        auto* v = volume;
        return VStack(HAlign::leading, 6,
                      {
                          Text("Settings").accessibilityAddTraits(T::isHeader),
                          Shape::circle().fill(gfx::Color::white()).frame(8, 8).accessibilityHidden(),
                          HStack(VAlign::center, 4, {Symbol("bolt.fill"), Text("Energy"), Text("Low")})
                              .accessibilityElement(AccessibilityChildren::combine),
                          Shape::capsule()
                              .fill(gfx::Color::white())
                              .frame(40, 20)
                              .onTapGesture([o] { o->set(!o->get()); })
                              .accessibilityLabel("Launch at login")
                              .accessibilityAddTraits(T::isToggle | (isOn ? T::isSelected : 0)),
                          Shape::rect()
                              .fill(gfx::Color::white())
                              .frame(100, 10)
                              .accessibilityLabel("Volume")
                              .accessibilityValue(std::to_string(level) + "%")
                              .accessibilityAdjustableAction([v](AdjustDirection d) {
                                  v->set(v->get() + (d == AdjustDirection::increment ? 10 : -10));
                              }),
                          Text("Reset")
                              .onTapGesture([l] { l->push_back("reset"); })
                              .accessibilityHint("Puts every card back where it started")
                              .accessibilityAction("Hide", [l] { l->push_back("hide"); }),
                          VStack(HAlign::leading, 0, {Text("A"), Text("B").opacity(0), Text("C")})
                              .accessibilityElement(AccessibilityChildren::contain)
                              .accessibilityLabel("Letters"),
                      });
    }
};

// The sample screen in a window of its own, and the interface Qt gives the window.
struct SampleWindow {
    Observable<bool> on{false};
    Observable<int> volume{40};
    std::vector<std::string> log;
    HostWidget widget{SampleScreen{&on, &volume, &log}};
    QAccessibleInterface* hostIface = nullptr;

    SampleWindow()
    {
        widget.resize(200, 300);
        hostIface = QAccessible::queryAccessibleInterface(&widget);
    }
};

// Controls the way the panel builds them: tabs, a picker segment and a tile made of a tap
// and then one element, a disabled button, and a search field.
struct ControlsScreen {
    Observable<int>* tab;
    Observable<std::string>* search;
    std::vector<std::string>* log;
    bool operator==(const ControlsScreen&) const = default;

    View body(Ctx&) const
    {
        auto* t = tab;
        auto* l = log;
        const auto tabItem = [t](int i, const char* title) {
            return Text(title)
                .padding(4)
                .onTapGesture([t, i] { t->set(i); })
                .accessibilityElement()
                .accessibilityLabel(title)
                .accessibilityAddTraits(T::isTab | (t->get() == i ? T::isSelected : 0));
        };
        return VStack(HAlign::leading, 6,
                      {
                          HStack(VAlign::center, 4, {tabItem(0, "Overview"), tabItem(1, "Shop")}),
                          HStack(VAlign::center, 0, {Text("1s"), Text("s")})
                              .onTapGesture([l] { l->push_back("segment"); })
                              .accessibilityElement()
                              .accessibilityLabel("One second"),
                          VStack(HAlign::center, 2, {Symbol("plus"), Text("Add card")})
                              .onTapGesture([l] { l->push_back("add"); })
                              .accessibilityElement(AccessibilityChildren::combine),
                          Text("Buy").onTapGesture([l] { l->push_back("buy"); }).environment<IsEnabledKey>(false),
                          View(TextField{.text = search, .placeholder = "Search processes"}).frame(120, 20),
                      });
    }
};

} // namespace

TEST(Accessibility, TappableControlsPressTabsAreSelectablePageTabsAndDisabledOnesDoNotAct)
{
    Observable<int> tab{0};
    Observable<std::string> search{"fire"};
    std::vector<std::string> log;
    HostWidget widget(ControlsScreen{&tab, &search, &log});
    widget.resize(300, 300);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_TRUE(hostIface);
    ASSERT_EQ(hostIface->childCount(), 6);
    const QString press = QAccessibleActionInterface::pressAction();

    struct Expect {
        QString name;
        QAccessible::Role role;
        bool pressable;
    };
    const std::vector<Expect> expected = {
        {"Overview", QAccessible::PageTab, true},  {"Shop", QAccessible::PageTab, true},
        {"One second", QAccessible::Button, true}, {"Add card", QAccessible::Button, true},
        {"Buy", QAccessible::Button, false},       {"Search processes", QAccessible::EditableText, false},
    };
    for (int i = 0; i < 6; ++i) {
        QAccessibleInterface* c = hostIface->child(i);
        ASSERT_TRUE(c) << i;
        const Expect& e = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(c->text(QAccessible::Name), e.name) << i;
        EXPECT_EQ(c->role(), e.role) << i;
        QStringList actions;
        if (auto* a = c->actionInterface())
            actions = a->actionNames();
        EXPECT_EQ(actions.contains(press), e.pressable) << i;
    }

    QAccessibleInterface* overview = hostIface->child(0);
    QAccessibleInterface* shop = hostIface->child(1);
    EXPECT_TRUE(overview->state().selectable);
    EXPECT_TRUE(overview->state().selected);
    EXPECT_TRUE(shop->state().selectable);
    EXPECT_FALSE(shop->state().selected);
    shop->actionInterface()->doAction(press);
    EXPECT_EQ(tab.get(), 1);
    EXPECT_TRUE(shop->state().selected) << "the tab pressed is the tab shown";
    EXPECT_FALSE(overview->state().selected);

    hostIface->child(2)->actionInterface()->doAction(press);
    hostIface->child(3)->actionInterface()->doAction(press);
    QAccessibleInterface* buy = hostIface->child(4);
    EXPECT_TRUE(buy->state().disabled);
    buy->actionInterface()->doAction(press);
    EXPECT_EQ(log, (std::vector<std::string>{"segment", "add"})) << "a disabled button does not act";

    // A search field reads as editable text and hands out what is typed.
    QAccessibleInterface* field = hostIface->child(5);
    EXPECT_TRUE(field->state().editable);
    ASSERT_TRUE(field->textInterface());
    EXPECT_EQ(field->textInterface()->text(0, field->textInterface()->characterCount()), "fire");
    EXPECT_EQ(field->valueInterface(), nullptr) << "a text is no number";
}

TEST(Accessibility, FocusMovesAreReportedForTheElementHoldingTheFocusedView)
{
    Observable<int> tab{0};
    Observable<std::string> search{""};
    std::vector<std::string> log;
    HostWidget widget(ControlsScreen{&tab, &search, &log});
    widget.resize(300, 300);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
    QAccessibleInterface* field = hostIface->child(5);
    QAccessibleInterface* shop = hostIface->child(1);
    ASSERT_TRUE(field && shop);
    std::vector<QAccessibleInterface*> focused;
    widget.accessibility().setEventSink([&](QAccessibleEvent& e) {
        if (e.type() == QAccessible::Focus)
            focused.push_back(e.accessibleInterface());
    });
    const auto focusInside = [&](QAccessibleInterface* iface) {
        // A view below the element, as the focus chain holds it.
        const NodeId element =
            widget.accessibility().elements()[static_cast<std::size_t>(hostIface->indexOfChild(iface))].id;
        const Node* n = widget.host().find(element);
        while (!n->children().empty())
            n = n->children().front().get();
        widget.host().setFocus(n->id());
        widget.accessibility().afterUpdate();
    };
    focusInside(shop);
    focusInside(field);
    focusInside(field);
    EXPECT_EQ(focused, (std::vector<QAccessibleInterface*>{shop, field})) << "one event per move";
    EXPECT_TRUE(field->state().focused);
    EXPECT_TRUE(field->state().focusable);
    EXPECT_FALSE(shop->state().focused);
    EXPECT_EQ(hostIface->focusChild(), field);
}

// A reader learns where the user is from focus events: they come before it has read any element.
TEST(Accessibility, FocusMovedByTabIsReportedBeforeAnyElementWasRead)
{
    Observable<int> tab{0};
    Observable<std::string> search{""};
    std::vector<std::string> log;
    HostWidget widget(ControlsScreen{&tab, &search, &log});
    widget.resize(300, 300);
    std::vector<QString> focused;
    widget.accessibility().setEventSink([&](QAccessibleEvent& e) {
        if (e.type() == QAccessible::Focus)
            focused.push_back(e.accessibleInterface()->text(QAccessible::Name));
    });
    widget.host().update(Size{300, 300}); // laid out, as when shown
    for (int press = 0; press < 2; ++press) {
        InputEvent e;
        e.kind = InputEvent::Kind::keyDown;
        e.key = Qt::Key_Tab;
        widget.host().handle(e);
        QCoreApplication::processEvents(); // the widget's queued refresh
    }
    EXPECT_EQ(focused, (std::vector<QString>{"Overview", "Shop"}));
}

// A reader presses a control's first action: a drop-down's opens its menu, as a click does, and never
// picks an option by itself.
TEST(Accessibility, ADropDownsFirstActionOpensItsMenu)
{
    std::vector<std::string> log;
    const auto dropDown = [&log](bool enabled) {
        return MenuButton(Text("CPU %"),
                          {MenuItem::toggle("None", false, [&log] { log.push_back("none"); }),
                           MenuItem::toggle("CPU %", true, [&log] { log.push_back("cpu"); })})
            .accessibilityElement()
            .accessibilityLabel("Text next to mascot")
            .accessibilityAction("None", [&log] { log.push_back("none"); })
            .environment<IsEnabledKey>(enabled);
    };
    HostWidget widget(VStack(HAlign::leading, 4, {dropDown(true), dropDown(false)}));
    widget.resize(200, 100);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_EQ(hostIface->childCount(), 2);
    QAccessibleInterface* menu = hostIface->child(0);
    EXPECT_EQ(menu->role(), QAccessible::Button);
    EXPECT_EQ(menu->textInterface(), nullptr) << "a menu of actions has no chosen option to read";
    const QStringList actions = menu->actionInterface()->actionNames();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.front(), QAccessibleActionInterface::pressAction());
    menu->actionInterface()->doAction(actions.front());
    ASSERT_TRUE(widget.host().lastContextMenu().has_value()) << "its menu opens";
    EXPECT_EQ(widget.host().lastContextMenu()->items.size(), 2u);
    EXPECT_TRUE(log.empty()) << "no option is picked by the press";
    EXPECT_TRUE(hostIface->child(1)->state().disabled);
    EXPECT_FALSE(
        hostIface->child(1)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
        << "a disabled drop-down does not press";
    hostIface->child(1)->actionInterface()->doAction("None");
    EXPECT_TRUE(log.empty()) << "nor does it take a choice";
}

// A drop-down of choices reads as a combo box: the chosen option is its text, not its description, and a
// new choice is told as its text changing.
TEST(Accessibility, ADropDownOfChoicesIsAComboBoxWhoseTextIsTheChoice)
{
    Observable<std::string> choice{"None"};
    struct Screen {
        Observable<std::string>* choice;
        bool operator==(const Screen&) const = default;
        View body(Ctx&) const
        {
            return VStack(HAlign::leading, 4,
                          {MenuButton(Text(choice->get()), {MenuItem::toggle("CPU %", false, [] {})})
                               .accessibilityElement()
                               .accessibilityLabel("Text next to mascot")
                               .accessibilityAddTraits(T::isButton | T::isComboBox)
                               .accessibilityValue(choice->get())
                               .accessibilityHint("Shown beside the mascot")});
        }
    };
    HostWidget widget{Screen{&choice}};
    widget.resize(200, 100);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_EQ(hostIface->childCount(), 1);
    QAccessibleInterface* combo = hostIface->child(0);
    EXPECT_EQ(combo->role(), QAccessible::ComboBox);
    EXPECT_EQ(combo->text(QAccessible::Name), "Text next to mascot");
    ASSERT_TRUE(combo->textInterface());
    EXPECT_EQ(combo->textInterface()->text(0, combo->textInterface()->characterCount()), "None");
    EXPECT_EQ(combo->text(QAccessible::Description), "Shown beside the mascot");
    EXPECT_EQ(combo->valueInterface(), nullptr) << "no Increase or Decrease on a choice";
    EXPECT_EQ(combo->actionInterface()->actionNames().front(), QAccessibleActionInterface::pressAction());

    std::vector<QString> told;
    widget.accessibility().setEventSink([&](QAccessibleEvent& e) {
        if (e.type() == QAccessible::TextUpdated)
            told.push_back(static_cast<QAccessibleTextUpdateEvent&>(e).textInserted());
    });
    choice.set("CPU %");
    widget.accessibility().afterUpdate();
    EXPECT_EQ(told, (std::vector<QString>{"CPU %"}));
    EXPECT_EQ(combo->textInterface()->text(0, combo->textInterface()->characterCount()), "CPU %");
}

TEST(Accessibility, ElementsOutsideTheWindowAreNotShowing)
{
    const auto gap = [] { return Shape::rect().fill(gfx::Color::white()).frame(10, 300); };
    HostWidget widget(VStack(HAlign::center, 0, {Text("Above"), gap(), Text("Middle"), gap(), Text("Below")})
                          .fixedSize(Axes::vertical));
    widget.resize(200, 100);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_EQ(hostIface->childCount(), 3);
    EXPECT_TRUE(hostIface->child(0)->state().offscreen);
    EXPECT_FALSE(hostIface->child(1)->state().offscreen);
    EXPECT_TRUE(hostIface->child(2)->state().offscreen);
}

TEST(Accessibility, OnlyTheAlternativeThatFitsIsRead)
{
    Host host(ViewThatFits(Axes::horizontal,
                           {Text("user 13%   system 1%   idle 86%").fixedSize(Axes::horizontal),
                            Text("user 13%").fixedSize(Axes::horizontal)})
                  .frame(80, 20));
    host.update(Size{80, 20});
    const std::vector<SemanticElement> tree = semanticsOf(host);
    ASSERT_EQ(tree.size(), 1u) << "the alternative not drawn is not read either";
    EXPECT_EQ(tree[0].label, "user 13%");
}

TEST(Accessibility, NumericValuesReadThroughTheValueInterfaceAndChangesReachOnlyReaders)
{
    SampleWindow sample;
    auto& [on, volume, log, widget, hostIface] = sample;
    QAccessibleInterface* slider = hostIface->child(3);
    ASSERT_TRUE(slider);
    QAccessibleValueInterface* value = slider->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 40);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 100);
    EXPECT_EQ(hostIface->child(4)->valueInterface(), nullptr) << "a button has no value";

    std::vector<QAccessibleEvent*> seen;
    std::vector<double> values;
    widget.accessibility().setEventSink([&](QAccessibleEvent& e) {
        if (e.type() != QAccessible::ValueChanged)
            return;
        // Qt's bridge drops (and logs) a value change from anything without a value interface.
        EXPECT_TRUE(e.accessibleInterface()->valueInterface());
        values.push_back(static_cast<QAccessibleValueChangeEvent&>(e).value().toDouble());
    });
    volume.set(70);
    QCoreApplication::processEvents();
    EXPECT_EQ(values, (std::vector<double>{70}));
    // A readout's number is no slider: Qt would offer Increase and Decrease on a value interface that
    // change nothing, so a count, like a value in words, is told in the description.
    HostWidget counts(VStack(
        HAlign::leading, 0,
        {Text("Achievements").accessibilityValue("3 of 13"), Text("Dova").accessibilityValue("Rare, 500 Fish")}));
    counts.resize(200, 100);
    QAccessibleInterface* countsIface = QAccessible::queryAccessibleInterface(&counts);
    ASSERT_EQ(countsIface->childCount(), 2);
    EXPECT_EQ(countsIface->child(0)->valueInterface(), nullptr);
    EXPECT_EQ(countsIface->child(0)->text(QAccessible::Description), "3 of 13");
    EXPECT_EQ(countsIface->child(1)->valueInterface(), nullptr);
    EXPECT_EQ(countsIface->child(1)->text(QAccessible::Value), "Rare, 500 Fish");
}

// Progress toward a whole reads as a progress bar holding its count, thousands commas and all; a count
// that is only a readout keeps to its description.
TEST(Accessibility, ProgressReadsAsAProgressBarWithItsCount)
{
    HostWidget widget(VStack(HAlign::leading, 0,
                             {Shape::rect()
                                  .fill(gfx::Color::white())
                                  .frame(100, 6)
                                  .accessibilityElement()
                                  .accessibilityLabel("1,284 of 2,000 Fish")
                                  .accessibilityValue("1,284 of 2,000")
                                  .accessibilityAddTraits(T::isProgress),
                              Text("Achievements").accessibilityValue("3 of 13")}));
    widget.resize(200, 100);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_EQ(hostIface->childCount(), 2);
    QAccessibleInterface* bar = hostIface->child(0);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    ASSERT_TRUE(bar->valueInterface());
    EXPECT_DOUBLE_EQ(bar->valueInterface()->currentValue().toDouble(), 1284);
    EXPECT_DOUBLE_EQ(bar->valueInterface()->maximumValue().toDouble(), 2000);
    EXPECT_DOUBLE_EQ(bar->valueInterface()->minimumValue().toDouble(), 0);
    EXPECT_TRUE(bar->text(QAccessible::Description).isEmpty()) << "the count is its value, not words";
    bar->valueInterface()->setCurrentValue(1500);
    EXPECT_DOUBLE_EQ(bar->valueInterface()->currentValue().toDouble(), 1284) << "nobody sets progress";
    EXPECT_EQ(hostIface->child(1)->valueInterface(), nullptr);
}

// Sliders a reader types numbers into: one that only steps by ten, one that takes a number, and a disabled one.
struct SlidersScreen {
    Observable<int>* stepped;
    Observable<double>* direct;
    Observable<int>* locked;
    bool operator==(const SlidersScreen&) const = default;

    static View stepper(Observable<int>* v, const char* name)
    {
        return Shape::rect()
            .fill(gfx::Color::white())
            .frame(100, 10)
            .accessibilityLabel(name)
            .accessibilityValue(std::to_string(v->get()) + "%")
            .accessibilityAdjustableAction([v](AdjustDirection d) {
                v->set(std::clamp(v->get() + (d == AdjustDirection::increment ? 10 : -10), 0, 100));
            });
    }
    View body(Ctx&) const
    {
        auto* d = direct;
        return VStack(HAlign::leading, 4,
                      {stepper(stepped, "Volume"),
                       Shape::rect()
                           .fill(gfx::Color::white())
                           .frame(100, 10)
                           .accessibilityLabel("Sensitivity")
                           .accessibilityValue(std::to_string(static_cast<int>(d->get())) + "%")
                           .accessibilityAdjustableAction([d](AdjustDirection) { d->set(-1); })
                           .accessibilityValueSetter([d](double v) { d->set(v); }),
                       stepper(locked, "Balance").environment<IsEnabledKey>(false)});
    }
};

// A number a reader types into a slider: a slider that takes one gets it as it is, one that only steps is
// stepped to the step nearest it, within its range; a disabled one reads disabled and keeps its value.
TEST(Accessibility, ANumberSetOnASliderIsTakenOrSteppedTo)
{
    Observable<int> stepped{40};
    Observable<double> direct{25};
    Observable<int> locked{40};
    HostWidget widget{SlidersScreen{&stepped, &direct, &locked}};
    widget.resize(200, 100);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_EQ(hostIface->childCount(), 3);
    const auto set = [&](int child, double number) {
        QAccessibleValueInterface* value = hostIface->child(child)->valueInterface();
        ASSERT_TRUE(value);
        value->setCurrentValue(number);
    };
    struct Case {
        double asked;
        int landsOn;
    };
    for (const Case c : {Case{70, 70}, Case{33, 30}, Case{36, 40}, Case{250, 100}, Case{-5, 0}}) {
        set(0, c.asked);
        EXPECT_EQ(stepped.get(), c.landsOn) << "asked " << c.asked;
        EXPECT_DOUBLE_EQ(hostIface->child(0)->valueInterface()->currentValue().toDouble(), c.landsOn);
    }
    set(1, 73);
    EXPECT_DOUBLE_EQ(direct.get(), 73) << "taken as it is, not stepped";
    QAccessibleInterface* balance = hostIface->child(2);
    EXPECT_TRUE(balance->state().disabled);
    set(2, 80);
    balance->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(locked.get(), 40) << "a disabled slider keeps its value";
}

// A mascot card the way the Shop builds one: its rarity and price are words a value interface cannot carry.
struct MascotCardScreen {
    Observable<std::string>* status;
    bool operator==(const MascotCardScreen&) const = default;

    View body(Ctx&) const
    {
        return VStack(HAlign::leading, 4,
                      {
                          Text("Pebble")
                              .onTapGesture([] {})
                              .accessibilityValue(status->get())
                              .accessibilityHint("Opens its page"),
                          Text("Volume").accessibilityValue("40%").accessibilityHint("Louder to the right"),
                      });
    }
};

TEST(Accessibility, AValueInWordsIsReadAsTheDescriptionAndItsChangesAreAnnounced)
{
    Observable<std::string> status{"Rare, 500 Fish"};
    HostWidget widget(MascotCardScreen{&status});
    widget.resize(200, 100);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_EQ(hostIface->childCount(), 2);
    QAccessibleInterface* card = hostIface->child(0);
    EXPECT_EQ(card->text(QAccessible::Description), "Rare, 500 Fish. Opens its page");
    EXPECT_EQ(hostIface->child(1)->text(QAccessible::Description), "40%. Louder to the right")
        << "a readout's number is told as words: only a slider has a value interface";

    std::vector<QAccessibleInterface*> described;
    widget.accessibility().setEventSink([&](QAccessibleEvent& e) {
        if (e.type() == QAccessible::DescriptionChanged)
            described.push_back(e.accessibleInterface());
    });
    status.set("Rare, owned");
    QCoreApplication::processEvents();
    EXPECT_EQ(card->text(QAccessible::Description), "Rare, owned. Opens its page");
    EXPECT_EQ(described, (std::vector<QAccessibleInterface*>{card}));
}

TEST(Accessibility, TheSemanticTreeFollowsTraitsHiddenDecorationsAndCombinedChildren)
{
    Observable<bool> on{false};
    Observable<int> volume{40};
    std::vector<std::string> log;
    Host host(SampleScreen{&on, &volume, &log});
    host.update(Size{200, 300});
    const std::vector<SemanticElement> tree = semanticsOf(host);
    ASSERT_EQ(tree.size(), 6u);
    struct Expect {
        std::string label, value, hint;
        int traits;
    };
    const std::vector<Expect> expected = {
        {"Settings", "", "", T::isHeader | T::isStaticText},
        {"Energy, Low", "", "", 0},
        {"Launch at login", "", "", T::isButton | T::isToggle},
        {"Volume", "40%", "", T::isAdjustable},
        {"Reset", "", "Puts every card back where it started", T::isButton},
        {"Letters", "", "", 0},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tree[i].label, expected[i].label) << i;
        EXPECT_EQ(tree[i].value, expected[i].value) << i;
        EXPECT_EQ(tree[i].hint, expected[i].hint) << i;
        EXPECT_EQ(tree[i].traits, expected[i].traits) << i;
    }
    ASSERT_EQ(tree[5].children.size(), 2u) << "the transparent letter is not read";
    EXPECT_EQ(tree[5].children[0].label, "A");
    EXPECT_EQ(tree[5].children[1].label, "C");
    EXPECT_TRUE(tree[5].isGroup);
    EXPECT_EQ(tree[2].frame, (Rect{0, tree[2].frame.y, 40, 20}));
    ASSERT_EQ(tree[4].actions.size(), 1u);
    EXPECT_EQ(tree[4].actions[0].first, "Hide");
}

TEST(Accessibility, QtSeesLabelsRolesStatesAndActionsAndTheyPerform)
{
    SampleWindow sample;
    auto& [on, volume, log, widget, hostIface] = sample;
    ASSERT_TRUE(hostIface);
    ASSERT_EQ(hostIface->childCount(), 6);

    struct Expect {
        QString name;
        QAccessible::Role role;
        QStringList actions;
    };
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const QString up = QAccessibleActionInterface::increaseAction();
    const QString down = QAccessibleActionInterface::decreaseAction();
    const std::vector<Expect> expected = {
        {"Settings", QAccessible::Heading, {}},
        {"Energy, Low", QAccessible::StaticText, {}},
        {"Launch at login", QAccessible::CheckBox, {press, toggle}},
        {"Volume", QAccessible::Slider, {up, down}},
        {"Reset", QAccessible::Button, {press, "Hide"}},
        {"Letters", QAccessible::Grouping, {}},
    };
    for (int i = 0; i < 6; ++i) {
        QAccessibleInterface* c = hostIface->child(i);
        ASSERT_TRUE(c && c->isValid()) << i;
        const Expect& e = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(c->text(QAccessible::Name), e.name) << i;
        EXPECT_EQ(c->role(), e.role) << i;
        QStringList actions;
        if (auto* a = c->actionInterface())
            actions = a->actionNames();
        EXPECT_EQ(actions, e.actions) << i;
        EXPECT_EQ(c->parent(), hostIface) << i;
        EXPECT_EQ(hostIface->indexOfChild(c), i) << i;
        EXPECT_EQ(hostIface->childAt(c->rect().center().x(), c->rect().center().y()), c) << i;
        EXPECT_TRUE(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()).contains(c->rect())) << i;
    }
    EXPECT_EQ(hostIface->child(4)->text(QAccessible::Description), "Puts every card back where it started");
    EXPECT_EQ(hostIface->child(3)->text(QAccessible::Value), "40%");
    QAccessibleInterface* group = hostIface->child(5);
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(1)->text(QAccessible::Name), "C");
    EXPECT_EQ(group->child(1)->parent(), group);
    EXPECT_EQ(group->indexOfChild(group->child(1)), 1);

    // Actions run the views' own actions; the tree follows the state they change.
    QAccessibleInterface* sw = hostIface->child(2);
    EXPECT_FALSE(sw->state().checked);
    EXPECT_TRUE(sw->state().checkable);
    sw->actionInterface()->doAction(press);
    EXPECT_TRUE(on.get());
    EXPECT_TRUE(sw->state().checked) << "the same interface, now checked";
    hostIface->child(3)->actionInterface()->doAction(up);
    EXPECT_EQ(volume.get(), 50);
    EXPECT_EQ(hostIface->child(3)->text(QAccessible::Value), "50%");
    hostIface->child(4)->actionInterface()->doAction("Hide");
    hostIface->child(4)->actionInterface()->doAction(press);
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "reset"}));
}

TEST(Accessibility, ChangesAfterAnUpdateAreAnnouncedToListeners)
{
    SampleWindow sample;
    auto& [on, volume, log, widget, hostIface] = sample;
    QAccessibleInterface* slider = hostIface->child(3);
    QAccessibleInterface* sw = hostIface->child(2);
    ASSERT_TRUE(slider && sw);

    std::vector<QAccessible::Event> g_events;
    std::vector<QAccessibleInterface*> targets;
    widget.accessibility().setEventSink([&](QAccessibleEvent& e) {
        g_events.push_back(e.type());
        targets.push_back(e.accessibleInterface());
    });
    volume.set(70);
    on.set(true);
    QCoreApplication::processEvents(); // the widget's queued refresh

    EXPECT_NE(std::find(g_events.begin(), g_events.end(), QAccessible::ValueChanged), g_events.end());
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), QAccessible::StateChanged), g_events.end());
    EXPECT_EQ(std::find(g_events.begin(), g_events.end(), QAccessible::ObjectCreated), g_events.end())
        << "the same elements";
    EXPECT_EQ(std::find(g_events.begin(), g_events.end(), QAccessible::ObjectReorder), g_events.end())
        << "Qt sends a reorder with a signature AT-SPI clients reject";
    EXPECT_EQ(slider->text(QAccessible::Value), "70%");
    const std::size_t value = std::find(g_events.begin(), g_events.end(), QAccessible::ValueChanged) - g_events.begin();
    ASSERT_LT(value, targets.size());
    EXPECT_EQ(targets[value], slider);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), QAccessible::NameChanged), 0);

    // A new element is announced with its own interface, never as a reorder.
    g_events.clear();
    targets.clear();
    widget.setRoot(VStack(HAlign::leading, 0, {View(SampleScreen{&on, &volume, &log}), Text("New")}));
    QCoreApplication::processEvents();
    EXPECT_EQ(std::find(g_events.begin(), g_events.end(), QAccessible::ObjectReorder), g_events.end());
    bool announced = false;
    for (std::size_t i = 0; i < g_events.size(); ++i)
        if (g_events[i] == QAccessible::ObjectCreated && targets[i] && targets[i]->text(QAccessible::Name) == "New")
            announced = true;
    EXPECT_TRUE(announced);
}

// An element that goes while a reader asks about it (a process row filtered away): the query that finds it gone
// still holds its interface, and reads it as invalid, with nothing to say; it is dropped on the next turn.
TEST(Accessibility, AnElementsInterfaceOutlivesTheQueryThatFindsItGone)
{
    SampleWindow sample;
    auto& [on, volume, log, widget, hostIface] = sample;
    QAccessibleInterface* reset = hostIface->child(4);
    ASSERT_TRUE(reset && reset->isValid());
    const QAccessible::Id id = QAccessible::uniqueId(reset);

    widget.setRoot(Text("Settings")); // every row but the heading goes
    EXPECT_FALSE(reset->isValid()) << "the query that refreshes the elements";
    // Still the same live object, as a reader printing "Accessible invalid" would use it.
    EXPECT_EQ(QAccessible::accessibleInterface(id), reset);
    EXPECT_FALSE(reset->isValid());
    EXPECT_EQ(reset->text(QAccessible::Name), QString());
    EXPECT_EQ(reset->childCount(), 0);
    EXPECT_EQ(reset->actionInterface()->actionNames(), QStringList());

    QCoreApplication::processEvents();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(hostIface->childCount(), 1);
}

// A choice of two in a named group, and a section header that opens and closes, the way the form kit builds them.
struct ChoiceScreen {
    Observable<int>* choice;
    Observable<bool>* open;
    bool operator==(const ChoiceScreen&) const = default;

    View body(Ctx&) const
    {
        auto* c = choice;
        auto* o = open;
        const auto option = [c](int i, const char* title) {
            return Text(title)
                .onTapGesture([c, i] { c->set(i); })
                .accessibilityElement()
                .accessibilityLabel(title)
                .accessibilityAddTraits(T::isRadio | (c->get() == i ? T::isSelected : 0));
        };
        return VStack(HAlign::leading, 4,
                      {
                          HStack(VAlign::center, 0, {option(0, "Light"), option(1, "Dark")})
                              .accessibilityElement(AccessibilityChildren::contain)
                              .accessibilityLabel("Appearance"),
                          Text("Display")
                              .onTapGesture([o] { o->set(!o->get()); })
                              .accessibilityAddTraits(T::isHeader | T::isExpandable | (o->get() ? T::isExpanded : 0))
                              .accessibilityValue(o->get() ? "Expanded" : "Collapsed")
                              .accessibilityHint("Shows its settings"),
                      });
    }
};

TEST(Accessibility, ChoicesAreCheckedRadioButtonsInANamedGroupAndSectionsTellExpandedAsAState)
{
    Observable<int> choice{0};
    Observable<bool> open{false};
    HostWidget widget(ChoiceScreen{&choice, &open});
    widget.resize(200, 100);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_EQ(hostIface->childCount(), 2);
    QAccessibleInterface* group = hostIface->child(0);
    EXPECT_EQ(group->text(QAccessible::Name), "Appearance");
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    ASSERT_EQ(group->childCount(), 2);
    QAccessibleInterface* light = group->child(0);
    QAccessibleInterface* dark = group->child(1);
    EXPECT_EQ(light->role(), QAccessible::RadioButton);
    EXPECT_TRUE(light->state().checkable);
    EXPECT_TRUE(light->state().checked);
    EXPECT_FALSE(dark->state().checked);

    std::vector<QAccessible::State> changes;
    widget.accessibility().setEventSink([&](QAccessibleEvent& e) {
        if (e.type() == QAccessible::StateChanged)
            changes.push_back(static_cast<QAccessibleStateChangeEvent&>(e).changedStates());
    });
    dark->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(choice.get(), 1);
    EXPECT_TRUE(dark->state().checked);
    EXPECT_FALSE(light->state().checked);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[0].checked && changes[1].checked) << "a choice moved is told as checked, not selected";

    // The header's open or closed is its state; the description keeps only its hint.
    QAccessibleInterface* header = hostIface->child(1);
    EXPECT_TRUE(header->state().expandable);
    EXPECT_TRUE(header->state().collapsed);
    EXPECT_FALSE(header->state().expanded);
    EXPECT_EQ(header->text(QAccessible::Description), "Shows its settings");
    changes.clear();
    header->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_TRUE(header->state().expanded);
    EXPECT_FALSE(header->state().collapsed);
    EXPECT_EQ(header->text(QAccessible::Description), "Shows its settings");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].expanded && changes[0].collapsed);
}

// A search field reads as editable text whatever it holds: digits give it no number (Qt would offer
// Increase and Decrease on one), and a reader's edit goes into the field as typing does.
TEST(Accessibility, ASearchFieldIsEditableTextWhetherEmptyOrHoldingDigits)
{
    Observable<int> tab{0};
    Observable<std::string> search{""};
    std::vector<std::string> log;
    HostWidget widget(ControlsScreen{&tab, &search, &log});
    widget.resize(300, 300);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_EQ(hostIface->childCount(), 6);
    for (const std::string typed : {"", "4242", "fire"}) {
        search.set(typed);
        QCoreApplication::processEvents();
        QAccessibleInterface* field = hostIface->child(5);
        ASSERT_TRUE(field) << typed;
        EXPECT_EQ(field->role(), QAccessible::EditableText) << typed;
        EXPECT_TRUE(field->state().editable) << typed;
        EXPECT_TRUE(field->textInterface()) << typed;
        EXPECT_TRUE(field->editableTextInterface()) << typed;
        EXPECT_EQ(field->valueInterface(), nullptr) << typed;
    }
    QAccessibleInterface* field = hostIface->child(5);
    field->editableTextInterface()->insertText(4, " fox");
    EXPECT_EQ(search.get(), "fire fox");
    field->editableTextInterface()->replaceText(0, 4, "red");
    EXPECT_EQ(search.get(), "red fox");
    field->editableTextInterface()->deleteText(3, 100);
    EXPECT_EQ(search.get(), "red");
}

} // namespace accessibility_test

namespace accessibility_test {

using namespace qelvane;
using namespace qelvane::views;

// Run by its own ctest entry at QT_SCALE_FACTOR=2: a window at 100,50 in points spans 200,100 onwards in
// the screen's pixels, and so must its elements and the points a reader asks about.
TEST(AccessibilityAtTwiceTheScale, RectanglesAndPointsAreInTheScreensPixelsAndTheWindowIsNamed)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->devicePixelRatio() < 1.5)
        GTEST_SKIP() << "runs at QT_SCALE_FACTOR=2 (qelvane_toolkit_views_tests_at_2x)";
    const qreal f = screen->devicePixelRatio();
    const QPointF origin = screen->geometry().topLeft();
    const auto pixels = [&](const QRect& points) {
        return QRectF(origin + (QPointF(points.topLeft()) - origin) * f, QSizeF(points.size()) * f).toAlignedRect();
    };
    int pressed = 0;
    QWidget window;
    AccessibilityBridge::readAsWindow(window);
    window.setWindowTitle("Qelvane");
    window.setGeometry(100, 50, 200, 100);
    HostWidget widget(VStack(HAlign::leading, 0,
                             {Shape::rect().fill(gfx::Color::white()).frame(200, 40),
                              Text("Shop").frame(80, 20).onTapGesture([&pressed] { ++pressed; })}),
                      {}, &window);
    widget.setGeometry(0, 0, 200, 100);
    QAccessibleInterface* windowIface = QAccessible::queryAccessibleInterface(&window);
    ASSERT_TRUE(windowIface);
    EXPECT_EQ(windowIface->role(), QAccessible::Window);
    EXPECT_EQ(windowIface->rect(), pixels(QRect(100, 50, 200, 100)));
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
    EXPECT_EQ(hostIface->rect(), pixels(QRect(100, 50, 200, 100)));
    EXPECT_EQ(hostIface->text(QAccessible::Name), "Qelvane") << "the host takes its window's name";
    ASSERT_EQ(hostIface->childCount(), 1);
    QAccessibleInterface* shop = hostIface->child(0);
    EXPECT_EQ(shop->rect(), pixels(QRect(100, 90, 80, 20)));
    EXPECT_EQ(hostIface->childAt(shop->rect().center().x(), shop->rect().center().y()), shop);
    EXPECT_EQ(windowIface->childAt(shop->rect().center().x(), shop->rect().center().y()), hostIface);
    EXPECT_EQ(hostIface->childAt(140, 100), nullptr) << "the button's place in points is not where it is";
}

} // namespace accessibility_test
