#include "SaveFolder.h"

#include "Core/Util/ISO8601.h"
#include "Shop/Persistence/FileShopPersistence.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Support/HostileFiles.h"
#include "Support/ScopedUmask.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace file_shop_persistence_test {

using testing::FaultyFileLayer;
using testing::SaveFolder;
using Notice = ShopNoticeKind;

constexpr double kDay = 86400;
const Date kStart = *ISO8601::parseWholeSeconds("2026-10-17T14:30:05Z");
const std::string kStamp = "20261017-143005";

ShopState stateWithBalance(std::int64_t balance)
{
    ShopState state;
    state.balance = balance;
    Uuid id; // fixed, so that equal balances give equal bytes
    id.bytes[15] = static_cast<std::uint8_t>(balance);
    state.ledger = {LedgerEntry{id, kStart, balance, LedgerReason::welcomeGift(), balance, 1}};
    return state;
}

std::string bytesOf(const ShopState& state) { return *ShopStateCodec::encode(state); }

class FileStoreTest : public ::testing::Test {
protected:
    SaveFolder folder;
    test::TempFolder outside;
    FixedClock clock{kStart};
    std::shared_ptr<FaultyFileLayer> files = std::make_shared<FaultyFileLayer>();
    std::vector<std::string> warnings;
    std::vector<Notice> laterNotices;

    std::unique_ptr<FileShopPersistence> makeStore(std::filesystem::path url = {})
    {
        if (url.empty())
            url = folder / "shop.json";
        auto store = std::make_unique<FileShopPersistence>(
            url, kDay, clock, FileShopPersistence::Environment{files, Calendar::utc(), [this](std::string_view line) {
                                                                   warnings.emplace_back(line);
                                                               }});
        store->setNoticeHandler([this](const Notice& notice) { laterNotices.push_back(notice); });
        return store;
    }

    // Fails every operation of `operation` on files whose name is `name` (any name when empty).
    void failOn(std::string operation, std::string name = {}, std::errc error = std::errc::no_space_on_device)
    {
        files->fault = [=](std::string_view op, const std::filesystem::path& path) {
            if (op == operation && (name.empty() || path.filename() == name))
                return std::make_error_code(error);
            return std::error_code();
        };
    }
};

TEST_F(FileStoreTest, NoFileLoadsNothingAndTheFirstSaveMakesTheFolders)
{
    const auto url = folder / "deep/er/shop.json";
    auto store = makeStore(url);
    EXPECT_EQ(store->loadResult(), ShopLoadResult());
    EXPECT_TRUE(folder.names().empty()) << "the load creates nothing";

    const ShopState state = stateWithBalance(50);
    store->save(state);
    EXPECT_EQ(folder.read("deep/er/shop.json"), bytesOf(state));
    EXPECT_EQ(std::filesystem::status(folder / "deep").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(std::set<std::string>{"shop.json"}, [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "deep/er"))
            names.insert(entry.path().filename().string());
        return names;
    }()) << "no backup within the first day and no temporary file";
    EXPECT_EQ(store->fileDirectory(), folder / "deep/er");
}

