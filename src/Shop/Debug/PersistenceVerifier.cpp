#include "Shop/Debug/PersistenceVerifier.h"

#include "Shop/Debug/ShopDemo.h"
#include "Shop/Debug/ShopFixtures.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Shop/Persistence/ShopStateCodec.h"
#include "Shop/State/Wallet.h"

#include <algorithm>
#include <filesystem>

namespace qelvane {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBrokenText = R"({"balance": 12, "ledger": [ {"amount": oops)";
constexpr std::string_view kStrictText = R"({"schemaVersion":2,"balance":"lots","ledger":[]})";
constexpr std::string_view kLenientText =
    R"({"schemaVersion":2,"balance":15,"ledger":[{"date":"2026-10-01T09:00:00Z","amount":15,"reason":{"goldenFish":{}},"balanceAfter":15}],"today":"garbage","streak":{"current":"x","best":3}})";
constexpr std::string_view kNewerText = R"({"schemaVersion":99,"balance":5000,"ledger":[]})";
constexpr std::string_view kCutText = R"({"balance": 1)";
const std::string kRawFour("\xFF\x00\x13\x37", 4);
const std::string kRawTwo("\xFF\x00", 2);
const std::string kVersionOneText =
    R"({"schemaVersion":1,"balance":900,"welcomeGiftGranted":true,"owned":["cat","shiba"],"equipped":"shiba",)"
    "\n"
    R"( "ledger":[{"id":"7C1A8E1D-6A55-4E0B-9C48-3F1D2A9B0001","date":"2026-09-30T10:00:00Z","amount":250,"reason":{"passive":{}},"balanceAfter":850},)"
    "\n"
    R"(           {"id":"7C1A8E1D-6A55-4E0B-9C48-3F1D2A9B0002","date":"2026-10-01T10:00:00Z","amount":50,"reason":{"checkIn":{"streakDay":9}},"balanceAfter":900}],)"
    "\n"
    R"( "streak":{"lastCheckInDay":"2026-10-01","current":9,"best":12,"lastSaverUsed":"2026-09-20T12:00:00Z"},)"
    "\n"
    R"( "today":{"day":"2026-10-01","passiveFish":12,"activeSeconds":7300,"goldenFishCaught":1,"metersRun":800},)"
    "\n"
    R"( "lifetime":{"metersRun":30000,"panelOpens":40,"pets":3,"processesQuit":1,"goldenFishCaught":4,"bytesDownloaded":1e9,"secondsAsleep":100},)"
    "\n"
    R"( "achievementProgress":[],"unlockedAchievements":[]})";

// 3 October 2026, 04:00:00 UTC.
const Date kVersionOneDate = Date::fromUnixSeconds(1791000000);

std::string flag(bool value) { return value ? "true" : "false"; }

std::string number(std::optional<std::int64_t> value) { return std::to_string(value.value_or(-1)); }

std::string joined(const std::vector<std::string>& names, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i ? separator : "") + names[i];
    return text;
}

ShopState demo(ShopDemo profile)
{
    return ShopDemos::state(profile, ShopFixtures::referenceDate(), Calendar::current());
}

template<typename Case>
const Case* firstNotice(const std::vector<ShopNoticeKind>& notices)
{
    return notices.empty() ? nullptr : std::get_if<Case>(&notices.front().value);
}

template<typename Case>
const Case* firstNotice(const std::vector<ShopNotice>& notices)
{
    return notices.empty() ? nullptr : std::get_if<Case>(&notices.front().kind.value);
}

std::optional<ShopState> decoded(const std::optional<std::string>& bytes)
{
    if (!bytes)
        return std::nullopt;
    auto result = ShopStateCodec::decode(*bytes);
    if (auto* ok = std::get_if<ShopStateCodec::Decoded>(&result))
        return std::move(ok->state);
    return std::nullopt;
}

} // namespace

PersistenceVerifier::PersistenceVerifier(fs::path scratch, std::shared_ptr<FileLayer> files)
    : m_scratch(std::move(scratch)), m_files(std::move(files)), m_referenceClock(ShopFixtures::referenceDate())
{}

std::vector<PersistenceVerifier::Result> PersistenceVerifier::runAll()
{
    m_results.clear();
    roundTrip();
    corruptWithBackup();
    corruptWithoutBackup();
    strictMoneyLenientExtras();
    newerSchema();
    versionOneMigration();
    handEditedBalance();
    purchaseSurvivesRelaunch();
    ledgerFolding();
    unreadableFile();
    purchaseSavedCompact();
    backupInterval();
    recoveryNotice();
    return m_results;
}

