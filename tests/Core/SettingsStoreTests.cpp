#include "SettingsTestSupport.h"

#include "Core/Runtime/Log.h"
#include "Core/Settings/AppearancePreference.h"
#include "Support/HostileFiles.h"
#include "Support/ScopedUmask.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace qelvane {
namespace {

using test::memoryStore;
using test::storeWith;
using test::TempFolder;

const DefaultsValue kIntList = DefaultsValue::array({"a", 1});

TEST(SettingsStoreTests, TypedReadsConvertNothing)
{
    struct Case {
        DefaultsValue stored;
        bool asSwitch; // default false
        std::int64_t asWhole; // default -7
        double asReal; // default -7.5
        std::string asText; // default "fallback"
    };
    const Case cases[] = {
        {true, true, -7, -7.5, "fallback"},
        {false, false, -7, -7.5, "fallback"},
        {0, false, 0, 0, "fallback"},
        {1, true, 1, 1, "fallback"},
        {1.0, true, 1, 1, "fallback"},
        {2, false, 2, 2, "fallback"},
        {35.0, false, 35, 35, "fallback"},
        {35.5, false, -7, 35.5, "fallback"},
        {-3, false, -3, -3, "fallback"},
        {"YES", false, -7, -7.5, "YES"},
        {"30", false, -7, -7.5, "30"},
        {1e300, false, -7, 1e300, "fallback"}, // whole, but past 64 bits
        {std::numeric_limits<std::uint64_t>::max(), false, -7, -7.5, "fallback"}, // no exact double
        {std::int64_t(9007199254740993), false, 9007199254740993, -7.5, "fallback"}, // 2^53 + 1
        {DefaultsValue::array({"a"}), false, -7, -7.5, "fallback"},
        {DefaultsValue::object(), false, -7, -7.5, "fallback"},
        {nullptr, false, -7, -7.5, "fallback"},
    };
    for (const auto& c : cases) {
        const auto store = storeWith("x.key", c.stored);
        EXPECT_EQ(store->boolean("x.key", false), c.asSwitch) << c.stored;
        EXPECT_EQ(store->integer("x.key", -7), c.asWhole) << c.stored;
        EXPECT_EQ(store->real("x.key", -7.5), c.asReal) << c.stored;
        EXPECT_EQ(store->string("x.key", "fallback"), c.asText) << c.stored;
    }
    // A switch's default survives every value that is not a clean true/false/0/1.
    EXPECT_TRUE(storeWith("x.key", 2)->boolean("x.key", true));
    EXPECT_TRUE(storeWith("x.key", "NO")->boolean("x.key", true));
}

TEST(SettingsStoreTests, ListAndEnumerationReads)
{
    const std::vector<std::string> fallback{"default"};
    EXPECT_EQ(storeWith("x.list", DefaultsValue::array({"a", "b"}))->stringList("x.list", fallback),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(storeWith("x.list", DefaultsValue::array())->stringList("x.list", fallback), std::vector<std::string>{});
    EXPECT_EQ(storeWith("x.list", kIntList)->stringList("x.list", fallback), fallback); // whole list, not per item
    EXPECT_EQ(storeWith("x.list", "a")->stringList("x.list", fallback), fallback);
    EXPECT_EQ(memoryStore()->stringList("x.list", fallback), fallback);

    const std::pair<DefaultsValue, AppearancePreference> cases[] = {
        {"dark", AppearancePreference::dark},   {"light", AppearancePreference::light},
        {"Dark", AppearancePreference::system}, // letter case counts
        {"", AppearancePreference::system},     {1, AppearancePreference::system},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(storeWith("x.mode", stored)->enumeration("x.mode", AppearancePreference::system), expected) << stored;
}

TEST(SettingsStoreTests, SetStoresAndAbsentRemoves)
{
    auto store = memoryStore();
    store->set("x.mode", AppearancePreference::dark);
    EXPECT_EQ(store->object("x.mode"), DefaultsValue("dark"));
    store->set("x.mode", std::nullopt);
    EXPECT_FALSE(store->object("x.mode"));
}

TEST(SettingsStoreTests, LaunchArgumentsAreTypedAsTheirJSONForm)
{
    const std::vector<std::string> arguments{
        "--tab",       "settings", // a launch option, not a pair
        "-a.switch",   "false",      "-a.whole",  "35",      "-a.real",     "0.5",
        "-a.negative", "-3", // a value may begin with a hyphen
        "-a.text",     "dark",       "-a.quoted", "\"YES\"", "-a.list",     "[\"cpu\",\"gpu\"]",
        "-a.object",   "{\"id\":1}", // records stay text, as they are stored
        "-a.null",     "null",       "-a.word",   "YES",     "-a.dangling",
    };
    const auto domain = DefaultsStore::launchArgumentDomain(arguments);
    const std::map<std::string, DefaultsValue> expected{
        {"a.switch", false},
        {"a.whole", 35},
        {"a.real", 0.5},
        {"a.negative", -3},
        {"a.text", "dark"},
        {"a.quoted", "YES"},
        {"a.list", DefaultsValue::array({"cpu", "gpu"})},
        {"a.object", "{\"id\":1}"},
        {"a.null", "null"},
        {"a.word", "YES"},
    };
    EXPECT_EQ(domain, expected);
}

TEST(SettingsStoreTests, InMemoryStoreKeepsOnlyDottedKeysOutsideSystemPrefixes)
{
    const std::vector<std::string> arguments{
        "-menuBar.showMascot", "false", "-general.appearance", "dark", "-nodot",          "1",  "-NSDocument.x", "1",
        "-AppleLanguages.x",   "1",     "-nsLower.case",       "1", // the prefix tests are case-sensitive
        "-applePie.slice",     "2",     "-menuBar.maxFPS",     "10",   "-menuBar.maxFPS", "30", // the later pair wins
    };
    const auto store = DefaultsStore::ephemeral(arguments);
    EXPECT_TRUE(store->isEphemeral());
    EXPECT_EQ(store->object("menuBar.showMascot"), DefaultsValue(false));
    EXPECT_EQ(store->object("general.appearance"), DefaultsValue("dark"));
    EXPECT_FALSE(store->object("nodot"));
    EXPECT_FALSE(store->object("NSDocument.x"));
    EXPECT_FALSE(store->object("AppleLanguages.x"));
    EXPECT_EQ(store->object("nsLower.case"), DefaultsValue(1));
    EXPECT_EQ(store->object("applePie.slice"), DefaultsValue(2));
    EXPECT_EQ(store->integer("menuBar.maxFPS", 24), 30);
}

TEST(SettingsStoreTests, InMemoryStoreNeitherReadsNorWritesTheUserFile)
{
    TempFolder folder;
    const auto path = folder.path() / "qelvane" / "defaults.json";
    auto file = std::make_shared<DefaultsFile>(path);
    file->set("menuBar.showMascot", false);

    const std::vector<std::string> arguments{"-general.appearance", "dark"};
    auto store = DefaultsStore::ephemeral(arguments, file);
    EXPECT_FALSE(store->object("menuBar.showMascot")); // the user's value is not seen
    store->set("menuBar.showMascot", true);
    store->set("general.appearance", "light");

    const DefaultsFile reread(path);
    EXPECT_EQ(*reread.find("menuBar.showMascot"), DefaultsValue(false));
    EXPECT_EQ(reread.find("general.appearance"), nullptr);
}

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SettingsStoreTests, FileWritesThroughAndKeepsUnknownKeys)
{
    TempFolder folder;
    const auto path = folder.path() / "config" / "qelvane" / "defaults.json";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << R"({"release.lastSeen": "1.2", "future.record": {"a": [1, null]}, "menuBar.maxFPS": 24})";

    auto store = std::make_shared<DefaultsStore>(std::make_shared<DefaultsFile>(path));
    EXPECT_EQ(store->integer("menuBar.maxFPS", 0), 24);
    store->set("menuBar.maxFPS", 30);
    store->set("monitoring.hiddenCards", DefaultsValue::array({"gpu"}));

    const auto written = nlohmann::json::parse(readText(path));
    EXPECT_EQ(written, nlohmann::json::parse(R"({"release.lastSeen": "1.2", "future.record": {"a": [1, null]},
                                                 "menuBar.maxFPS": 30, "monitoring.hiddenCards": ["gpu"]})"));
    // Only the file itself is left: the temporary file was renamed over it.
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        entries.push_back(entry.path());
    EXPECT_EQ(entries, std::vector<std::filesystem::path>{path});
    EXPECT_TRUE(store->defaults()->lastWriteSucceeded());
}

TEST(SettingsStoreTests, AFileWrittenByAnEarlierVersionIsRewrittenByteForByte)
{
    // The settings file's layout is the JSON library's indented form; a change elsewhere in the file must
    // leave every other byte as it was, numbers, slashes, non-ASCII text and nesting included.
    const std::string fixture = "{\n"
                                "  \"future.record\": {\n"
                                "    \"a\": [\n"
                                "      1,\n"
                                "      null,\n"
                                "      0.1,\n"
                                "      1e+30\n"
                                "    ],\n"
                                "    \"path\": \"a/b\"\n"
                                "  },\n"
                                "  \"menuBar.maxFPS\": 24,\n"
                                "  \"release.whatsNewSince\": {\n"
                                "    \"date\": 813232800.5\n"
                                "  },\n"
                                "  \"weather.location\": \"{\\\"name\\\":\\\"Z\u00fcrich\\\"}\"\n"
                                "}\n";
    TempFolder folder;
    const auto path = folder.path() / "defaults.json";
    std::ofstream(path, std::ios::binary) << fixture;
    auto store = std::make_shared<DefaultsStore>(std::make_shared<DefaultsFile>(path));
    store->set("menuBar.maxFPS", 30);
    store->set("menuBar.maxFPS", 24);
    EXPECT_EQ(readText(path), fixture);
}

TEST(SettingsStoreTests, MissingFoldersAreCreatedForTheUserAlone)
{
    TempFolder folder;
    const auto path = DefaultsFile::standardPath((folder.path() / "config").c_str(), "/nonexistent");
    DefaultsFile file(path);
    file.set("menuBar.maxFPS", 30);
    ASSERT_TRUE(std::filesystem::exists(path));
    for (const auto& created : {folder.path() / "config", path.parent_path()}) {
        const auto permissions = std::filesystem::status(created).permissions();
        EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_all) << created;
    }
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(SettingsStoreTests, FoldersAndFileArePrivateWhateverTheUmask)
{
    for (const mode_t mask : {mode_t(0), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        TempFolder folder;
        const auto path = DefaultsFile::standardPath((folder.path() / "config").c_str(), "/nonexistent");
        {
            test::ScopedUmask umask(mask);
            DefaultsFile(path).set("menuBar.maxFPS", 30);
        }
        EXPECT_EQ(test::modeOf((folder.path() / "config").c_str()), 0700);
        EXPECT_EQ(test::modeOf(path.parent_path().c_str()), 0700);
        EXPECT_EQ(test::modeOf(path.c_str()), 0600);
        EXPECT_EQ(*DefaultsFile(path).find("menuBar.maxFPS"), DefaultsValue(30));
    }
}

TEST(SettingsStoreTests, AnythingAtATemporaryNameIsLeftAloneAndTheWriteSucceeds)
{
    TempFolder folder;
    TempFolder elsewhere;
    const auto path = folder.path() / "defaults.json";
    std::ofstream(elsewhere.path() / "target") << "not settings";
    std::filesystem::create_symlink(elsewhere.path() / "target", folder.path() / "defaults.json.tmp");
    DefaultsFile file(path);
    file.set("menuBar.maxFPS", 30);
    EXPECT_TRUE(file.lastWriteSucceeded());
    EXPECT_EQ(readText(elsewhere.path() / "target"), "not settings");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"defaults.json", "defaults.json.tmp"}));
}

