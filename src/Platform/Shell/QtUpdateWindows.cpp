#include "Platform/Shell/QtUpdateWindows.h"

#include "Core/Util/Format.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace qelvane {

namespace {

// The panel's look: a deep violet card, soft text, a lavender accent.
constexpr const char* kStyle = R"(
QDialog { background: #221a3d; }
QLabel { color: #ece6ff; }
QLabel#title { font-size: 15px; font-weight: 600; }
QLabel#message { color: #b9afd6; }
QTextBrowser { background: #2d2450; color: #ece6ff; border: 1px solid #3d3266; border-radius: 8px; padding: 6px; }
QProgressBar { background: #2d2450; border: none; border-radius: 5px; height: 10px; text-align: center; color: transparent; }
QProgressBar::chunk { background: #9b7bff; border-radius: 5px; }
QPushButton { background: #3a2f63; color: #ece6ff; border: none; border-radius: 7px; padding: 6px 14px; }
QPushButton:hover { background: #463a75; }
QPushButton[primary="true"] { background: #7c5cf0; color: white; font-weight: 600; }
QPushButton[primary="true"]:hover { background: #8a6cf5; }
)";

// The window answers its closing like the button that means "not now".
class Window final : public QDialog {
public:
    std::function<void()> closed;

protected:
    void reject() override
    {
        if (closed) {
            auto action = std::move(closed);
            closed = nullptr;
            action();
        }
        QDialog::reject();
    }
};

std::string sentence(std::string text)
{
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z')
        text.front() = char(text.front() - 'a' + 'A');
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

std::string bytesText(std::uint64_t bytes)
{
    const double megabytes = double(bytes) / 1e6;
    return Format::fixed(megabytes, megabytes < 10 ? 1 : 0) + " MB";
}

} // namespace

QtUpdateWindows::QtUpdateWindows(std::string currentVersion) : m_currentVersion(std::move(currentVersion)) {}

QtUpdateWindows::~QtUpdateWindows() = default;

void QtUpdateWindows::answer(const std::function<void()>& action)
{
    // The answer may open the next page, so the window forgets its close answer first.
    if (auto* window = static_cast<Window*>(m_window.get()))
        window->closed = nullptr;
    if (action)
        action();
}

void QtUpdateWindows::show(Page page)
{
    if (!m_window) {
        auto* window = new Window;
        window->setWindowTitle("Qelvane Update");
        window->setStyleSheet(kStyle);
        window->setMinimumWidth(420);
        auto* frame = new QVBoxLayout(window);
        frame->setContentsMargins(0, 0, 0, 0);
        m_window.reset(window);
    }
    auto* window = static_cast<Window*>(m_window.get());
    // The old page may be the one whose button is being clicked: it goes once the click is over.
    if (auto* old = window->findChild<QWidget*>("page", Qt::FindDirectChildrenOnly)) {
        old->setObjectName("old page");
        old->hide();
        window->layout()->removeWidget(old);
        old->deleteLater();
    }
    window->closed = page.onClose;
    auto* content = new QWidget(window);
    content->setObjectName("page");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    auto* title = new QLabel(QString::fromStdString(page.title));
    title->setObjectName("title");
    title->setWordWrap(true);
    column->addWidget(title);
    if (!page.message.empty()) {
        auto* message = new QLabel(QString::fromStdString(page.message));
        message->setObjectName("message");
        message->setWordWrap(true);
        column->addWidget(message);
    }
    if (!page.notes.empty() || !page.notesURL.empty()) {
        auto* notes = new QTextBrowser;
        notes->setOpenExternalLinks(true);
        QString html = QString::fromStdString(page.notes).toHtmlEscaped().replace("\n", "<br>");
        if (!page.notesURL.empty())
            html += QString("<p><a style=\"color:#b9a4ff\" href=\"%1\">Read the release notes</a></p>")
                        .arg(QString::fromStdString(page.notesURL).toHtmlEscaped());
        notes->setHtml(html);
        notes->setMinimumHeight(120);
        column->addWidget(notes);
    }
    if (page.progress) {
        auto* bar = new QProgressBar;
        bar->setObjectName("progress");
        bar->setRange(0, 0);
        column->addWidget(bar);
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const Button& button : page.buttons) {
        auto* push = new QPushButton(QString::fromStdString(button.title));
        push->setProperty("primary", button.primary);
        push->setDefault(button.primary);
        QObject::connect(push, &QPushButton::clicked, content, [this, action = button.action] { answer(action); });
        row->addWidget(push);
    }
    column->addLayout(row);
    window->layout()->addWidget(content);
    // A page added to a window already on screen stays hidden, unstyled and out of the layout until the next
    // pass of the event loop, so the window would keep the last page's size and cut this one's texts and
    // buttons: show and lay it out now, then fit the window to it.
    content->show();
    window->layout()->activate();
    window->adjustSize();
    window->show();
    window->raise();
    window->activateWindow();
}

void QtUpdateWindows::setProgress(std::optional<double> fraction)
{
    if (!m_window)
        return;
    const auto* page = m_window->findChild<QWidget*>("page", Qt::FindDirectChildrenOnly);
    if (auto* bar = page ? page->findChild<QProgressBar*>("progress") : nullptr) {
        if (fraction) {
            bar->setRange(0, 1000);
            bar->setValue(int(*fraction * 1000));
        } else {
            bar->setRange(0, 0);
        }
    }
}

void QtUpdateWindows::showPermissionRequest(std::function<void(bool)> reply)
{
    show(Page{
        .title = "Check for updates automatically?",
        .message = "Qelvane can look for a newer version once a day and let you know when one is ready. You can "
                   "change this in Settings at any time.",
        .buttons = {{"Don't Check",
                     [this, reply] {
                         reply(false);
                         dismissUpdateInstallation();
                     }},
                    {"Check Automatically",
                     [this, reply] {
                         reply(true);
                         dismissUpdateInstallation();
                     },
                     true}},
        .onClose = [reply] { reply(false); },
    });
}

void QtUpdateWindows::showUpdaterError(const UpdaterError& error, std::function<void()> acknowledgement)
{
    show(Page{
        .title = "The update didn't work out",
        .message = sentence(error.description),
        .buttons = {{"OK",
                     [this, acknowledgement] {
                         dismissUpdateInstallation();
                         if (acknowledgement)
                             acknowledgement();
                     },
                     true}},
        .onClose = acknowledgement,
    });
}

void QtUpdateWindows::showUserInitiatedUpdateCheck(std::function<void()> cancellation)
{
    const auto cancel = [this, cancellation] {
        dismissUpdateInstallation();
        if (cancellation)
            cancellation();
    };
    show(Page{.title = "Checking for updates\u2026",
              .progress = true,
              .buttons = {{"Cancel", cancel}},
              .onClose = cancellation});
}

void QtUpdateWindows::showUpdateFound(const UpdateItem& item, UpdateStage, std::function<void(int)> reply)
{
    m_version = item.displayVersion;
    show(Page{
        .title = "A new version of Qelvane is available",
        .message = "Qelvane " + item.displayVersion + " is out, and you have " + m_currentVersion +
            ". It is checked against our signature before it installs.",
        .notes = item.releaseNotes,
        .notesURL = item.releaseNotesURL.value_or(""),
        .buttons = {{"Skip This Version",
                     [this, reply] {
                         dismissUpdateInstallation();
                         reply(UpdaterDelegate::kSkipChoice);
                     }},
                    {"Remind Me Later",
                     [this, reply] {
                         dismissUpdateInstallation();
                         reply(2);
                     }},
                    {"Install Update", [reply] { reply(1); }, true}},
        .onClose = [reply] { reply(2); },
    });
}

void QtUpdateWindows::showDownloadExpectedLength(std::uint64_t bytes)
{
    m_expected = bytes;
    m_received = 0;
    show(Page{.title = "Downloading Qelvane " + m_version + "\u2026",
              .message = bytes > 0 ? bytesText(bytes) : std::string(),
              .progress = true});
    setProgress(bytes > 0 ? std::optional(0.0) : std::nullopt);
}

void QtUpdateWindows::showDownloadReceivedData(std::uint64_t bytes)
{
    m_received += bytes;
    if (m_expected > 0)
        setProgress(std::min(1.0, double(m_received) / double(m_expected)));
}

void QtUpdateWindows::showDownloadDidStartExtracting()
{
    show(Page{.title = "Verifying and unpacking Qelvane " + m_version + "\u2026", .progress = true});
}

void QtUpdateWindows::showReadyToInstallAndRelaunch(std::function<void(bool)> reply)
{
    show(Page{
        .title = "Qelvane " + m_version + " is ready to install",
        .message =
            "Its signature checks out. Install it now and Qelvane reopens by itself, or it installs when you quit.",
        .buttons = {{"Install on Quit",
                     [this, reply] {
                         dismissUpdateInstallation();
                         reply(false);
                     }},
                    {"Install and Relaunch", [reply] { reply(true); }, true}},
        .onClose = [reply] { reply(false); },
    });
}

void QtUpdateWindows::showUpdateNotFound(const UpdaterError&, std::function<void()> acknowledgement)
{
    show(Page{
        .title = "You're up to date",
        .message = "Qelvane " + m_currentVersion + " is the newest version.",
        .buttons = {{"OK",
                     [this, acknowledgement] {
                         dismissUpdateInstallation();
                         if (acknowledgement)
                             acknowledgement();
                     },
                     true}},
        .onClose = acknowledgement,
    });
}

void QtUpdateWindows::showInstallingUpdate(bool, std::function<void()>)
{
    show(Page{.title = "Installing Qelvane " + m_version + "\u2026",
              .message = "Qelvane will reopen by itself.",
              .progress = true});
}

void QtUpdateWindows::showUpdateInFocus()
{
    if (m_window && m_window->isVisible()) {
        m_window->raise();
        m_window->activateWindow();
    }
}

void QtUpdateWindows::dismissUpdateInstallation()
{
    if (auto* window = static_cast<Window*>(m_window.get())) {
        window->closed = nullptr;
        window->hide();
    }
}

} // namespace qelvane
