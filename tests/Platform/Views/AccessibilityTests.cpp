#include "Core/Runtime/Observable.h"
#include "Platform/Views/AccessibilityBridge.h"
#include "Platform/Views/Graphic.h"
#include "Platform/Views/HostWidget.h"
#include "Platform/Views/Semantics.h"
#include "Platform/Views/Shape.h"
#include "Platform/Views/Stack.h"
#include "Platform/Views/Text.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>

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

    View body(Ctx&) const {
        const bool isOn = on->get();
        const int level = volume->get();
        auto* l = log;
        auto* o = on;
        auto* v = volume;
        return VStack(HAlign::leading, 6, {
            Text("Settings").accessibilityAddTraits(T::isHeader),
            Shape::circle().fill(gfx::Color::white()).frame(8, 8).accessibilityHidden(),
            HStack(VAlign::center, 4, {Symbol("bolt.fill"), Text("Energy"), Text("Low")})
                .accessibilityElement(AccessibilityChildren::combine),
            Shape::capsule().fill(gfx::Color::white()).frame(40, 20)
                .onTapGesture([o] { o->set(!o->get()); })
                .accessibilityLabel("Launch at login")
                .accessibilityAddTraits(T::isToggle | (isOn ? T::isSelected : 0)),
            Shape::rect().fill(gfx::Color::white()).frame(100, 10)
                .accessibilityLabel("Volume")
                .accessibilityValue(std::to_string(level) + "%")
                .accessibilityAdjustableAction([v](AdjustDirection d) {
                    v->set(v->get() + (d == AdjustDirection::increment ? 10 : -10));
                }),
            Text("Reset").onTapGesture([l] { l->push_back("reset"); })
                .accessibilityHint("Puts every card back where it started")
                .accessibilityAction("Hide", [l] { l->push_back("hide"); }),
            VStack(HAlign::leading, 0, {Text("A"), Text("B").opacity(0), Text("C")})
                .accessibilityElement(AccessibilityChildren::contain)
                .accessibilityLabel("Letters"),
        });
    }
};


} // namespace

TEST(Accessibility, TheSemanticTreeFollowsTraitsHiddenDecorationsAndCombinedChildren) {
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

TEST(Accessibility, QtSeesLabelsRolesStatesAndActionsAndTheyPerform) {
    Observable<bool> on{false};
    Observable<int> volume{40};
    std::vector<std::string> log;
    HostWidget widget(SampleScreen{&on, &volume, &log});
    widget.resize(200, 300);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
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
        if (auto* a = c->actionInterface()) actions = a->actionNames();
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

TEST(Accessibility, ChangesAfterAnUpdateAreAnnouncedToListeners) {
    Observable<bool> on{false};
    Observable<int> volume{40};
    std::vector<std::string> log;
    HostWidget widget(SampleScreen{&on, &volume, &log});
    widget.resize(200, 300);
    QAccessibleInterface* hostIface = QAccessible::queryAccessibleInterface(&widget);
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
    EXPECT_EQ(std::find(g_events.begin(), g_events.end(), QAccessible::ObjectReorder), g_events.end())
        << "the same elements";
    EXPECT_EQ(slider->text(QAccessible::Value), "70%");
    const std::size_t value = std::find(g_events.begin(), g_events.end(), QAccessible::ValueChanged) - g_events.begin();
    ASSERT_LT(value, targets.size());
    EXPECT_EQ(targets[value], slider);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), QAccessible::NameChanged), 0);

    // A new element changes the structure.
    g_events.clear();
    widget.setRoot(VStack(HAlign::leading, 0, {View(SampleScreen{&on, &volume, &log}), Text("New")}));
    QCoreApplication::processEvents();
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), QAccessible::ObjectReorder), g_events.end());
}

} // namespace accessibility_test