TEST_F(FileStoreTest, FoldersAndFilesArePrivateWhateverTheUmask)
{
    for (const mode_t mask : {mode_t(0), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        std::filesystem::remove_all(folder / "app");
        clock.setNow(kStart);
        {
            test::ScopedUmask umask(mask);
            auto store = makeStore(folder / "app" / "Qelvane" / "shop.json");
            store->save(stateWithBalance(3));
            clock.advanceBySeconds(kDay);
            store->save(stateWithBalance(4));
        }
        for (const char* made : {"app", "app/Qelvane"})
            EXPECT_EQ(test::modeOf((folder / made).c_str()), 0700) << made;
        for (const char* written : {"app/Qelvane/shop.json", "app/Qelvane/shop.backup.json"})
            EXPECT_EQ(test::modeOf((folder / written).c_str()), 0600) << written;
    }
}

TEST_F(FileStoreTest, AGoodFileLoadsAndBecomesTheBackupByteForByte)
{
    for (const std::string& bytes : {bytesOf(stateWithBalance(20)), std::string(R"({"balance":7})")}) {
        folder.write("shop.json", bytes);
        folder.write("shop.backup.json", "old backup");
        clock.setNow(kStart.addingSeconds(3600));
        auto store = makeStore();
        const ShopLoadResult result = store->loadResult();
        ASSERT_TRUE(result.state.has_value());
        EXPECT_TRUE(result.notices.empty());
        EXPECT_EQ(folder.read("shop.backup.json"), bytes);
        EXPECT_EQ(store->backupDate(), clock.now());
        EXPECT_EQ(folder.names(), (std::set<std::string>{"shop.json", "shop.backup.json"}));
    }
    EXPECT_EQ(makeStore()->loadResult().migratedFrom, 1) << "the schema-1 file above";
}

TEST_F(FileStoreTest, BackupRefreshReplacesTheOldBackupOnlyWhenTheCopyIsComplete)
{
    folder.write("shop.json", bytesOf(stateWithBalance(20)));
    folder.write("shop.backup.json", "previous backup");
    failOn("write", "shop.backup.json.tmp");
    auto store = makeStore();
    EXPECT_TRUE(store->loadResult().state.has_value());
    EXPECT_EQ(folder.read("shop.backup.json"), "previous backup");
    EXPECT_EQ(store->backupDate(), kStart);
}

TEST_F(FileStoreTest, AnUnreadableFileIsLeftAloneAndSavingStops)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a folder in its place", [&] { std::filesystem::create_directory(folder / "shop.json"); }},
        {"a read error",
         [&] {
             folder.write("shop.json", "precious");
             failOn("read", "shop.json", std::errc::permission_denied);
         }},
        // Nothing here may block the load, be read without bound or be written through.
        {"a FIFO", [&] { test::placeHostile(test::Hostile::fifo, folder / "shop.json", {}); }},
        {"a link to /dev/zero", [&] { test::placeHostile(test::Hostile::linkToDevZero, folder / "shop.json", {}); }},
        {"a link to an outside file",
         [&] { test::placeHostile(test::Hostile::linkToOutsideFile, folder / "shop.json", outside / "shop.json"); }},
        {"an oversized file",
         [&] {
             test::placeHostile(test::Hostile::oversized, folder / "shop.json", {}, PosixFileLayer::kMaxReadBytes + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder / "shop.json");
        std::filesystem::remove_all(folder / "shop.json");
        files->fault = nullptr;
        c.arrange();
        auto store = makeStore();
        ShopLoadResult result;
        EXPECT_TRUE(test::returnsWithin(
            std::chrono::seconds(3), [&] { result = store->loadResult(); }, folder / "shop.json"));
        EXPECT_FALSE(result.state.has_value());
        EXPECT_EQ(result.notices, std::vector<Notice>{Notice{Notice::Unreadable{"shop.json"}}});
        EXPECT_FALSE(store->savesEnabled());
        const auto before = folder.names();
        store->save(stateWithBalance(1));
        EXPECT_EQ(folder.names(), before);
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / "shop.json")) &&
            std::filesystem::file_size(folder / "shop.json") < 100) {
            EXPECT_EQ(folder.read("shop.json"), "precious");
        }
        if (std::filesystem::exists(outside / "shop.json")) {
            EXPECT_EQ(test::textOf(outside / "shop.json"), test::kOutsideText);
        }
        EXPECT_EQ(store->lastSaveOutcome(), ShopPersistence::SaveOutcome::off);
    }
}

