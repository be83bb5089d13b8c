#include "UI/Shortcuts/ShortcutRecorder.h"

#include "Model/ShellStatus.h"
#include "Ports/SystemShortcuts.h"
#include "Core/Runtime/ShellLog.h"
#include "Core/Settings/GeneralSettings.h"

#include <map>

namespace qelvane {

namespace {

constexpr std::uint32_t kDelete = 51;
constexpr std::uint32_t kForwardDelete = 117;
constexpr std::uint32_t kEscape = 53;

} // namespace

ShortcutRecorder::ShortcutRecorder(GeneralSettings& settings, ShellStatus& status, Services services)
    : m_settings(settings), m_status(status), m_services(std::move(services))
{}

ShortcutRecorder::~ShortcutRecorder() { stop(); }

void ShortcutRecorder::click()
{
    if (phase.peek().kind == RecorderPhase::Kind::idle)
        start();
    else
        stop();
}

void ShortcutRecorder::start()
{
    phase.set(RecorderPhase::recording());
    held.set({});
    // The hot key drops its registration, so the old combination reaches the recorder.
    m_status.recordingShortcut.set(true);
    m_services.keys.start([this, alive = m_lifetime.token()](const ShortcutKeyEvent& event) {
        return !alive.expired() && handle(event);
    });
    // Key presses do not extend it: recording lasts at most this long from its start.
    m_timeout = m_services.loop.postAfter(timeout, m_lifetime.guard([this] { stop(); }));
}

void ShortcutRecorder::stop()
{
    m_services.keys.stop();
    m_timeout.cancel();
    if (phase.peek().kind == RecorderPhase::Kind::idle && !m_status.recordingShortcut.peek())
        return;
    phase.set(RecorderPhase::idle());
    held.set({});
    m_status.recordingShortcut.set(false);
}

bool ShortcutRecorder::handle(const ShortcutKeyEvent& event)
{
    switch (event.kind) {
    case ShortcutKeyEvent::Kind::keyDown: {
        const bool plain = (event.modifiers & EventModifier::deviceIndependent) == 0;
        if (plain && (event.keyCode == kDelete || event.keyCode == kForwardDelete)) {
            save(HotKeyCombo::defaultCombo());
            return true;
        }
        if (plain && event.keyCode == kEscape) {
            stop();
            return true;
        }
        const std::uint32_t mods = HotKeyCombo::carbonMask(event.modifiers);
        if ((mods & HotKeyCombo::requiredMask) != 0 && event.keyCode && HotKeyCombo::label(*event.keyCode)) {
            const HotKeyCombo combo{*event.keyCode, mods};
            auto reason = combo.standardReservation();
            if (!reason) {
                if (!combo.isSystemShortcut(m_services.systemShortcuts)) {
                    save(combo);
                    return true;
                }
                reason = HotKeyReservation::system;
            }
            reject(combo, reason);
            return true;
        }
        // No Ctrl, Alt or Super, or a key without a label: what is held stays on show.
        reject(std::nullopt, std::nullopt);
        return true;
    }
    case ShortcutKeyEvent::Kind::modifiersChanged:
        held.set(HotKeyCombo::modifierCaps(HotKeyCombo::carbonMask(event.modifiers)));
        if (phase.peek().kind != RecorderPhase::Kind::recording)
            phase.set(RecorderPhase::recording());
        return true;
    case ShortcutKeyEvent::Kind::other: break;
    }
    return false;
}

void ShortcutRecorder::save(const HotKeyCombo& combo)
{
    ShellLog::log([&] { return ShellLogLine::recorderSaved(combo.description()); });
    m_settings.globalShortcutKeyCode.set(combo.keyCode);
    m_settings.globalShortcutModifiers.set(combo.modifiers);
    m_settings.globalShortcutEnabled.set(true);
    stop();
    saves.set(saves.peek() + 1);
}

void ShortcutRecorder::reject(std::optional<HotKeyCombo> combo, std::optional<HotKeyReservation> reason)
{
    if (combo && reason) {
        ShellLog::log([&] { return ShellLogLine::recorderRefused(combo->description(), rawValue(*reason)); });
        held.set(combo->keycaps());
        phase.set(RecorderPhase::reserved(*reason));
    } else {
        phase.set(RecorderPhase::rejected());
    }
    rejections.set(rejections.peek() + 1);
    if (m_services.beep)
        m_services.beep();
}

std::string ShortcutRecorder::help() const
{
    const auto& current = phase.get();
    const bool conflict = m_status.hotKeyConflict.get();
    const bool system = current.kind == RecorderPhase::Kind::idle && conflict &&
        HotKeyCombo::fromSettings(m_settings).isSystemShortcut(m_services.systemShortcuts);
    return help(current, conflict, system);
}

std::string ShortcutRecorder::help(const RecorderPhase& phase, bool conflict, bool systemUsesCombo)
{
    if (phase.kind != RecorderPhase::Kind::idle)
        return "Type the new shortcut. Esc cancels, Backspace restores Ctrl+Alt+P.";
    if (!conflict)
        return "Toggles the Qelvane panel. Click to change.";
    if (systemUsesCombo)
        return "A desktop keyboard shortcut already uses this combination. Click to record a different one.";
    return "The desktop didn't accept this shortcut. Click to record a different one.";
}

std::optional<std::string> ShortcutRecorder::rejectionHint(const RecorderPhase& phase)
{
    switch (phase.kind) {
    case RecorderPhase::Kind::idle:
    case RecorderPhase::Kind::recording: return std::nullopt;
    case RecorderPhase::Kind::rejected: return "Add Ctrl, Alt or Super";
    case RecorderPhase::Kind::reserved:
        switch (phase.reason) {
        case HotKeyReservation::appShortcut: return "Add Alt or Super too";
        case HotKeyReservation::typing: return "Used for typing";
        case HotKeyReservation::standard:
        case HotKeyReservation::system: return "Used by the desktop";
        }
    }
    return std::nullopt;
}

std::string ShortcutRecorder::statusText(const RecorderPhase& phase, const std::vector<std::string>& held)
{
    if (auto hint = rejectionHint(phase))
        return *hint;
    return held.empty() ? "Type shortcut" : "…";
}

std::string ShortcutRecorder::spoken(const std::vector<std::string>& labels)
{
    static const std::map<std::string, std::string> words{
        {"Ctrl", "Control"}, {"Del", "Delete"},    {"PgUp", "Page Up"}, {"PgDn", "Page Down"},
        {"←", "Left Arrow"}, {"→", "Right Arrow"}, {"↑", "Up Arrow"},   {"↓", "Down Arrow"},
    };
    std::string text;
    for (const auto& label : labels) {
        if (!text.empty())
            text += ' ';
        const auto word = words.find(label);
        text += word != words.end() ? word->second : label;
    }
    return text;
}

std::string ShortcutRecorder::accessibilityValue(const RecorderPhase& phase,
                                                 const std::vector<std::string>& keycapsInForce)
{
    return phase.kind == RecorderPhase::Kind::idle ? spoken(keycapsInForce) : "Recording";
}

} // namespace qelvane