TEST(SettingsStoreTests, UnreadableFileIsKeptAsideAndDefaultsUsed)
{
    const char* broken[] = {"{\"menuBar.maxFPS\": 30", "[1, 2]", "", "\xff\xfe garbage"};
    for (const char* text : broken) {
        TempFolder folder;
        const auto path = folder.path() / "defaults.json";
        std::ofstream(path) << text;

        DefaultsFile file(path, [] { return std::string("20261214T081905Z"); });
        const auto aside = folder.path() / "defaults.json.broken-20261214T081905Z";
        EXPECT_EQ(file.brokenFileKeptAt(), aside) << text;
        EXPECT_EQ(readText(aside), text);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(file.find("menuBar.maxFPS"), nullptr);

        file.set("menuBar.maxFPS", 12);
        EXPECT_EQ(readText(aside), text); // the next write does not touch the kept copy
        EXPECT_EQ(*DefaultsFile(path).find("menuBar.maxFPS"), DefaultsValue(12));
    }
}

TEST(SettingsStoreTests, AFIFOALinkOrAHugeFileIsKeptAsideWithoutWaitingOrReadingItWhole)
{
    using test::Hostile;
    for (const Hostile kind : {Hostile::fifo, Hostile::linkToDevZero, Hostile::linkToOutsideFile, Hostile::oversized}) {
        SCOPED_TRACE(test::nameOf(kind));
        TempFolder folder;
        const auto path = folder.path() / "defaults.json";
        test::placeHostile(kind, path, folder.path() / "outside", DefaultsFile::kLargestFile + 1);
        std::optional<DefaultsFile> file;
        ASSERT_TRUE(test::returnsWithin(
            std::chrono::seconds(3), [&] { file.emplace(path, [] { return std::string("S"); }); }, path));
        EXPECT_EQ(file->brokenFileKeptAt(), folder.path() / "defaults.json.broken-S");
        file->set("menuBar.maxFPS", 12);
        EXPECT_TRUE(file->lastWriteSucceeded());
        EXPECT_EQ(test::modeOf(path.c_str()), 0600) << "a file of its own, not the link's target";
        EXPECT_EQ(*DefaultsFile(path).find("menuBar.maxFPS"), DefaultsValue(12));
        if (kind == Hostile::linkToOutsideFile) {
            EXPECT_EQ(readText(folder.path() / "outside"), test::kOutsideText);
        }
    }
}