nlohmann::json PersistenceVerifier::report(const std::vector<Result>& results)
{
    nlohmann::json list = nlohmann::json::array();
    for (const Result& result : results)
        list.push_back({{"name", result.name}, {"pass", result.pass}, {"detail", result.detail}});
    return {{"harness", "qelvane --verify-shop-persistence"}, {"pass", allPassed(results)}, {"results", list}};
}

bool PersistenceVerifier::allPassed(const std::vector<Result>& results)
{
    return std::all_of(results.begin(), results.end(), [](const Result& result) { return result.pass; });
}

std::unique_ptr<FileShopPersistence> PersistenceVerifier::store(const fs::path& file, double interval) const
{
    return std::make_unique<FileShopPersistence>(
        file, interval, m_referenceClock,
        FileShopPersistence::Environment{m_files, Calendar::current(), [](std::string_view) {}});
}

void PersistenceVerifier::writeInput(const std::string& name, std::string_view bytes) const
{
    (void)m_files->makeDirectories(folder(name));
    (void)m_files->writeSynced(saveFile(name), bytes);
}

std::optional<std::string> PersistenceVerifier::readBytes(const fs::path& path) const
{
    auto result = m_files->read(path);
    if (result.status != FileLayer::ReadResult::Status::ok)
        return std::nullopt;
    return std::move(result.bytes);
}

std::vector<std::string> PersistenceVerifier::files(const std::string& name) const
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder(name), error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void PersistenceVerifier::record(std::string name, bool pass, std::string detail)
{
    m_results.push_back({std::move(name), pass, std::move(detail)});
}

void PersistenceVerifier::roundTrip()
{
    const ShopState saved = demo(ShopDemo::midGame);
    auto fileStore = store(saveFile("roundtrip"));
    fileStore->save(saved);
    const auto loaded = fileStore->loadResult().state;
    const bool identical = loaded == saved;
    const auto listing = files("roundtrip");
    const bool noTemp = std::none_of(listing.begin(), listing.end(), [](const std::string& file) {
        return file.starts_with(FileShopPersistence::kTempName);
    });
    record("round trip", identical && noTemp, "identical=" + flag(identical) + ", files=" + joined(listing, ","));
}

void PersistenceVerifier::corruptWithBackup()
{
    const std::string name = "corrupt-backup";
    auto fileStore = store(saveFile(name));
    fileStore->save(demo(ShopDemo::streak29));
    (void)fileStore->loadResult();
    writeInput(name, kBrokenText);
    const ShopLoadResult second = fileStore->loadResult();
    const bool restored = second.state && second.state->balance == demo(ShopDemo::streak29).balance;
    const auto* notice = firstNotice<ShopNoticeKind::RestoredFromBackup>(second.notices);
    const bool kept = notice && fs::exists(folder(name) / notice->keptFile);
    const bool rewritten = decoded(readBytes(saveFile(name))).has_value();
    record("corrupt file, backup restored", restored && kept && rewritten,
           "restored=" + flag(restored) + ", keptBrokenFile=" + flag(kept) + ", rewritten=" + flag(rewritten) +
               ", files=" + joined(files(name), ","));
}

void PersistenceVerifier::corruptWithoutBackup()
{
    const std::string name = "corrupt-nobackup";
    writeInput(name, kRawFour);
    const ShopLoadResult loaded = store(saveFile(name))->loadResult();
    const bool fresh = !loaded.state;
    const auto* notice = firstNotice<ShopNoticeKind::ResetAfterCorruption>(loaded.notices);
    const bool kept = notice && fs::exists(folder(name) / notice->keptFile);
    record("corrupt file, no backup, reset", fresh && kept,
           std::string("state=") + (fresh ? "fresh" : "loaded") + ", keptBrokenFile=" + flag(kept));
}

