#include "Platform/Shell/QtPanelWidget.h"
#include "Platform/Shell/QtPanelWindow.h"
#include "Platform/Views/HostWidget.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(QtPanelWindowKeys, ControlIsCommandAndKeysBecomeTheirCharacters)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int key;
        std::uint32_t expectedModifiers;
        const char* expectedCharacters;
    };
    const Case cases[] = {
        {Qt::ControlModifier, Qt::Key_1, panelCommand, "1"},
        {Qt::ControlModifier, Qt::Key_W, panelCommand, "w"},
        {Qt::ControlModifier, Qt::Key_Comma, panelCommand, ","},
        {Qt::ControlModifier, Qt::Key_BracketLeft, panelCommand, "["},
        {Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_2, panelCommand | panelNumericPad, "2"},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Q, panelCommand | panelShift, "q"},
        {Qt::ControlModifier | Qt::AltModifier, Qt::Key_1, panelCommand | panelOption, "1"},
        {Qt::MetaModifier, Qt::Key_1, panelControl, "1"},
        {Qt::NoModifier, Qt::Key_F5, 0, ""},
    };
    for (const Case& c : cases) {
        const PanelKeyPress press = QtPanelWindow::keyPress(c.modifiers, c.key);
        EXPECT_EQ(press.modifiers, c.expectedModifiers) << c.expectedCharacters;
        EXPECT_EQ(press.characters, c.expectedCharacters);
    }
}

class QtPanelWindowTest : public ::testing::Test {
protected:
    int m_argc = 1;
    char m_name[8] = "tests";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_app{m_argc, m_argv};
};

TEST_F(QtPanelWindowTest, HostsAFreshContentAndHandsKeysThatNobodyTookToTheCallbacks)
{
    QtPanelWindow window(520);
    int escapes = 0;
    std::vector<std::string> shortcuts;
    PanelWindow::Callbacks callbacks;
    callbacks.escape = [&] { ++escapes; };
    callbacks.keyEquivalent = [&](const PanelKeyPress& key) {
        shortcuts.push_back(key.characters);
        return key.characters == "w";
    };
    window.setCallbacks(callbacks);

    window.setFrame({100, 30, 376, 480});
    EXPECT_EQ(window.frame(), (PanelRect{100, 30, 376, 480}));
    window.installContent(true);
    ASSERT_TRUE(window.hasContent());
    views::HostWidget* first = window.widget().content();
    EXPECT_EQ(first->geometry(), window.widget().rect());
    EXPECT_TRUE(window.widget().hasBorder());
    window.teardownContent();
    window.installContent(false);
    EXPECT_FALSE(window.widget().hasBorder());
    window.setFrame({100, 30, 376, 300});
    EXPECT_EQ(window.widget().content()->height(), 300);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window.widget(), &escape);
    QKeyEvent close(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
    QApplication::sendEvent(&window.widget(), &close);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(shortcuts, std::vector<std::string>{"w"});
    EXPECT_TRUE(close.isAccepted());
}

TEST_F(QtPanelWindowTest, ClosingAnimationLiftsTheBackgroundAndRemovingAnimationsPutsItBack)
{
    QtPanelWindow window(520);
    window.setAlpha(0);
    EXPECT_EQ(window.widget().opacity(), 0);
    window.animateClose(false);
    window.removeAnimations();
    EXPECT_EQ(window.widget().backgroundOffset(), 0);
    window.animateOpen(true); // reduced: a fade only, no drop
    EXPECT_EQ(window.widget().backgroundOffset(), 0);
}

} // namespace
} // namespace qelvane
