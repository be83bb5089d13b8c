/*
 * Shows two message boxes about installing into the user's programs: a question answered as a pair
 * of flags, and a one-button warning. Each box lives on the stack and blocks its caller in exec(),
 * whose nested event loop keeps queued tasks and timers running meanwhile.
 */
#include "Platform/Shell/QtMoveAlerts.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace qelvane::QtMoveAlerts {

std::optional<std::pair<bool, bool>> askToMove()
{
    // A modal window nobody can see would wait for ever.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return std::nullopt;
    QMessageBox box;
    box.setWindowTitle("Qelvane");
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setIcon(QMessageBox::Question);
    box.setText("Move Qelvane to your programs?");
    box.setInformativeText("Qelvane runs best from your programs: it can update itself there and start at login. "
                           "It'll take a second and reopen by itself.");
    QPushButton* move = box.addButton("Move to Your Programs", QMessageBox::AcceptRole);
    box.addButton("Not Now", QMessageBox::RejectRole);
    box.setDefaultButton(move);
    // Made without a parent: setCheckBox gives it to the box, which deletes it on return, so its
    // state is read before then.
    auto* suppress = new QCheckBox("Don't ask again");
    box.setCheckBox(suppress);
    box.exec();
    // The tick counts whichever button closed the box: "Not Now" with it ticked gives {false,
    // true}.
    return std::pair{box.clickedButton() == move, suppress->isChecked()};
}

void showFailure(const std::string& message, const std::string& information)
{
    QMessageBox box;
    box.setWindowTitle("Qelvane");
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setIcon(QMessageBox::Warning);
    box.setText(QString::fromStdString(message));
    box.setInformativeText(QString::fromStdString(information));
    box.addButton(QMessageBox::Ok);
    box.exec();
}

} // namespace qelvane::QtMoveAlerts
