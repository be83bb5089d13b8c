#pragma once

#include "Core/Runtime/Observable.h"
#include "Core/Util/RawEnum.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The login item as the desktop reports it.
enum class LoginItemState { enabled, requiresApproval, disabled, unavailable };

template<>
struct EnumRawValues<LoginItemState> {
    static constexpr std::array<std::string_view, 4> values{"enabled", "requiresApproval", "disabled", "unavailable"};
};

// What the desktop allows the application to notify.
enum class NotificationPermission { notDetermined, denied, authorized, provisional };

template<>
struct EnumRawValues<NotificationPermission> {
    static constexpr std::array<std::string_view, 4> values{"notDetermined", "denied", "authorized", "provisional"};
};

// The state of the shell services, published for the screens and the tray menu. Each service writes its
// own fields; readers are told only of real changes (keycaps compare label by label). Main thread only.
//
//     status.hotKeyRegistered.set(true);            // the global hot key
//     if (status.recordingShortcut.get()) ...        // tracked read
class ShellStatus {
public:
    ShellStatus() = default;
    ShellStatus(const ShellStatus&) = delete;
    ShellStatus& operator=(const ShellStatus&) = delete;

    // Written by the login item.
    Observable<LoginItemState> launchAtLogin{LoginItemState::disabled};
    // Written by the notification controller.
    Observable<NotificationPermission> notifications{NotificationPermission::notDetermined};
    // Written by the global hot key: whether the shortcut is registered, its keycaps (modifiers first) and
    // whether it collides with a shortcut the desktop reserves.
    Observable<bool> hotKeyRegistered{false};
    Observable<std::vector<std::string>> hotKeyKeycaps{defaultKeycaps()};
    Observable<bool> hotKeyConflict{false};
    // Written by the shortcut recorder while it listens for a new shortcut.
    Observable<bool> recordingShortcut{false};
    // Written by the status item: whether the tray in use draws the text beside the icon; absent when
    // it cannot tell or there is no tray.
    Observable<std::optional<bool>> trayDrawsText{std::nullopt};
    // Written at the live start: whether the desktop's clock shows the 24-hour time; absent when it
    // cannot tell (the locale's habit then holds).
    Observable<std::optional<bool>> clock24Hour{std::nullopt};

    // The keycaps of the default shortcut, Ctrl+Alt+P.
    static std::vector<std::string> defaultKeycaps();

    // Healthy services for rendered scenes: login item on, notifications allowed, shortcut registered.
    static std::unique_ptr<ShellStatus> snapshot();
};

} // namespace qelvane
