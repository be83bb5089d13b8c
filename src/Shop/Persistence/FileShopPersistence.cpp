#include "Shop/Persistence/FileShopPersistence.h"

#include "Core/Runtime/Log.h"
#include "Core/Util/AppDataLocation.h"
#include "Core/Util/DamagedFile.h"
#include "Core/Util/Format.h"
#include "Shop/Persistence/PosixFileLayer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>

namespace qelvane {

namespace {

void warnOnStandardError(std::string_view message)
{
    // Always shown: these lines are about the user's saved progress, not developer tracing.
    std::cerr << Log::formatLine(LogEntry{"shop", std::string(message)}) << '\n';
}

std::string describe(const std::error_code& error) { return error ? error.message() : "unknown error"; }

} // namespace

FileShopPersistence::FileShopPersistence(std::filesystem::path url, double backupIntervalSeconds, const AppClock& clock,
                                         Environment environment)
    : m_url(std::move(url)), m_backupInterval(backupIntervalSeconds), m_clock(clock),
      m_files(environment.files ? std::move(environment.files) : std::make_shared<PosixFileLayer>()),
      m_calendar(environment.calendar ? *environment.calendar : Calendar::current()),
      m_warn(environment.warn ? std::move(environment.warn) : Warning(warnOnStandardError)), m_backupDate(clock.now())
{}

void FileShopPersistence::makeReadOnly()
{
    m_readOnly = true;
    m_savesEnabled = false;
    m_backupWritesEnabled = false;
}

std::filesystem::path FileShopPersistence::liveURL() { return AppDataLocation::directory() / "shop.json"; }

std::string FileShopPersistence::stamp() const
{
    const CalendarFields fields = m_calendar.fields(m_clock.now());
    return Format::padded(fields.year, 4) + Format::padded(fields.month, 2) + Format::padded(fields.day, 2) + '-' +
        Format::padded(fields.hour, 2) + Format::padded(fields.minute, 2) + Format::padded(fields.second, 2);
}

bool FileShopPersistence::writeAtomically(std::string_view bytes, const std::filesystem::path& destination)
{
    // A folder that cannot be made shows up in the next step.
    (void)m_files->makeDirectories(destination.parent_path());
    // A fresh temporary name for every write: whatever stands at an older one (a leftover, a link) is never
    // written through and never stops a save.
    const PosixFile::Replacement replaced = m_files->replace(destination, bytes);
    if (!replaced.error)
        return true;
    const std::string name = destination.filename().string();
    switch (replaced.step) {
    case PosixFile::ReplaceStep::write:
        m_warn("could not write " + PosixFile::temporaryPattern(destination).filename().string() + ": " +
               describe(replaced.error));
        break;
    case PosixFile::ReplaceStep::rename:
        m_warn("could not replace " + name + ": " + describe(replaced.error));
        break;
    case PosixFile::ReplaceStep::sync:
        m_warn("could not flush the folder of " + name + ": " + describe(replaced.error));
        break;
    }
    return false;
}

void FileShopPersistence::save(const ShopState& state)
{
    if (!m_savesEnabled)
        return;
    const std::optional<std::string> bytes = ShopStateCodec::encode(state);
    if (!bytes) {
        saveFailed("the shop state could not be encoded");
        return;
    }
    if (!writeAtomically(*bytes, m_url)) {
        saveFailed("the save file could not be written");
        return;
    }
    if (m_failuresInARow > 0)
        m_warn("saving works again after " + std::to_string(m_failuresInARow) + " failed attempts");
    m_failuresInARow = 0;
    writeBackupIfDue(*bytes);
}

void FileShopPersistence::writeBackupIfDue(std::string_view bytes)
{
    if (!m_backupWritesEnabled)
        return;
    const Date now = m_clock.now();
    if (now.secondsSince(m_backupDate) < m_backupInterval)
        return;
    // A failed backup leaves the date, so the next save tries again.
    if (writeAtomically(bytes, sibling(kBackupName)))
        m_backupDate = now;
}

void FileShopPersistence::saveFailed(const std::string& why)
{
    ++m_failuresInARow;
    m_warn("progress not saved: " + why + " (attempt " + std::to_string(m_failuresInARow) + ")");
    // One notice per run of failures; a success re-arms it.
    if (m_failuresInARow == kFailuresBeforeNotice && m_noticeHandler)
        m_noticeHandler(ShopNoticeKind{ShopNoticeKind::SavesFailing{fileName()}});
}

void FileShopPersistence::stopSaving(std::string_view why)
{
    m_savesEnabled = false;
    m_warn(std::string(why) + "; progress of this run will not be saved");
}

ShopPersistence::SaveOutcome FileShopPersistence::lastSaveOutcome() const
{
    if (!m_savesEnabled)
        return SaveOutcome::off;
    return m_failuresInARow > 0 ? SaveOutcome::failed : SaveOutcome::written;
}

bool FileShopPersistence::isOwnTemporary(std::string_view name)
{
    // The ending mkostemp gives the name: six letters or digits.
    const auto endsAfter = [&](std::string_view base) {
        if (name.size() != base.size() + 7 || name.substr(0, base.size()) != base || name[base.size()] != '-')
            return false;
        return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, name.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    };
    return endsAfter(kTempName) || endsAfter(kBackupTempName);
}

std::vector<std::string> FileShopPersistence::removeStaleTemporaries(const std::filesystem::path& folder,
                                                                     FileLayer& files)
{
    std::vector<std::string> removed;
    for (const std::string& name : files.regularFiles(folder)) {
        if (isOwnTemporary(name) && !files.remove(folder / name))
            removed.push_back(name);
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

ShopLoadResult FileShopPersistence::loadResult()
{
    if (m_readOnly)
        return loadReadOnly();
    const FileLayer::ReadResult read = m_files->read(m_url);
    if (read.status == FileLayer::ReadResult::Status::missing)
        return {};
    if (read.status == FileLayer::ReadResult::Status::failed) {
        stopSaving("could not read " + fileName() + ": " + describe(read.error));
        return {std::nullopt, std::nullopt, {ShopNoticeKind{ShopNoticeKind::Unreadable{fileName()}}}};
    }
    auto decoded = ShopStateCodec::decode(read.bytes, m_calendar);
    if (auto* state = std::get_if<ShopStateCodec::Decoded>(&decoded))
        return loaded(read.bytes, std::move(*state));
    const auto& error = std::get<ShopStateCodec::DecodeError>(decoded);
    if (error.kind() == ShopStateCodec::DecodeError::Kind::newerSchema)
        return keepNewerFile(read.bytes, error.version());
    return recoverDamagedFile(error);
}

ShopLoadResult FileShopPersistence::loadReadOnly()
{
    m_warn(fileName() + " is read but not written in this run; progress of this run will not be saved");
    const ShopNoticeKind savingOff{ShopNoticeKind::SavesFailing{fileName()}};
    const FileLayer::ReadResult read = m_files->read(m_url);
    if (read.status == FileLayer::ReadResult::Status::missing)
        return {std::nullopt, std::nullopt, {savingOff}};
    const ShopNoticeKind unreadable{ShopNoticeKind::Unreadable{fileName()}};
    if (read.status == FileLayer::ReadResult::Status::failed) {
        m_warn("could not read " + fileName() + ": " + describe(read.error));
        return {std::nullopt, std::nullopt, {unreadable}};
    }
    auto decoded = ShopStateCodec::decode(read.bytes, m_calendar);
    if (auto* state = std::get_if<ShopStateCodec::Decoded>(&decoded))
        return {std::move(state->state), state->migratedFrom, {savingOff}};
    // Nothing can be moved aside or copied: the file stays as it is, and the run starts fresh.
    m_warn(fileName() + " could not be decoded: " + std::get<ShopStateCodec::DecodeError>(decoded).description());
    return {std::nullopt, std::nullopt, {unreadable}};
}

ShopLoadResult FileShopPersistence::loaded(std::string_view bytes, ShopStateCodec::Decoded decoded)
{
    // The backup is the file as read, byte for byte; it replaces the old backup in one step, so there is
    // no moment without a backup.
    if (m_backupWritesEnabled)
        (void)writeAtomically(bytes, sibling(kBackupName));
    m_backupDate = m_clock.now();
    return {std::move(decoded.state), decoded.migratedFrom, {}};
}

ShopLoadResult FileShopPersistence::keepNewerFile(std::string_view bytes, std::int64_t version)
{
    const std::string copyName = "shop.v" + std::to_string(version) + "-" + stamp() + ".json";
    if (const auto error = m_files->writeSynced(sibling(copyName), bytes, FileLayer::Create::exclusive))
        m_warn("could not copy " + fileName() + " to " + copyName + ": " + describe(error));
    else
        (void)m_files->syncDirectory(directory());
    // The newer file stays where it is: a fresh state saved over it would lose the newer build's progress.
    stopSaving(fileName() + " was written by a newer version (schema " + std::to_string(version) + ")");
    return {std::nullopt, std::nullopt, {ShopNoticeKind{ShopNoticeKind::NewerVersion{version, copyName}}}};
}

ShopLoadResult FileShopPersistence::recoverDamagedFile(const ShopStateCodec::DecodeError& error)
{
    const KeptCopy kept = moveAside(m_url, "shop.corrupt-" + stamp());
    const std::string& keptName = kept.name;
    m_warn(
        fileName() + " is damaged (" +
        (error.kind() == ShopStateCodec::DecodeError::Kind::notJSON ? std::string("not JSON") : error.description()) +
        "); moving it to " + keptName);
    if (kept.error)
        stopSaving("could not move " + fileName() + " aside: " + describe(kept.error));

    const FileLayer::ReadResult backup = m_files->read(sibling(kBackupName));
    if (backup.status == FileLayer::ReadResult::Status::missing)
        return {std::nullopt, std::nullopt, {ShopNoticeKind{ShopNoticeKind::ResetAfterCorruption{keptName}}}};
    std::optional<ShopStateCodec::DecodeResult> decoded;
    if (backup.status == FileLayer::ReadResult::Status::ok) {
        decoded = ShopStateCodec::decode(backup.bytes, m_calendar);
        if (auto* restored = std::get_if<ShopStateCodec::Decoded>(&*decoded)) {
            save(restored->state);
            return {std::move(restored->state),
                    restored->migratedFrom,
                    {ShopNoticeKind{ShopNoticeKind::RestoredFromBackup{keptName}}}};
        }
    }
    // The fresh shop's first backup would take the old one's name.
    keepUnusableBackupAside(backup, decoded ? &*decoded : nullptr);
    return {std::nullopt, std::nullopt, {ShopNoticeKind{ShopNoticeKind::ResetAfterCorruption{keptName}}}};
}

void FileShopPersistence::keepUnusableBackupAside(const FileLayer::ReadResult& read,
                                                  const ShopStateCodec::DecodeResult* decoded)
{
    const auto* error = decoded ? std::get_if<ShopStateCodec::DecodeError>(decoded) : nullptr;
    std::string keptStem;
    std::string why;
    if (error && error->kind() == ShopStateCodec::DecodeError::Kind::newerSchema) {
        keptStem = "shop.backup.v" + std::to_string(error->version()) + "-" + stamp();
        why = std::string(kBackupName) + " was written by a newer version (schema " + std::to_string(error->version()) +
            ")";
    } else {
        keptStem = "shop.backup.corrupt-" + stamp();
        if (!error)
            why = "could not read " + std::string(kBackupName) + " (" + describe(read.error) + ")";
        else
            why = std::string(kBackupName) + " is damaged (" +
                (error->kind() == ShopStateCodec::DecodeError::Kind::notJSON ? std::string("not JSON")
                                                                             : error->description()) +
                ")";
    }
    const KeptCopy kept = moveAside(sibling(kBackupName), keptStem);
    m_warn(why + "; moving it to " + kept.name);
    if (kept.error) {
        m_backupWritesEnabled = false;
        m_warn("could not move " + std::string(kBackupName) + " aside: " + describe(kept.error) +
               "; it will not be replaced by a new backup in this run");
    }
}

FileShopPersistence::KeptCopy FileShopPersistence::moveAside(const std::filesystem::path& file,
                                                             const std::string& keptStem)
{
    // Two starts within one second stamp the same name: a taken name gives way to "-2", "-3"..., so the
    // earlier copy stays and this run can still save. The log and the notice name the copy actually made.
    const DamagedFile::Steps steps{
        [this](const std::filesystem::path& from, const std::filesystem::path& to) {
            return m_files->renameNoReplace(from, to);
        },
        [this](const std::filesystem::path& folder) { return m_files->syncDirectory(folder); }};
    const auto naming = [&keptStem](int attempt) {
        return attempt == 0 ? keptStem + ".json" : keptStem + "-" + std::to_string(attempt + 1) + ".json";
    };
    const DamagedFile::Outcome outcome = DamagedFile::moveAside(file, naming, kKeptCopyNames, steps);
    return {outcome.keptAt ? outcome.keptAt->filename().string() : naming(0), outcome.error};
}

} // namespace qelvane