TEST_F(FileStoreTest, AReadOnlyStoreLoadsWhatItCanWritesNothingAndSaysSavingIsOff)
{
    const ShopState state = stateWithBalance(115);
    const Notice off{Notice::SavesFailing{"shop.json"}};
    const Notice unreadable{Notice::Unreadable{"shop.json"}};
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<ShopState> loaded;
        Notice notice;
    };
    const Case cases[] = {
        {"a good file", bytesOf(state), state, off},
        {"no file", std::nullopt, std::nullopt, off},
        {"a damaged file", std::string("{ not json"), std::nullopt, unreadable},
        {"a newer file", std::string(R"({"schemaVersion":99})"), std::nullopt, unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "shop.json");
        if (c.file)
            folder.write("shop.json", *c.file);
        folder.write("shop.backup.json", bytesOf(stateWithBalance(3)));
        const auto before = folder.names();
        auto store = makeStore();
        store->makeReadOnly();
        const ShopLoadResult result = store->loadResult();
        EXPECT_EQ(result.state, c.loaded);
        EXPECT_EQ(result.notices, std::vector<Notice>{c.notice});
        clock.advanceBySeconds(2 * kDay);
        store->save(stateWithBalance(116));
        EXPECT_EQ(store->lastSaveOutcome(), ShopPersistence::SaveOutcome::off);
        EXPECT_EQ(folder.names(), before) << "nothing written, moved or copied";
        if (c.file) {
            EXPECT_EQ(folder.read("shop.json"), *c.file);
        }
    }
}

TEST_F(FileStoreTest, TheLastSaveSaysWhetherItReachedTheDisk)
{
    auto store = makeStore();
    store->save(stateWithBalance(1));
    EXPECT_EQ(store->lastSaveOutcome(), ShopPersistence::SaveOutcome::written);
    failOn("write");
    store->save(stateWithBalance(2));
    EXPECT_EQ(store->lastSaveOutcome(), ShopPersistence::SaveOutcome::failed);
    files->fault = nullptr;
    store->save(stateWithBalance(3));
    EXPECT_EQ(store->lastSaveOutcome(), ShopPersistence::SaveOutcome::written);
    EXPECT_EQ(InMemoryShopPersistence().lastSaveOutcome(), ShopPersistence::SaveOutcome::inMemory);
}

TEST_F(FileStoreTest, ANewerFileIsCopiedAndNeverOverwritten)
{
    const std::string newer = R"({"schemaVersion":99,"balance":12345,"future":true})";
    folder.write("shop.json", newer);
    auto store = makeStore();
    const ShopLoadResult result = store->loadResult();
    const std::string copy = "shop.v99-" + kStamp + ".json";
    EXPECT_FALSE(result.state.has_value());
    EXPECT_FALSE(result.migratedFrom.has_value());
    EXPECT_EQ(result.notices, (std::vector<Notice>{Notice{Notice::NewerVersion{99, copy}}}));
    EXPECT_EQ(folder.read(copy), newer);
    EXPECT_FALSE(store->savesEnabled());

    store->save(ShopState());
    clock.advanceBySeconds(2 * kDay);
    store->save(ShopState());
    EXPECT_EQ(folder.read("shop.json"), newer) << "the fresh state must not replace the newer file";
    EXPECT_EQ(folder.names(), (std::set<std::string>{"shop.json", copy}));
}

TEST_F(FileStoreTest, ANewerFileWhoseCopyFailsIsStillKept)
{
    const std::string newer = R"({"schemaVersion":3})";
    folder.write("shop.json", newer);
    failOn("write", "shop.v3-" + kStamp + ".json");
    auto store = makeStore();
    const ShopLoadResult result = store->loadResult();
    EXPECT_EQ(result.notices, (std::vector<Notice>{Notice{Notice::NewerVersion{3, "shop.v3-" + kStamp + ".json"}}}));
    store->save(ShopState());
    EXPECT_EQ(folder.read("shop.json"), newer);
    EXPECT_EQ(folder.names(), std::set<std::string>{"shop.json"});
}

TEST_F(FileStoreTest, AFileWithALedgerReasonFromANewerBuildIsKeptLikeANewerFile)
{
    const std::string bytes = R"({"schemaVersion":2,"balance":40,"ledger":[{"date":"2026-10-01T09:00:00Z",
        "amount":40,"reason":{"raffle":{"_0":"autumn"}}}]})";
    folder.write("shop.json", bytes);
    auto store = makeStore();
    const ShopLoadResult result = store->loadResult();
    EXPECT_EQ(result.notices, (std::vector<Notice>{Notice{Notice::NewerVersion{2, "shop.v2-" + kStamp + ".json"}}}));
    store->save(ShopState());
    EXPECT_EQ(folder.read("shop.json"), bytes);
    EXPECT_FALSE(folder.exists("shop.corrupt-" + kStamp + ".json"));
}

