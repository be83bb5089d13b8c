#pragma once

#include "Platform/Linux/DesktopSwitch.h"

#include <memory>
#include <string>

namespace qelvane {

// A boolean key of a GSettings schema (GNOME's desktop settings, for one). GIO is opened when first needed
// rather than linked: a desktop whose settings portal answers never maps it. Its change notices come
// through GLib's main context, which Qt's event loop runs on the main thread. Main thread.
class GSettingsSwitch final : public DesktopSwitch {
public:
    // Absent when GIO, the schema, or a boolean key of that name in it is missing.
    static std::unique_ptr<GSettingsSwitch> open(const std::string& schema, const std::string& key);
    ~GSettingsSwitch() override;
    GSettingsSwitch(const GSettingsSwitch&) = delete;
    GSettingsSwitch& operator=(const GSettingsSwitch&) = delete;

    bool isOn() override;
    void watch(std::function<void()> changed) override;

private:
    struct Gio;
    GSettingsSwitch(const Gio& gio, void* settings, std::string key);
    static void keyChanged(void* settings, const char* key, void* self);

    const Gio& m_gio;
    void* m_settings; // the GSettings object, owned
    std::string m_key;
    unsigned long m_handler = 0;
    std::function<void()> m_changed;
};

} // namespace qelvane
