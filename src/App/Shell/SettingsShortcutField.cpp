#include "App/Shell/SettingsShortcutField.h"

#include "Model/AppModel.h"
#include "Model/ShellStatus.h"
#include "UI/Shortcuts/ShortcutRecorder.h"
#include "UI/Shortcuts/ShortcutRecorderField.h"
#include "Ports/SystemShortcuts.h"
#include "App/Shell/ViewsShortcutKeyMonitor.h"
#include "Toolkit/Views/Beep.h"
#include "UI/Screens/Settings/SettingsScreen.h"

namespace qelvane {

SettingsShortcutField::Local::Local() = default;
SettingsShortcutField::Local::~Local()
{
    // The recorder hands the shortcut back before its key monitor goes.
    recorder.reset();
    keys.reset();
}

views::View SettingsShortcutField::body(views::Ctx&, Local& local) const
{
    if (!local.recorder) {
        local.keys = std::make_unique<ViewsShortcutKeyMonitor>();
        local.recorder = std::make_unique<ShortcutRecorder>(
            model->settings().general, model->shell(),
            ShortcutRecorder::Services{
                .loop = *loop, .keys = *local.keys, .systemShortcuts = *systemShortcuts, .beep = [] {
                    views::beep();
                }});
    }
    return ShortcutRecorderField{.general = &model->settings().general,
                                 .shell = &model->shell(),
                                 .recorder = local.recorder.get(),
                                 .preview = std::nullopt,
                                 .loop = loop};
}

void SettingsShortcutField::installLive(MainLoop& loop, const SystemShortcuts& systemShortcuts)
{
    SettingsScreen::installShortcutField([&loop, &systemShortcuts](AppModel& model) {
        return views::View(SettingsShortcutField{&model, &loop, &systemShortcuts});
    });
}

void SettingsShortcutField::installStill()
{
    SettingsScreen::installShortcutField([](AppModel& model) {
        return views::View(ShortcutRecorderField{.general = &model.settings().general,
                                                 .shell = &model.shell(),
                                                 .preview = ShortcutRecorderPreview{RecorderPhase::idle(), {}},
                                                 .loop = nullptr});
    });
}

} // namespace qelvane