TEST_F(FileStoreTest, ADamagedFileIsMovedAsideAndTheBackupRestored)
{
    const ShopState backupState = stateWithBalance(75);
    folder.write("shop.json", "{\"balance\":\"lots\"}");
    folder.write("shop.backup.json", bytesOf(backupState));
    auto store = makeStore();
    const ShopLoadResult result = store->loadResult();
    const std::string kept = "shop.corrupt-" + kStamp + ".json";
    EXPECT_EQ(result.notices, std::vector<Notice>{Notice{Notice::RestoredFromBackup{kept}}});
    EXPECT_EQ(result.state, backupState);
    EXPECT_EQ(folder.read(kept), "{\"balance\":\"lots\"}");
    EXPECT_EQ(folder.read("shop.json"), bytesOf(backupState)) << "rewritten at once, as schema 2";
    EXPECT_TRUE(store->savesEnabled());
    EXPECT_EQ(folder.names(), (std::set<std::string>{"shop.json", "shop.backup.json", kept}));
}

TEST_F(FileStoreTest, ADamagedFileWithoutAUsableBackupStartsFresh)
{
    for (const char* backup : {"", "not json", R"({"schemaVersion":7})"}) {
        SCOPED_TRACE(backup);
        for (const auto& name : folder.names())
            std::filesystem::remove(folder / name);
        folder.write("shop.json", "\x01garbage");
        if (*backup)
            folder.write("shop.backup.json", backup);
        const ShopLoadResult result = makeStore()->loadResult();
        const std::string kept = "shop.corrupt-" + kStamp + ".json";
        EXPECT_FALSE(result.state.has_value());
        EXPECT_EQ(result.notices, std::vector<Notice>{Notice{Notice::ResetAfterCorruption{kept}}});
        EXPECT_FALSE(folder.exists("shop.json"));
        EXPECT_EQ(folder.read(kept), "\x01garbage");
    }
}

