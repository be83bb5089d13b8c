#include "Platform/Linux/GSettingsSwitch.h"

#include "TestApplication.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace qelvane {
namespace {

constexpr const char* kSchema = "org.qelvane.test.switches";

// A schema of the test's own, compiled into a scratch folder, and settings kept in a key file there, which
// a `gsettings` of another process writes too: what GSettings reads and announces does not depend on the
// desktop this runs on. Set up once per process, before the first use of GSettings, which fixes both.
// Absent without GLib's schema compiler or `gsettings`.
struct Scratch {
    std::filesystem::path root = std::filesystem::temp_directory_path() /
        ("qelvane-gsettings-" + std::to_string(::getpid()));
    ~Scratch() { std::filesystem::remove_all(root); }
};

const std::optional<std::filesystem::path>& scratch()
{
    static const Scratch made;
    static const std::optional<std::filesystem::path> folder = []() -> std::optional<std::filesystem::path> {
        const std::filesystem::path& root = made.root;
        std::filesystem::create_directories(root / "schemas");
        std::filesystem::create_directories(root / "config" / "glib-2.0" / "settings");
        std::ofstream(root / "schemas" / "qelvane-test.gschema.xml") << R"(<schemalist>
  <schema id="org.qelvane.test.switches" path="/org/qelvane/test/switches/">
    <key name="high-contrast" type="b"><default>false</default></key>
    <key name="size" type="i"><default>3</default></key>
  </schema>
</schemalist>
)";
        const std::string compile = "glib-compile-schemas '" + (root / "schemas").string() + "' 2>/dev/null";
        if (std::system(compile.c_str()) != 0 || std::system("command -v gsettings >/dev/null") != 0)
            return std::nullopt;
        ::setenv("GSETTINGS_SCHEMA_DIR", (root / "schemas").c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        return root;
    }();
    return folder;
}

// `gsettings set` in a process of its own, as a desktop's settings program changes the key.
void setElsewhere(const char* key, const char* value)
{
    const std::string command = std::string("gsettings set ") + kSchema + " " + key + " " + value;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(GSettingsSwitchTest, OpensOnlyABooleanKeyOfAnInstalledSchema)
{
    if (!scratch())
        GTEST_SKIP() << "needs glib-compile-schemas and gsettings";
    EXPECT_FALSE(GSettingsSwitch::open("org.qelvane.test.missing", "high-contrast"));
    EXPECT_FALSE(GSettingsSwitch::open(kSchema, "brightness")) << "no such key";
    EXPECT_FALSE(GSettingsSwitch::open(kSchema, "size")) << "not a boolean";
    const auto highContrast = GSettingsSwitch::open(kSchema, "high-contrast");
    ASSERT_TRUE(highContrast);
    EXPECT_FALSE(highContrast->isOn()); // the schema's default
}

// Another program flips the key: the switch reads the new value and says so from Qt's event loop.
TEST(GSettingsSwitchTest, FollowsTheKeyAndSaysWhenAnotherProgramChangesIt)
{
    if (!scratch())
        GTEST_SKIP() << "needs glib-compile-schemas and gsettings";
    testing::application();
    const auto highContrast = GSettingsSwitch::open(kSchema, "high-contrast");
    ASSERT_TRUE(highContrast);
    EXPECT_FALSE(highContrast->isOn());
    int changes = 0;
    highContrast->watch([&changes] { ++changes; });

    const auto waitFor = [&changes](int wanted) {
        QDeadlineTimer deadline(10000);
        while (changes < wanted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return changes >= wanted;
    };
    setElsewhere("high-contrast", "true");
    ASSERT_TRUE(waitFor(1));
    EXPECT_TRUE(highContrast->isOn());
    setElsewhere("size", "5"); // another key: no notice for this one
    setElsewhere("high-contrast", "false");
    ASSERT_TRUE(waitFor(2));
    EXPECT_FALSE(highContrast->isOn());
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace qelvane