void PersistenceVerifier::strictMoneyLenientExtras()
{
    writeInput("strict-lenient", kStrictText);
    const ShopLoadResult strict = store(saveFile("strict-lenient"))->loadResult();
    writeInput("lenient", kLenientText);
    const ShopLoadResult lenient = store(saveFile("lenient"))->loadResult();
    const bool rejected = !strict.state;
    const bool lenientOk = lenient.state && lenient.state->balance == 15 && lenient.state->streak.best == 3 &&
        lenient.notices.empty();
    record("strict money, lenient extras", rejected && lenientOk,
           std::string("strictBalance=") + (rejected ? "rejected" : "accepted") +
               ", lenientLoaded=" + flag(lenient.state.has_value()) +
               ", best=" + number(lenient.state ? std::optional(lenient.state->streak.best) : std::nullopt));
}

void PersistenceVerifier::newerSchema()
{
    writeInput("newer", kNewerText);
    const ShopLoadResult loaded = store(saveFile("newer"))->loadResult();
    const auto* notice = firstNotice<ShopNoticeKind::NewerVersion>(loaded.notices);
    const bool kept = notice && notice->schemaVersion == 99 && fs::exists(folder("newer") / notice->keptFile);
    record("newer schema kept aside", !loaded.state && kept, "keptCopy=" + flag(kept));
}

void PersistenceVerifier::versionOneMigration()
{
    writeInput("v1", kVersionOneText);
    FixtureShop fixture(store(saveFile("v1")), kVersionOneDate);
    Shop& shop = fixture.shop();
    const ShopState state = shop.state();
    const bool intact = shop.wallet().ledgerSum() == shop.wallet().balance();
    const bool carryoverFirst = !state.ledger.empty() && state.ledger.front().reason.as<LedgerReason::Carryover>();
    const bool pass = state.balance == 900 && intact && carryoverFirst && state.streak.lastSaverDay &&
        state.today.passiveProgress == 7300 && state.equipped == MascotID("shiba") && shop.notices().empty();
    record("v1 migration", pass,
           "balance=" + std::to_string(state.balance) + ", intact=" + flag(intact) + ", firstEntry=" +
               (state.ledger.empty() ? std::string("-") : std::string(state.ledger.front().reason.kind())) +
               ", saverDay=" + state.streak.lastSaverDay.value_or("nil") +
               ", schema=" + std::to_string(state.schemaVersion));
}

void PersistenceVerifier::handEditedBalance()
{
    ShopState state = demo(ShopDemo::saverUsed);
    const std::int64_t sum = state.ledgerSum().value_or(0);
    state.balance = 99999;
    FixtureShop fixture(std::make_unique<InMemoryShopPersistence>(state), ShopFixtures::referenceDate());
    const auto* notice = firstNotice<ShopNoticeKind::LedgerRepaired>(fixture->notices());
    const bool noticeOk = notice && notice->difference == sum - 99999;
    const std::int64_t balance = fixture->wallet().balance();
    record("hand-edited balance repaired", balance == sum && noticeOk,
           "balance=" + std::to_string(balance) + ", ledgerSum=" + std::to_string(sum) + ", notice=" + flag(noticeOk));
}

void PersistenceVerifier::purchaseSurvivesRelaunch()
{
    const fs::path file = saveFile("relaunch");
    store(file)->save(demo(ShopDemo::midGame));
    bool receipt = false;
    {
        FixtureShop first(store(file), ShopFixtures::referenceDate());
        receipt = first->purchase("penguin").ok();
        (void)first->equip("penguin");
        first->saveNow();
    }
    FixtureShop second(store(file), ShopFixtures::referenceDate());
    const bool intact = second->wallet().ledgerSum() == second->wallet().balance();
    const bool pass = receipt && second->inventory().owns("penguin") &&
        second->inventory().equipped() == MascotID("penguin") && second->wallet().balance() == 1034 && intact;
    record("purchase survives relaunch", pass,
           "balance=" + std::to_string(second->wallet().balance()) +
               ", equipped=" + second->inventory().equipped().rawValue() + ", intact=" + flag(intact));
}

void PersistenceVerifier::ledgerFolding()
{
    Wallet wallet(0, {}, m_referenceClock, Calendar::current());
    for (int i = 0; i < 750; ++i)
        wallet.record(i % 7 + 1, LedgerReason::goldenFish(), false);
    (void)wallet.spend(40, LedgerReason::purchase("shiba"));
    const auto& ledger = wallet.ledger();
    const bool pass = ledger.size() == Wallet::kMaxLedgerLines && wallet.ledgerSum() == wallet.balance() &&
        ledger.front().reason.as<LedgerReason::Carryover>();
    record("ledger folding keeps integrity", pass,
           "entries=" + std::to_string(ledger.size()) + ", balance=" + std::to_string(wallet.balance()) +
               ", sum=" + std::to_string(wallet.ledgerSum()));
}

