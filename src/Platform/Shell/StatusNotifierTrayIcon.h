#pragma once

#include "Platform/Shell/TrayIcon.h"

#include <QDBusConnection>
#include <QPointF>
#include <QTimer>

#include <memory>

namespace qelvane {

class StatusNotifierItem;

// The tray icon as our own StatusNotifierItem: each new frame is posted to the host over the bus, the metric
// text goes beside it as the label where the host draws one (TrayLabelHosts), the menu is exported for the
// host to draw. The host tells the item no colours: what its panel shows is read off the screen when the item
// is made and when the desktop's colours change, never per frame, and again a moment later, as the panel may
// still be painting. Its geometry is the point of the last click the host reported. Main thread only.
class StatusNotifierTrayIcon final : public TrayIcon {
public:
    // None when the session bus refuses the item.
    static std::unique_ptr<StatusNotifierTrayIcon> make(QDBusConnection bus, Events events);
    ~StatusNotifierTrayIcon() override;

    TrayProtocolChain::Protocol protocol() const override { return TrayProtocolChain::Protocol::statusNotifierItem; }
    bool isAvailable() const override { return true; }
    void showImage(const QImage& image, double scale) override;
    void setVisible(bool visible) override;
    void setToolTip(const QString& label, const QString& value) override;
    void setLabel(const QString& text, const QString& guide) override;
    void setMenu(const StatusMenu& menu) override;
    void showMenu(QMenu& menu) override;
    std::optional<gfx::Rect> geometry() const override;
    gfx::Color textColor(gfx::Color schemeInk) const override;
    std::optional<bool> drawsText() const override;
    void schemeChanged() override;

    QString serviceName() const;
    // The program that owns the StatusNotifierWatcher our item registered with, empty when the bus does not tell.
    const QString& watcherOwner() const { return m_watcherOwner; }

    // The program that owns the StatusNotifierWatcher, which is the host that draws items; empty when the
    // bus does not tell.
    static QString watcherOwnerProgram(const QDBusConnection& bus);

private:
    StatusNotifierTrayIcon(std::unique_ptr<StatusNotifierItem> item, QDBusConnection bus, Events events);

    bool readPanel();
    void clickedAt(int x, int y, bool context);

    std::unique_ptr<StatusNotifierItem> m_item;
    Events m_events;
    QString m_watcherOwner;
    // Where the host last said the item was clicked, in points; the menu's point while a context click runs.
    std::optional<QPointF> m_clickPoint;
    std::optional<QPointF> m_menuPoint;
    std::optional<gfx::Color> m_panelColor;
    QTimer m_panelRecheck;
};

} // namespace qelvane