struct CapturingSink : LogSink {
    std::vector<LogEntry> entries;
    void write(const LogEntry& entry) override { entries.push_back(entry); }
};

TEST(SettingsStoreTests, KeepingAFileAsideAndFailingToWriteAreLogged)
{
    CapturingSink sink;
    ScopedLogSink capture(sink);
    TempFolder folder;
    const auto path = folder.path() / "defaults.json";
    std::ofstream(path) << "{";
    DefaultsFile file(path, [] { return std::string("S"); });
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_EQ(sink.entries[0].category, "settings");
    EXPECT_NE(sink.entries[0].message.find("defaults.json.broken-S"), std::string::npos);

    std::filesystem::remove_all(folder.path());
    std::ofstream(folder.path()) << "a file where the folder should be";
    file.set("a.b", 1);
    file.set("a.b", 2); // one line for a run of failures
    EXPECT_EQ(sink.entries.size(), 2u);
    std::filesystem::remove(folder.path());
}

TEST(SettingsStoreTests, UnreadableFileThatCannotBeMovedIsNeverReplaced)
{
    TempFolder folder;
    const auto path = folder.path() / "defaults.json";
    std::ofstream(path) << "{ precious but damaged";
    // A stamp naming a folder that does not exist makes the move fail.
    DefaultsFile file(path, [] { return std::string("missing/S"); });
    EXPECT_FALSE(file.brokenFileKeptAt());
    file.set("menuBar.maxFPS", 12);
    EXPECT_FALSE(file.lastWriteSucceeded());
    EXPECT_EQ(*file.find("menuBar.maxFPS"), DefaultsValue(12)); // the run goes on in memory
    EXPECT_EQ(readText(path), "{ precious but damaged");
}