void PersistenceVerifier::unreadableFile()
{
    const std::string name = "unreadable";
    const fs::path file = saveFile(name);
    store(file)->save(demo(ShopDemo::midGame));
    const auto before = readBytes(file);
    std::error_code ignored;
    fs::permissions(file, fs::perms::none, ignored);
    bool noticeOk = false;
    {
        FixtureShop fixture(store(file), ShopFixtures::referenceDate());
        fixture->economy().activity().grantWelcomeGiftIfNeeded();
        fixture->saveNow();
        noticeOk = firstNotice<ShopNoticeKind::Unreadable>(fixture->notices()) != nullptr;
    }
    fs::permissions(
        file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, ignored);
    const auto after = readBytes(file);
    const bool untouched = before && after && *before == *after;
    record("unreadable file left untouched", untouched && noticeOk,
           "untouched=" + flag(untouched) + ", notice=" + flag(noticeOk) + ", files=" + joined(files(name), ","));
}

void PersistenceVerifier::purchaseSavedCompact()
{
    const fs::path file = saveFile("immediate");
    store(file)->save(demo(ShopDemo::midGame));
    FixtureShop fixture(store(file), ShopFixtures::referenceDate());
    const bool receipt = fixture->purchase("penguin").ok();
    const std::string bytes = readBytes(file).value_or("");
    const auto state = decoded(bytes);
    const bool onDisk = receipt && state && state->owned.contains("penguin") && state->balance == 1034;
    const bool compact = bytes.find('\n') == std::string::npos;
    record("purchase saved immediately, compact JSON", onDisk && compact,
           "onDisk=" + flag(onDisk) + ", compact=" + flag(compact) + ", bytes=" + std::to_string(bytes.size()));
}

std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> PersistenceVerifier::backupRun(
    const std::string& name, double interval)
{
    const fs::path file = saveFile(name);
    store(file)->save(demo(ShopDemo::midGame));
    {
        FixtureShop fixture(store(file, interval), ShopFixtures::referenceDate());
        (void)fixture->purchase("penguin");
    }
    const auto backup = decoded(readBytes(folder(name) / "shop.backup.json"));
    writeInput(name, kCutText);
    const auto restored = store(file)->loadResult().state;
    return {backup ? std::optional(backup->balance) : std::nullopt,
            restored ? std::optional(restored->balance) : std::nullopt};
}

void PersistenceVerifier::backupInterval()
{
    const auto [dueBackup, dueRestored] = backupRun("backup-refresh", 0);
    const auto [dayBackup, dayRestored] = backupRun("backup-launch", 86400);
    const bool pass = dueBackup == 1034 && dueRestored == 1034 && dayBackup == 1284 && dayRestored == 1284;
    record("backup refreshed after its interval", pass,
           "due: backup=" + number(dueBackup) + " restored=" + number(dueRestored) +
               "; within a day: backup=" + number(dayBackup) + " restored=" + number(dayRestored));
}

void PersistenceVerifier::recoveryNotice()
{
    const std::string name = "notice-file";
    writeInput(name, kRawTwo);
    FixtureShop first(store(saveFile(name)), ShopFixtures::referenceDate());
    const auto& notices = first->notices();
    const bool reset = firstNotice<ShopNoticeKind::ResetAfterCorruption>(notices) != nullptr;
    const std::optional<fs::path> kept = notices.empty() ? std::nullopt : first->noticeFileURL(notices.front());
    const bool exists = kept && fs::exists(*kept);
    std::vector<std::string> titles;
    for (const ShopNotice& notice : notices)
        titles.push_back("\"" + notice.title() + "\"");

    const std::vector<ShopNoticeKind> repeated(2, ShopNoticeKind{ShopNoticeKind::ClockBehind{}});
    FixtureShop second(std::make_unique<InMemoryShopPersistence>(std::nullopt, repeated),
                       ShopFixtures::referenceDate());
    const bool collapsed = second->notices().size() == 1;
    record("recovery notice pending with its file", reset && notices.size() == 1 && exists && collapsed,
           "pending=[" + joined(titles, ", ") + "], file=" + (kept ? kept->filename().string() : "nil") +
               ", exists=" + flag(exists) + ", repeatsCollapsed=" + flag(collapsed));
}

} // namespace qelvane
