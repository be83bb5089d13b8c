#pragma once

#include "Ports/StatusItemHost.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

class QMenu;

namespace qelvane {

// The tray item on a Linux desktop, of the kind the desktop has, chosen once by TrayProtocolChain and logged
// ("tray: StatusNotifierItem" or "tray: XEmbed"): where a StatusNotifierWatcher with a host is on the session
// bus, our own StatusNotifierItem (StatusNotifierTrayIcon), whose label beside the icon carries the metric
// text; otherwise an XEmbed icon (XEmbedTrayIcon), whose tool tip carries it (a square icon has no room for
// it). This host keeps what both share: the frames and their pace, the menu, the tool tip's text. Either way the icon is
// the mascot frame alone, in ink that follows the desktop's light or dark preference (DesktopColorScheme).
// Images reach the tray at most at the set rate: a newer image replaces one still waiting, so the tray
// always ends on the newest. The tray opens the menu by itself on a right click; showMenu() pops the
// QMenu up at the pointer (or where the tray asked) for a Control-click. Hover and visibility are not
// reported (trays do not tell); geometry is the icon's where an XEmbed tray gives it, or the point of the
// last click a StatusNotifierItem host reported. Without a tray the item is made only when one appears
// (TrayAvailabilityWatch), which the trayAppeared handler hears of. Menu choices may rebuild the menu or
// stop the item. Needs the QApplication; main thread only.
class QtTrayStatusItemHost final : public StatusItemHost {
public:
    enum class Kind { none, statusNotifierItem, xembed };

    explicit QtTrayStatusItemHost(QDBusConnection bus = QDBusConnection::sessionBus());
    ~QtTrayStatusItemHost() override;
    QtTrayStatusItemHost(const QtTrayStatusItemHost&) = delete;
    QtTrayStatusItemHost& operator=(const QtTrayStatusItemHost&) = delete;

    bool isAvailable() const override;
    void setHandlers(Handlers handlers) override;
    void setVisible(bool visible) override;
    void setImage(const gfx::Image& image) override;
    bool showsText() const override { return true; }
    // False for XEmbed trays and StatusNotifierItem hosts that ignore the label (TrayLabelHosts).
    std::optional<bool> drawsText() const override;
    void setText(const std::string& text, const std::string& guide) override;
    void setMenu(const StatusMenu& menu) override;
    void showMenu() override;
    void setAccessibility(const std::string& label, const std::string& help) override;
    void setAccessibilityValue(const std::string& value) override;
    void setMaxUpdateRate(double perSecond) override;
    std::optional<gfx::Rect> geometry() const override;
    gfx::Color textColor() const override;
    double imageScale() const override;

    // Images handed to the tray so far, those drawn into the XEmbed icon's window without Qt, and the
    // menu as built, for tests.
    int imagesDelivered() const;
    int framesDrawnDirectly() const;
    // Squares sent to the display for the XEmbed icon; a frame shown again is copied from the display.
    int squaresSentToDisplay() const;
    QMenu& menu() const;
    Kind kind() const;
    // The StatusNotifierItem's name on the bus, empty for other kinds.
    QString statusNotifierService() const;
    // What an XEmbed tray shows on hover.
    QString toolTip() const;
    // The program that owns the StatusNotifierWatcher our item registered with; empty for other kinds.
    QString watcherOwner() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace qelvane
