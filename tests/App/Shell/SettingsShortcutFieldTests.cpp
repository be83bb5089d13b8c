#include "../../UI/PanelRootHarness.h"
#include "Model/ShellStatus.h"
#include "App/Shell/SettingsShortcutField.h"
#include "UI/Shortcuts/ShortcutRecorderField.h"
#include "Ports/SystemShortcuts.h"
#include "Core/Runtime/ShellLog.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/Screens/Settings/SettingsScreen.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace settings_shortcut_field_test {

using namespace uitest;

struct SettingsShortcutFieldTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(gfx::ensureGuiApplication()); }
    void TearDown() override
    {
        SettingsScreen::installShortcutField({});
        LayoutQA::clear();
    }
};

TEST_F(SettingsShortcutFieldTest, CapturesShowTheFieldAtRestUnderItsLayoutId)
{
    SettingsShortcutField::installStill();
    CapturedShellLog log;
    ScopedLogSink scope(log);
    PanelHarness h;
    h.mountAt(views::View(SettingsScreen{}), {352, 3000}, h.env(true));
    ASSERT_TRUE(h.component<ShortcutRecorderField>());
    EXPECT_FALSE(h.component<SettingsShortcutField>());
    EXPECT_TRUE(LayoutQA::frames().contains("settings.shortcut"));
}

TEST_F(SettingsShortcutFieldTest, TheLiveFieldRecordsAndHandsTheShortcutBackWhenItGoes)
{
    NoSystemShortcuts system;
    PanelHarness h;
    SettingsShortcutField::installLive(h.loop, system);
    h.mountAt(views::View(SettingsScreen{}), {352, 3000}, h.env());
    ASSERT_TRUE(h.component<SettingsShortcutField>());
    ShortcutRecorder* recorder = h.local<SettingsShortcutField>().recorder.get();
    ASSERT_TRUE(recorder);
    recorder->click();
    EXPECT_TRUE(h.model->shell().recordingShortcut.peek());
    // Switching the shortcut off keeps the recorder in its row.
    h.model->settings().general.globalShortcutEnabled.set(false);
    h.settle();
    EXPECT_EQ(h.local<SettingsShortcutField>().recorder.get(), recorder);
    h.host.reset();
    EXPECT_FALSE(h.model->shell().recordingShortcut.peek()) << "the hot key gets its shortcut back";
}

} // namespace settings_shortcut_field_test
} // namespace qelvane