TEST_F(FileStoreTest, ADamagedFileThatCannotBeMovedIsNeverOverwritten)
{
    struct Case {
        const char* name;
        bool withBackup;
        std::function<void()> blockMove;
    };
    const auto takeEveryName = [&] {
        folder.write("shop.corrupt-" + kStamp + ".json", "earlier damaged file");
        for (int n = 2; n <= FileShopPersistence::kKeptCopyNames; ++n)
            folder.write("shop.corrupt-" + kStamp + "-" + std::to_string(n) + ".json", "earlier damaged file");
    };
    const Case cases[] = {
        {"every name taken, backup", true, takeEveryName},
        {"every name taken, no backup", false, takeEveryName},
        {"read-only folder", true, [&] { failOn("renameNoReplace", "", std::errc::read_only_file_system); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : folder.names())
            std::filesystem::remove(folder / name);
        files->fault = nullptr;
        folder.write("shop.json", "{broken");
        if (c.withBackup)
            folder.write("shop.backup.json", bytesOf(stateWithBalance(30)));
        c.blockMove();
        auto store = makeStore();
        const ShopLoadResult result = store->loadResult();
        EXPECT_EQ(result.state.has_value(), c.withBackup);
        EXPECT_FALSE(store->savesEnabled());
        store->save(stateWithBalance(1));
        EXPECT_EQ(folder.read("shop.json"), "{broken");
    }
}

TEST_F(FileStoreTest, ADamagedBackupIsKeptAsideBeforeANewOneTakesItsName)
{
    struct Case {
        const char* name;
        std::string backup;
        std::string keptBackup;
        std::string warning;
        std::function<void()> arrange = [] {};
    };
    const std::string corrupt = "shop.backup.corrupt-" + kStamp + ".json";
    const Case cases[] = {
        {"not JSON", "{broken backup", corrupt, "shop.backup.json is damaged (not JSON); moving it to " + corrupt},
        {"damaged money", R"({"balance":"lots"})", corrupt, "shop.backup.json is damaged ("},
        {"nested too deeply", std::string(100'000, '[') + std::string(100'000, ']'), corrupt,
         "shop.backup.json is damaged (not JSON)"},
        {"newer version", R"({"schemaVersion":7})", "shop.backup.v7-" + kStamp + ".json",
         "shop.backup.json was written by a newer version (schema 7); moving it to shop.backup.v7-" + kStamp},
        {"unreadable", "cannot be read", corrupt, "could not read shop.backup.json (Permission denied)",
         [&] { failOn("read", "shop.backup.json", std::errc::permission_denied); }},
    };
    const std::string keptMain = "shop.corrupt-" + kStamp + ".json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : folder.names())
            std::filesystem::remove(folder / name);
        files->fault = nullptr;
        warnings.clear();
        clock.setNow(kStart);
        folder.write("shop.json", "\x01 damaged");
        folder.write("shop.backup.json", c.backup);
        c.arrange();

        // First start: both damaged files go aside, and the log says so for each.
        auto first = makeStore();
        EXPECT_EQ(first->loadResult().notices, std::vector<Notice>{Notice{Notice::ResetAfterCorruption{keptMain}}});
        EXPECT_EQ(folder.read(c.keptBackup), c.backup);
        EXPECT_FALSE(folder.exists("shop.backup.json"));
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_NE(warnings[1].find(c.warning), std::string::npos) << warnings[1];
        files->fault = nullptr;
        first->save(stateWithBalance(5));
        clock.advanceBySeconds(2 * kDay);
        first->save(stateWithBalance(6));

        // Second start: the good file becomes the backup; the kept copy is untouched.
        const ShopLoadResult second = makeStore()->loadResult();
        EXPECT_EQ(second.state, stateWithBalance(6));
        EXPECT_EQ(folder.read("shop.backup.json"), bytesOf(stateWithBalance(6)));
        EXPECT_EQ(folder.read(c.keptBackup), c.backup);
        EXPECT_EQ(folder.names(), (std::set<std::string>{"shop.json", "shop.backup.json", keptMain, c.keptBackup}));
    }
}

TEST_F(FileStoreTest, ADamagedBackupThatCannotBeMovedIsNeverReplacedInThatRun)
{
    folder.write("shop.json", "{broken");
    folder.write("shop.backup.json", "{broken backup");
    files->fault = [](std::string_view op, const std::filesystem::path& path) {
        return op == "renameNoReplace" && path.filename() == "shop.backup.json"
            ? std::make_error_code(std::errc::read_only_file_system)
            : std::error_code();
    };
    auto store = makeStore();
    EXPECT_FALSE(store->loadResult().state.has_value());
    EXPECT_NE(warnings.back().find("could not move shop.backup.json aside"), std::string::npos) << warnings.back();
    for (int day = 0; day < 3; ++day) {
        clock.advanceBySeconds(kDay);
        store->save(stateWithBalance(7));
    }
    EXPECT_EQ(folder.read("shop.json"), bytesOf(stateWithBalance(7))) << "saving goes on";
    EXPECT_EQ(folder.read("shop.backup.json"), "{broken backup");
}

TEST_F(FileStoreTest, MovingDamagedFilesAsideNamesAndLogsEachOutcome)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::set<std::string> files;
        std::vector<std::string> warnings;
        bool savesEnabled;
        std::string noticeNames = "shop.corrupt-" + kStamp + ".json";
    };
    const std::string kept = "shop.corrupt-" + kStamp + ".json";
    const std::string kept2 = "shop.corrupt-" + kStamp + "-2.json";
    const std::string keptBackup = "shop.backup.corrupt-" + kStamp + ".json";
    const std::string keptBackup2 = "shop.backup.corrupt-" + kStamp + "-2.json";
    const std::string movingMain = "shop.json is damaged (not JSON); moving it to " + kept;
    const std::string movingBackup = "shop.backup.json is damaged (not JSON); moving it to " + keptBackup;
    const Case cases[] = {
        {"both moved", [] {}, {kept, keptBackup}, {movingMain, movingBackup}, true},
        // Two starts within one second stamp the same name: the earlier copy stays, and saving goes on.
        {"main name taken",
         [&] { folder.write(kept, "earlier"); },
         {kept, kept2, keptBackup},
         {"shop.json is damaged (not JSON); moving it to " + kept2, movingBackup},
         true,
         kept2},
        {"backup name taken",
         [&] { folder.write(keptBackup, "earlier"); },
         {kept, keptBackup, keptBackup2},
         {movingMain, "shop.backup.json is damaged (not JSON); moving it to " + keptBackup2},
         true},
        {"renames refused",
         [&] { failOn("renameNoReplace", "", std::errc::permission_denied); },
         {"shop.json", "shop.backup.json"},
         {movingMain, "could not move shop.json aside: Permission denied; progress of this run will not be saved",
          movingBackup,
          "could not move shop.backup.json aside: Permission denied; it will not be replaced by a new backup in this "
          "run"},
         false},
        // The move stands even when the folder cannot be flushed after it.
        {"folder flush fails", [&] { failOn("sync"); }, {kept, keptBackup}, {movingMain, movingBackup}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : folder.names())
            std::filesystem::remove(folder / name);
        files->fault = nullptr;
        warnings.clear();
        folder.write("shop.json", "{main");
        folder.write("shop.backup.json", "{backup");
        c.arrange();
        auto store = makeStore();
        const ShopLoadResult result = store->loadResult();
        EXPECT_EQ(result.notices, std::vector<Notice>{Notice{Notice::ResetAfterCorruption{c.noticeNames}}});
        EXPECT_EQ(folder.names(), c.files);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(store->savesEnabled(), c.savesEnabled);
        if (c.files.count("shop.json") == 0) {
            EXPECT_EQ(folder.read(c.noticeNames), "{main") << "the notice names the moved file";
        }
    }
}

