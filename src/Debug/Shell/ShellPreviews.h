#pragma once

#include "Model/AppInfo.h"
#include "Model/ShellStatus.h"
#include "Model/Notifications/AlertRules.h"
#include "Ports/HotKeyCombo.h"
#include "UI/Shortcuts/ShortcutRecorder.h"
#include "Core/Identifiers/MascotID.h"
#include "Toolkit/Views/View.h"

#include <string>
#include <vector>

namespace qelvane {

class MascotRenderer;

// The banners the desktop would show for `alerts`, on a violet backdrop, each with the mascot in the mood
// of its alert (when the renderer has one).
struct NotificationBannersPreview {
    std::vector<Alert> alerts;
    MascotID mascot;
    MascotRenderer* renderer = nullptr;

    static MascotMood mood(AlertKind kind);

    bool operator==(const NotificationBannersPreview&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The About card: name, version and build, tagline, and what the shell reports (requirements, login item,
// notifications, the global shortcut).
struct AboutCardPreview {
    AppInfo info;
    // Copied from a shell status, which cannot be copied itself.
    LoginItemState launchAtLogin = LoginItemState::disabled;
    NotificationPermission notifications = NotificationPermission::notDetermined;
    bool hotKeyRegistered = false;
    std::vector<std::string> keycaps;

    static AboutCardPreview of(const AppInfo& info, const ShellStatus& shell);
    // The four rows' values.
    static std::string requires_(const AppInfo& info);
    static std::string loginItem(LoginItemState state);
    static std::string notificationsText(NotificationPermission permission);
    static std::string shortcut(bool registered, const std::vector<std::string>& keycaps);

    bool operator==(const AboutCardPreview&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The shortcut recorder in nine states, each row over settings and a shell status of its own in memory.
struct ShortcutRecorderSheet {
    struct Case {
        std::string caption;
        HotKeyCombo combo;
        RecorderPhase phase;
        std::vector<std::string> held;
        bool conflict = false;
        bool enabled = true;
        bool operator==(const Case&) const = default;
    };
    std::vector<Case> cases = standardCases();

    static std::vector<Case> standardCases();

    bool operator==(const ShortcutRecorderSheet&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
