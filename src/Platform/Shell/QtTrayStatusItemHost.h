#pragma once

#include "App/StatusItem/StatusItemHost.h"

#include <memory>

class QMenu;

namespace qelvane {

// The tray item on a Linux desktop: a QSystemTrayIcon (a StatusNotifierItem, or an XEmbed icon on older
// trays) with a QMenu. Images reach the tray at most at the set rate: a newer image replaces one still
// waiting, so the tray always ends on the newest. The tray opens the menu by itself on a right click;
// showMenu() pops it up at the pointer for a Control-click. Hover and visibility are not reported (trays
// do not tell), and geometry only where the tray gives it. Without a tray the icon is made only when one
// appears (TrayAvailabilityWatch), which the trayAppeared handler hears of. Menu choices may rebuild the
// menu or stop the item. Needs the QApplication; main thread only.
class QtTrayStatusItemHost final : public StatusItemHost {
public:
    QtTrayStatusItemHost();
    ~QtTrayStatusItemHost() override;
    QtTrayStatusItemHost(const QtTrayStatusItemHost&) = delete;
    QtTrayStatusItemHost& operator=(const QtTrayStatusItemHost&) = delete;

    bool isAvailable() const override;
    void setHandlers(Handlers handlers) override;
    void setVisible(bool visible) override;
    void setImage(const gfx::Image& image) override;
    void setMenu(const StatusMenu& menu) override;
    void showMenu() override;
    void setAccessibility(const std::string& label, const std::string& help) override;
    void setAccessibilityValue(const std::string& value) override;
    void setMaxUpdateRate(double perSecond) override;
    std::optional<gfx::Rect> geometry() const override;
    gfx::Color textColor() const override;
    double imageScale() const override;

    // Images handed to the tray so far, and the menu as built, for tests.
    int imagesDelivered() const;
    QMenu& menu() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace qelvane
