#pragma once

#include "Model/ShellStatus.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/ObservationToken.h"

#include <string_view>

namespace qelvane {

class GeneralSettings;
class LoginItemService;
class MainLoop;

// Keeps the login item in line with the general setting `launchAtLogin` and mirrors the item's real state
// into ShellStatus::launchAtLogin. The setting is the user's wish, the service's status the truth: an item
// the desktop already holds turns the setting on; an item the user removed after the application had
// registered it once turns it off (and is not registered again); a refused change snaps the setting back.
//
// The live start makes one after the root model has started:
//
//     m_loginItem = std::make_unique<LaunchAtLogin>(settings.general, status, loop, autostart);
//     m_loginItem->start();
//
// The settings, status, loop and service must outlive it (or stop() it first). Main thread only.
class LaunchAtLogin {
public:
    // Kept in the defaults store beside the settings: true once a registration has succeeded.
    static constexpr std::string_view registeredOnceKey = "general.launchAtLoginRegisteredOnce";

    LaunchAtLogin(GeneralSettings& settings, ShellStatus& status, MainLoop& loop, LoginItemService& service);
    LaunchAtLogin(const LaunchAtLogin&) = delete;
    LaunchAtLogin& operator=(const LaunchAtLogin&) = delete;

    // Reconciles the setting with the service once and follows the setting from then on.
    void start();
    // Stops following the setting.
    void stop();

    // Registers or unregisters when `wanted` and the service's `current` status disagree.
    void apply(bool wanted, int current);
    // Mirrors a service status into the shell status (only a real change is written).
    void refreshStatus(int serviceStatus);

    static LoginItemState state(int serviceStatus);

private:
    bool registeredOnce() const;

    GeneralSettings& m_settings;
    ShellStatus& m_status;
    MainLoop& m_loop;
    LoginItemService& m_service;
    ObservationToken m_observation;
    Lifetime m_lifetime;
};

} // namespace qelvane