TEST_F(FileStoreTest, WhateverStandsAtTheTemporaryNamesNeverStopsASave)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& at)> place;
    };
    SaveFolder outside;
    const Case cases[] = {
        {"a link to a file elsewhere",
         [&](const std::filesystem::path& at) {
             outside.write(at.filename().string(), "someone else's file");
             std::filesystem::create_symlink(outside / at.filename().string(), at);
         }},
        {"a dangling link",
         [&](const std::filesystem::path& at) { std::filesystem::create_symlink(outside / "nothing", at); }},
        {"a link to itself",
         [&](const std::filesystem::path& at) { std::filesystem::create_symlink(at.filename(), at); }},
        {"a link to a folder",
         [&](const std::filesystem::path& at) { std::filesystem::create_directory_symlink(outside.path(), at); }},
        {"a folder", [&](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
        {"a leftover file", [&](const std::filesystem::path& at) { std::ofstream(at) << "leftover"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : folder.names())
            std::filesystem::remove_all(folder / name);
        for (const auto& name : outside.names())
            std::filesystem::remove_all(outside / name);
        clock.setNow(kStart);
        c.place(folder / "shop.json.tmp");
        c.place(folder / "shop.backup.json.tmp");
        const auto strays = folder.names();
        const auto outsideBefore = outside.names();

        auto store = makeStore();
        store->save(stateWithBalance(1));
        clock.advanceBySeconds(kDay);
        store->save(stateWithBalance(2));
        EXPECT_EQ(folder.read("shop.json"), bytesOf(stateWithBalance(2)));
        EXPECT_EQ(folder.read("shop.backup.json"), bytesOf(stateWithBalance(2)));
        EXPECT_EQ(makeStore()->loadResult().state, stateWithBalance(2));
        EXPECT_TRUE(laterNotices.empty());
        EXPECT_EQ(std::filesystem::status(folder / "shop.json").permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

        // Nothing was written through a link, and the strays are where they were.
        auto expected = strays;
        expected.insert({"shop.json", "shop.backup.json"});
        EXPECT_EQ(folder.names(), expected);
        EXPECT_EQ(outside.names(), outsideBefore);
        if (outside.exists("shop.json.tmp")) {
            EXPECT_EQ(outside.read("shop.json.tmp"), "someone else's file");
        }
    }
}

TEST_F(FileStoreTest, BackupsFollowTheInterval)
{
    auto store = makeStore();
    store->save(stateWithBalance(1));
    clock.advanceBySeconds(kDay - 1);
    store->save(stateWithBalance(2));
    EXPECT_FALSE(folder.exists("shop.backup.json"));
    clock.advanceBySeconds(1);
    store->save(stateWithBalance(3));
    EXPECT_EQ(folder.read("shop.backup.json"), folder.read("shop.json"));
    EXPECT_EQ(store->backupDate(), clock.now());

    clock.advanceBySeconds(kDay);
    failOn("write", "shop.backup.json.tmp");
    store->save(stateWithBalance(4));
    EXPECT_EQ(store->backupDate(), kStart.addingSeconds(kDay)) << "a failed backup is tried again";
    EXPECT_EQ(folder.names(), (std::set<std::string>{"shop.json", "shop.backup.json"}));
}

TEST_F(FileStoreTest, FailedWritesKeepThePreviousFileAndAreReported)
{
    auto store = makeStore();
    const ShopState first = stateWithBalance(10);
    store->save(first);
    warnings.clear();

    failOn("write", "shop.json.tmp");
    for (int attempt = 1; attempt <= 4; ++attempt) {
        store->save(stateWithBalance(10 + attempt));
        EXPECT_EQ(laterNotices.size(), attempt >= 3 ? 1u : 0u) << attempt;
    }
    EXPECT_EQ(laterNotices.front(), Notice{Notice::SavesFailing{"shop.json"}});
    EXPECT_EQ(folder.read("shop.json"), bytesOf(first));
    EXPECT_EQ(folder.names(), std::set<std::string>{"shop.json"});
    EXPECT_EQ(warnings.size(), 8u) << "each failure names the file and the attempt";

    files->fault = nullptr;
    store->save(stateWithBalance(20));
    EXPECT_EQ(folder.read("shop.json"), bytesOf(stateWithBalance(20)));
    failOn("write", "shop.json.tmp");
    for (int attempt = 1; attempt <= 3; ++attempt)
        store->save(stateWithBalance(30));
    EXPECT_EQ(laterNotices.size(), 2u) << "a success re-arms the notice";
}

TEST_F(FileStoreTest, AReadOnlyFolderStillLoadsAndSavesFailQuietlyForTheCaller)
{
    const ShopState state = stateWithBalance(40);
    folder.write("shop.json", bytesOf(state));
    files->fault = [](std::string_view op, const std::filesystem::path&) {
        return op == "read" ? std::error_code() : std::make_error_code(std::errc::read_only_file_system);
    };
    auto store = makeStore();
    EXPECT_EQ(store->loadResult().state, state);
    for (int attempt = 0; attempt < 3; ++attempt)
        store->save(stateWithBalance(41));
    EXPECT_EQ(folder.read("shop.json"), bytesOf(state));
    EXPECT_EQ(laterNotices.size(), 1u);
}

TEST_F(FileStoreTest, AFailedRenameLeavesThePreviousFileWhole)
{
    auto store = makeStore();
    store->save(stateWithBalance(10));
    failOn("rename", "shop.json.tmp");
    store->save(stateWithBalance(11));
    EXPECT_EQ(folder.read("shop.json"), bytesOf(stateWithBalance(10)));
    EXPECT_EQ(folder.names(), std::set<std::string>{"shop.json"}) << "the temporary file is removed";
    files->fault = nullptr;
    store->save(stateWithBalance(12));
    EXPECT_EQ(folder.names(), std::set<std::string>{"shop.json"}) << "the next save takes the temporary name over";
}

TEST_F(FileStoreTest, NonFiniteValuesAreClampedRatherThanSkipped)
{
    auto store = makeStore();
    ShopState state = stateWithBalance(5);
    state.today.metersRun = std::nan("");
    store->save(state);
    const ShopLoadResult result = makeStore()->loadResult();
    ASSERT_TRUE(result.state.has_value());
    EXPECT_EQ(result.state->today.metersRun, 0);
    EXPECT_EQ(result.state->balance, 5);
}

TEST_F(FileStoreTest, StampIsLocalTimeInTheStoresZone)
{
    EXPECT_EQ(makeStore()->stamp(), kStamp);
    FileShopPersistence tokyo(folder / "shop.json", kDay, clock,
                              {files, Calendar::named("Asia/Tokyo"), [](std::string_view) {}});
    EXPECT_EQ(tokyo.stamp(), "20261017-233005");
}

TEST(InMemoryShopPersistence, ReturnsWhatWasSavedAndTheSameNotices)
{
    const std::vector<Notice> notices = {Notice{Notice::ClockBehind{}}};
    InMemoryShopPersistence store(std::nullopt, notices);
    EXPECT_EQ(store.loadResult(), (ShopLoadResult{std::nullopt, std::nullopt, notices}));
    const ShopState state = stateWithBalance(9);
    store.save(state);
    EXPECT_EQ(store.loadResult(), (ShopLoadResult{state, std::nullopt, notices}));
    EXPECT_EQ(store.loadResult().notices, notices);
    EXPECT_FALSE(store.fileDirectory().has_value());
}

TEST(FileShopPersistenceTest, OwnTemporaryNames)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"shop.json.tmp-Ab3xYz", true},        {"shop.backup.json.tmp-123456", true},
        {"shop.json", false},                  {"shop.backup.json", false},
        {"shop.json.tmp", false},              {"shop.json.tmp-", false},
        {"shop.json.tmp-Ab3xY", false},        {"shop.json.tmp-Ab3xYz7", false},
        {"shop.json.tmp-Ab3.Yz", false},       {"shop.json.tmpXAb3xYz", false},
        {"defaults.json.tmp-Ab3xYz", false},   {"shop.json.broken-20260101-000000", false},
    };
    for (const auto& [name, own] : cases)
        EXPECT_EQ(FileShopPersistence::isOwnTemporary(name), own) << name;
}