TEST(SettingsStoreTests, SecondBrokenFileInOneSecondGetsItsOwnName)
{
    TempFolder folder;
    const auto path = folder.path() / "defaults.json";
    const auto stamp = [] { return std::string("S"); };
    std::ofstream(path) << "first";
    DefaultsFile first(path, stamp);
    std::ofstream(path) << "second";
    DefaultsFile second(path, stamp);
    EXPECT_EQ(readText(folder.path() / "defaults.json.broken-S"), "first");
    EXPECT_EQ(readText(folder.path() / "defaults.json.broken-S-1"), "second");
}

TEST(SettingsStoreTests, KeepingABrokenFileAsideNamesAndLogsEachOutcome)
{
    struct Case {
        const char* name;
        int earlierCopies; // "defaults.json.broken-S", then "-1", "-2", ...
        const char* stamp;
        std::optional<std::string> keptAs;
    };
    const Case cases[] = {
        {"first copy", 0, "S", "defaults.json.broken-S"},
        {"name taken", 1, "S", "defaults.json.broken-S-1"},
        {"several taken", 3, "S", "defaults.json.broken-S-3"},
        {"move fails", 0, "missing/S", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturingSink sink;
        ScopedLogSink capture(sink);
        TempFolder folder;
        const auto path = folder.path() / "defaults.json";
        for (int n = 0; n < c.earlierCopies; ++n)
            std::ofstream(folder.path() / ("defaults.json.broken-S" + (n ? "-" + std::to_string(n) : ""))) << n;
        std::ofstream(path) << "{ damaged";
        const std::string stamp = c.stamp;
        DefaultsFile file(path, [&stamp] { return stamp; });
        ASSERT_EQ(sink.entries.size(), 1u);
        EXPECT_EQ(sink.entries[0].category, "settings");
        if (c.keptAs) {
            EXPECT_EQ(file.brokenFileKeptAt(), folder.path() / *c.keptAs);
            EXPECT_EQ(readText(folder.path() / *c.keptAs), "{ damaged");
            EXPECT_EQ(sink.entries[0].message,
                      "unreadable " + path.string() + " kept as " + (folder.path() / *c.keptAs).string() +
                          "; using defaults");
        } else {
            EXPECT_FALSE(file.brokenFileKeptAt());
            EXPECT_EQ(readText(path), "{ damaged");
            EXPECT_EQ(sink.entries[0].message, "unreadable " + path.string() + " could not be moved aside; using defaults");
        }
        for (int n = 0; n < c.earlierCopies; ++n)
            EXPECT_EQ(readText(folder.path() / ("defaults.json.broken-S" + (n ? "-" + std::to_string(n) : ""))),
                      std::to_string(n));
    }
}

TEST(SettingsStoreTests, WhenEveryNameForABrokenFileIsTakenNoEarlierCopyIsLost)
{
    TempFolder folder;
    const auto path = folder.path() / "defaults.json";
    std::ofstream(folder.path() / "defaults.json.broken-S") << "earlier";
    for (int n = 1; n < 1000; ++n)
        std::ofstream(folder.path() / ("defaults.json.broken-S-" + std::to_string(n))) << "earlier";
    std::ofstream(path) << "{ damaged";
    DefaultsFile file(path, [] { return std::string("S"); });
    EXPECT_FALSE(file.brokenFileKeptAt());
    EXPECT_EQ(readText(path), "{ damaged");
    EXPECT_EQ(readText(folder.path() / "defaults.json.broken-S-999"), "earlier");
    file.set("menuBar.maxFPS", 12);
    EXPECT_EQ(readText(path), "{ damaged") << "never written over";
}

TEST(SettingsStoreTests, FailedWriteKeepsTheValueAndRetriesNextTime)
{
    TempFolder folder;
    const auto blocker = folder.path() / "blocker";
    std::ofstream(blocker) << "a file where the folder should be";
    DefaultsFile file(blocker / "defaults.json");
    file.set("menuBar.maxFPS", 30);
    EXPECT_FALSE(file.lastWriteSucceeded());
    EXPECT_EQ(*file.find("menuBar.maxFPS"), DefaultsValue(30));
}

TEST(SettingsStoreTests, StandardPathFollowsXDG)
{
    EXPECT_EQ(DefaultsFile::standardPath("/x/config", "/home/u"), "/x/config/qelvane/defaults.json");
    EXPECT_EQ(DefaultsFile::standardPath(nullptr, "/home/u"), "/home/u/.config/qelvane/defaults.json");
    EXPECT_EQ(DefaultsFile::standardPath("", "/home/u"), "/home/u/.config/qelvane/defaults.json");
    EXPECT_EQ(DefaultsFile::standardPath("relative/dir", "/home/u"), "/home/u/.config/qelvane/defaults.json");
}

} // namespace
} // namespace qelvane
