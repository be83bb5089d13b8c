#pragma once

#include "Platform/Shell/TrayProtocolChain.h"
#include "Ports/StatusItemHost.h"

#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QString>

#include <functional>
#include <optional>

namespace qelvane {

// The tray icon as one protocol shows it (StatusNotifierTrayIcon, XEmbedTrayIcon). The host keeps what both
// share, the frames and their pace, the menu and the tool tip's text, and hands each to the icon it made;
// what the tray reports back comes through Events.
class TrayIcon {
public:
    struct Events {
        std::function<void(StatusItemClick)> clicked;
        std::function<void(StatusMenuAction)> menuChosen;
        std::function<void()> menuAboutToShow;
        // textColor() may have a new value.
        std::function<void()> appearanceChanged;
    };

    virtual ~TrayIcon() = default;

    virtual TrayProtocolChain::Protocol protocol() const = 0;
    // Whether the tray still shows the icon.
    virtual bool isAvailable() const = 0;
    // A new frame at `scale` pixels per point; the host never hands the same one twice in a row.
    virtual void showImage(const QImage& image, double scale) = 0;
    virtual void setVisible(bool visible) = 0;
    // The app's name and what the mascot is doing; trays read it aloud and show it on hover.
    virtual void setToolTip(const QString& label, const QString& value) = 0;
    // The metric text beside the icon, where the protocol has room for it.
    virtual void setLabel(const QString&, const QString&) {}
    // The entries, where the tray draws the menu itself; the host's QMenu has them too.
    virtual void setMenu(const StatusMenu&) {}
    virtual void showMenu(QMenu& menu) { menu.popup(QCursor::pos()); }
    // Where the icon is, in points, as far as the tray tells.
    virtual std::optional<gfx::Rect> geometry() const = 0;
    // The ink for the icon, given the desktop's (`schemeInk`), over what the tray shows behind it.
    virtual gfx::Color textColor(gfx::Color schemeInk) const = 0;
    // Whether the tray draws the label; absent when unknown.
    virtual std::optional<bool> drawsText() const = 0;
    // The desktop's light or dark preference changed.
    virtual void schemeChanged() {}

    // What a tray that shows one text on hover shows: the name, then what the mascot is doing, which ends
    // with the text beside it.
    static QString toolTipText(const QString& label, const QString& value)
    {
        return value.isEmpty() ? label : label + QStringLiteral("\n") + value;
    }
};

} // namespace qelvane
