#pragma once

#include "Platform/Linux/DesktopSwitch.h"

#include <QDBusConnection>

#include <functional>
#include <memory>
#include <optional>

namespace qelvane {

// Whether the desktop asks for higher contrast: the settings portal's "contrast", else GNOME's high
// contrast switch through the portal, else through GSettings; normal contrast when none of them says. Read
// once and again whenever the portal reports a settings change or the GSettings key changes. Main thread;
// needs the Qt application.
class DesktopContrast final {
public:
    // What each place said; absent when it said nothing.
    struct Readings {
        std::optional<unsigned> portalContrast; // org.freedesktop.appearance "contrast": 1 is higher contrast
        std::optional<bool> portalHighContrast; // org.gnome.desktop.a11y.interface "high-contrast"
        std::optional<bool> gsettingsHighContrast; // the same key through GSettings
    };
    // The first place that says, in the order above, decides.
    static bool increased(const Readings& readings);

    // Opens GNOME's switch; absent where it is not installed.
    using SwitchOpener = std::function<std::unique_ptr<DesktopSwitch>()>;
    // The switch through GSettings: org.gnome.desktop.a11y.interface "high-contrast".
    static SwitchOpener gsettingsHighContrast();

    // The switch is opened only when the portal says nothing of contrast, once.
    explicit DesktopContrast(QDBusConnection bus = QDBusConnection::sessionBus(),
                             SwitchOpener openSwitch = gsettingsHighContrast());
    ~DesktopContrast();
    DesktopContrast(const DesktopContrast&) = delete;
    DesktopContrast& operator=(const DesktopContrast&) = delete;

    bool increaseContrast() const;
    // Runs after a change of the answer has been read.
    void setOnChange(std::function<void()> onChange);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace qelvane