TEST(FileShopPersistenceTest, StaleTemporariesGoAndNothingElse)
{
    SaveFolder folder;
    SaveFolder elsewhere;
    folder.write("shop.json", "{}");
    folder.write("shop.json.tmp-Ab3xYz", "half a save");
    folder.write("shop.backup.json.tmp-q1W2e3", "half a backup");
    folder.write("shop.json.tmp", "not ours: no ending");
    folder.write("notes.tmp-Ab3xYz", "not ours");
    elsewhere.write("target", "outside");
    std::filesystem::create_symlink(elsewhere / "target", folder / "shop.json.tmp-LINK01");
    std::filesystem::create_directory(folder / "shop.json.tmp-DIR001");
    PosixFileLayer files;
    EXPECT_EQ(FileShopPersistence::removeStaleTemporaries(folder.path(), files),
              (std::vector<std::string>{"shop.backup.json.tmp-q1W2e3", "shop.json.tmp-Ab3xYz"}));
    EXPECT_EQ(folder.names(), (std::set<std::string>{"shop.json", "shop.json.tmp", "notes.tmp-Ab3xYz",
                                                     "shop.json.tmp-LINK01", "shop.json.tmp-DIR001"}));
    EXPECT_EQ(elsewhere.read("target"), "outside");
    EXPECT_EQ(folder.read("shop.json"), "{}");
    // A folder that cannot be read removes nothing.
    EXPECT_TRUE(FileShopPersistence::removeStaleTemporaries(folder / "missing", files).empty());
}

} // namespace file_shop_persistence_test
} // namespace qelvane
