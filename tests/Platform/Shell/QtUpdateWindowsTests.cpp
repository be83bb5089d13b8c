/*
 * Drives the update windows through an offscreen or real QApplication and checks the answers they
 * hand back and how their pages are laid out. Each test shows a page with a callback, finds the
 * visible dialog or button among the application's top-level widgets, clicks or rejects it, and
 * then compares what the callback recorded. The layout test shows four pages in a row on one
 * object, so a size left over from an earlier page would show up as cut text or buttons.
 */
#include "Platform/Shell/QtUpdateWindows.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qelvane {
namespace qt_update_windows_test {

class QtUpdateWindowsTest : public ::testing::Test {
protected:
    // The window the driver shows, and its button titled `title`.
    static QPushButton* button(const QString& title)
    {
        // Visibility is checked on both window and button, so a page that is hidden but not yet
        // deleted cannot supply a match.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                for (QPushButton* push : widget->findChildren<QPushButton*>())
                    if (push->text() == title && push->isVisible())
                        return push;
        return nullptr;
    }
    static QDialog* window()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }

    // QApplication keeps references to argc and argv, so these members stand before m_app: they
    // are built first and destroyed last.
    int m_argc = 1;
    char m_name[8] = "tests";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_app{m_argc, m_argv};
};

TEST_F(QtUpdateWindowsTest, EachAnswerIsGivenOnceAndTheNextPageReplacesTheOneClicked)
{
    QtUpdateWindows windows("0.1.0");
    std::vector<int> choices;
    windows.showUpdateFound(UpdateItem{"0.2.0", "0.2.0", std::nullopt, "https://example.org/notes", "Faster charts"},
                            UpdateStage::other, [&](int choice) {
                                choices.push_back(choice);
                                // The updater answers with the download page from inside the click.
                                windows.showDownloadExpectedLength(1000);
                            });
    ASSERT_NE(button("Install Update"), nullptr);
    button("Install Update")->click();
    // No event loop runs here, so deferred deletions are carried out by hand; a clicked page that
    // was due for deletion is gone before the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(choices, std::vector<int>{1});
    EXPECT_EQ(button("Install Update"), nullptr);
    // Closing the download page answers nothing more.
    window()->reject();
    EXPECT_EQ(choices, std::vector<int>{1});
}

TEST_F(QtUpdateWindowsTest, ClosingAWindowThatAsksAnswersLater)
{
    QtUpdateWindows windows("0.1.0");
    std::vector<bool> installs;
    windows.showReadyToInstallAndRelaunch([&](bool install) { installs.push_back(install); });
    ASSERT_NE(window(), nullptr);
    window()->reject();
    EXPECT_EQ(installs, std::vector<bool>{false});
    int permissions = 0;
    // A yes adds 10 and a no adds 1, so the sum shows both kind and count: 10 is a single yes,
    // while 11 would mean that closing the window also answered no.
    windows.showPermissionRequest([&](bool allow) { permissions += allow ? 10 : 1; });
    button("Check Automatically")->click();
    EXPECT_EQ(permissions, 10);
    EXPECT_EQ(window(), nullptr);
}

// Every text and button of the shown page at its full size: nothing cut, whichever page came before.
void expectEverythingFits(QDialog* window, const char* page)
{
    // A failed ASSERT returns from this helper only; the calling test goes on to its next page.
    ASSERT_NE(window, nullptr) << page;
    EXPECT_GE(window->width(), window->minimumSizeHint().width()) << page;
    for (QPushButton* push : window->findChildren<QPushButton*>()) {
        if (!push->isVisible())
            continue;
        EXPECT_GE(push->width(), push->sizeHint().width()) << page << ": " << push->text().toStdString();
        EXPECT_GE(push->height(), push->sizeHint().height()) << page << ": " << push->text().toStdString();
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        // Wrapped text grows taller as it gets narrower, so the height needed is asked for at the
        // label's actual width.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << page << ": " << label->text().toStdString();
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << page << ": " << label->text().toStdString();
    }
}

TEST_F(QtUpdateWindowsTest, EachPageIsLaidOutToFitItsTextsAndButtons)
{
    QtUpdateWindows windows("0.1.0");
    // As --check-updates goes: the small checking page first, then the offer with its three buttons.
    windows.showUserInitiatedUpdateCheck([] {});
    QCoreApplication::processEvents();
    expectEverythingFits(window(), "checking");
    windows.showUpdateFound(UpdateItem{"0.1.1", "0.1.1", std::nullopt, std::nullopt, ""}, UpdateStage::other,
                            [](int) {});
    // Checked before events are processed, so the larger page must already fit when the call
    // returns, without waiting for a posted layout pass.
    expectEverythingFits(window(), "found, at once");
    QCoreApplication::processEvents();
    expectEverythingFits(window(), "found");
    // Forty letters without a space give word wrapping no place to break, which puts the label's
    // minimum width to the test.
    windows.showUpdaterError(UpdaterError::updater(UpdaterError::feedUnreadable,
                                                   std::string(40, 'w') + " could not be read from the server, which "
                                                                          "answered with something that is no update"),
                             [] {});
    QCoreApplication::processEvents();
    expectEverythingFits(window(), "error");
    windows.showReadyToInstallAndRelaunch([](bool) {});
    QCoreApplication::processEvents();
    expectEverythingFits(window(), "ready");
}

} // namespace qt_update_windows_test
} // namespace qelvane
