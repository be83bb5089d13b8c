#include "App/Shell/GlobalHotKey.h"

#include "Ports/HotKeyRegistrar.h"
#include "Model/ShellStatus.h"
#include "Ports/SystemShortcuts.h"
#include "Core/Runtime/ShellLog.h"
#include "Core/Settings/GeneralSettings.h"

namespace qelvane {

GlobalHotKey::GlobalHotKey(GeneralSettings& settings, ShellStatus& status, Services services,
                           std::function<void()> action)
    : m_settings(settings), m_status(status), m_services(services), m_action(std::move(action))
{}

GlobalHotKey::~GlobalHotKey() { stop(); }

void GlobalHotKey::start()
{
    m_observation = ObservationToken::started(m_services.loop, m_lifetime.guard([this] { update(); }));
}

void GlobalHotKey::stop()
{
    m_observation = ObservationToken();
    unregister();
}

void GlobalHotKey::update()
{
    const Combo wanted = Combo::fromSettings(m_settings);
    // Settings shows the combination in force even while it is off or being recorded.
    m_status.hotKeyKeycaps.set(wanted.keycaps());

    if (m_status.recordingShortcut.get() || !m_settings.globalShortcutEnabled.get()) {
        unregister();
        m_status.hotKeyRegistered.set(false);
        m_status.hotKeyConflict.set(false);
        return;
    }

    bool registered = true;
    if (m_combo != wanted)
        registered = registerCombo(wanted);
    const bool system = wanted.isSystemShortcut(m_services.systemShortcuts);
    m_status.hotKeyRegistered.set(registered);
    m_status.hotKeyConflict.set(system || !registered);
    ShellLog::log([&] { return ShellLogLine::hotKey(wanted.description(), registered, system); });
}

bool GlobalHotKey::registerCombo(const Combo& combo)
{
    unregister();
    if (!m_services.registrar.registerHotKey(combo.keyCode, combo.modifiers, m_lifetime.guard([this] {
            if (m_action)
                m_action();
        })))
        return false;
    m_combo = combo;
    return true;
}

void GlobalHotKey::unregister()
{
    if (!m_combo)
        return;
    m_services.registrar.unregisterHotKey();
    m_combo.reset();
}

} // namespace qelvane
