#include "Platform/Shell/DesktopContrast.h"

#include "Platform/Linux/DesktopPortalSettings.h"
#include "Platform/Linux/GSettingsSwitch.h"

#include <QTimer>

namespace qelvane {

namespace {

const QString kA11y = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kHighContrast = QStringLiteral("high-contrast");

} // namespace

struct DesktopContrast::Parts : QObject {
    Parts(QDBusConnection busIn, SwitchOpener openIn) : bus(std::move(busIn)), open(std::move(openIn)) {}

    QDBusConnection bus;
    SwitchOpener open;
    std::function<void()> changed;
    QTimer reread; // started by a change notice; reads once the event loop is free again
    std::unique_ptr<DesktopSwitch> gnomeSwitch; // its notice starts `reread`
    bool opened = false;
    bool increased = false;

    Readings read()
    {
        Readings readings;
        if (auto value = DesktopPortalSettings::read(bus, QStringLiteral("org.freedesktop.appearance"),
                                                     QStringLiteral("contrast"));
            value && value->canConvert<uint>()) {
            readings.portalContrast = value->toUInt();
            return readings;
        }
        if (auto value = DesktopPortalSettings::read(bus, kA11y, kHighContrast);
            value && value->typeId() == QMetaType::Bool) {
            readings.portalHighContrast = value->toBool();
            return readings;
        }
        if (!opened) {
            opened = true;
            gnomeSwitch = open ? open() : nullptr;
            if (gnomeSwitch)
                gnomeSwitch->watch([this] { reread.start(); });
        }
        if (gnomeSwitch)
            readings.gsettingsHighContrast = gnomeSwitch->isOn();
        return readings;
    }

    void update()
    {
        const bool now = DesktopContrast::increased(read());
        if (now == increased)
            return;
        increased = now;
        if (changed)
            changed();
    }
};

bool DesktopContrast::increased(const Readings& readings)
{
    if (readings.portalContrast)
        return *readings.portalContrast == 1;
    if (readings.portalHighContrast)
        return *readings.portalHighContrast;
    return readings.gsettingsHighContrast.value_or(false);
}

DesktopContrast::SwitchOpener DesktopContrast::gsettingsHighContrast()
{
    return [] { return GSettingsSwitch::open(kA11y.toStdString(), kHighContrast.toStdString()); };
}

DesktopContrast::DesktopContrast(QDBusConnection bus, SwitchOpener openSwitch)
    : m_parts(std::make_unique<Parts>(std::move(bus), std::move(openSwitch)))
{
    Parts& p = *m_parts;
    p.increased = increased(p.read());
    p.reread.setSingleShot(true);
    p.reread.setInterval(0);
    QObject::connect(&p.reread, &QTimer::timeout, &p, [&p] { p.update(); });
    // A plain QTimer slot as the receiver: the notice's arguments are not needed, only that it came.
    if (p.bus.isConnected())
        DesktopPortalSettings::connectChanged(p.bus, &p.reread, SLOT(start()));
}

DesktopContrast::~DesktopContrast()
{
    Parts& p = *m_parts;
    if (p.bus.isConnected())
        DesktopPortalSettings::disconnectChanged(p.bus, &p.reread, SLOT(start()));
}

bool DesktopContrast::increaseContrast() const { return m_parts->increased; }

void DesktopContrast::setOnChange(std::function<void()> onChange) { m_parts->changed = std::move(onChange); }

} // namespace qelvane
