#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Util/AppClock.h"
#include "Shop/Persistence/FileLayer.h"
#include "Shop/Persistence/ShopPersistence.h"
#include "Shop/Persistence/ShopStateCodec.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// The save file on disk. Every write goes to a temporary file that is flushed, renamed over the old file
// in one step and followed by a flush of the folder, so a crash leaves the old or the new document, never
// half of one. It never writes over a file it could not read: an unreadable file, a file from a newer
// build, or a damaged file it could not move aside all stop saving for the rest of the run. A backup that
// cannot be restored is moved aside as well before a new backup takes its name, or else never replaced.
class FileShopPersistence final : public ShopPersistence {
public:
    // Names tried for a damaged file's kept copy ("-2", "-3"... after the first) before it is left in place.
    static constexpr int kKeptCopyNames = 100;

    // Temporary files take these names with a unique ending ("shop.json.tmp-Ab3xYz").
    static constexpr std::string_view kTempName = "shop.json.tmp";
    static constexpr std::string_view kBackupName = "shop.backup.json";
    static constexpr std::string_view kBackupTempName = "shop.backup.json.tmp";
    // After this many failed saves in a row the user is told that progress is not being saved.
    static constexpr int kFailuresBeforeNotice = 3;
    static constexpr double kLiveBackupIntervalSeconds = 86400;

    using Warning = std::function<void(std::string_view)>;

    struct Environment {
        std::shared_ptr<FileLayer> files; // the live POSIX layer when empty
        std::optional<Calendar> calendar; // stamps and schema-1 day keys; the user's zone when empty
        Warning warn; // standard error when empty
    };

    FileShopPersistence(std::filesystem::path url, double backupIntervalSeconds, const AppClock& clock,
                        Environment environment = {});

    // Before the load: read the save file and write nothing, not even a backup (the folder cannot be
    // written, or another copy may own it). The load then says that saving is off.
    void makeReadOnly();

    // "shop.json" in the app's data folder.
    static std::filesystem::path liveURL();

    void save(const ShopState& state) override;
    // Removes what saves cut short left in `folder` (a kill during a write): plain files named after the
    // save's own temporaries ("shop.json.tmp-" or "shop.backup.json.tmp-" and six letters or digits), never a
    // link or another file. Only for the copy that holds the folder's lock: another copy's save may be under
    // way. Gives the names removed.
    static std::vector<std::string> removeStaleTemporaries(const std::filesystem::path& folder, FileLayer& files);
    static bool isOwnTemporary(std::string_view name);

    ShopLoadResult loadResult() override;
    std::optional<std::filesystem::path> fileDirectory() const override { return directory(); }
    void setNoticeHandler(NoticeHandler handler) override { m_noticeHandler = std::move(handler); }
    SaveOutcome lastSaveOutcome() const override;

    const std::filesystem::path& url() const { return m_url; }
    bool savesEnabled() const { return m_savesEnabled; }
    double backupInterval() const { return m_backupInterval; }
    Date backupDate() const { return m_backupDate; }

    // Local date and time of now as "yyyyMMdd-HHmmss".
    std::string stamp() const;
    // True when the bytes are in place at `destination` and its folder entry is flushed. They go through a new
    // temporary file named after "<destination>.tmp" (FileLayer::replace), removed again when the write fails.
    bool writeAtomically(std::string_view bytes, const std::filesystem::path& destination);

private:
    std::filesystem::path directory() const { return m_url.parent_path(); }
    std::filesystem::path sibling(std::string_view name) const { return directory() / name; }
    std::string fileName() const { return m_url.filename().string(); }

    ShopLoadResult loadReadOnly();
    ShopLoadResult loaded(std::string_view bytes, ShopStateCodec::Decoded decoded);
    ShopLoadResult keepNewerFile(std::string_view bytes, std::int64_t version);
    ShopLoadResult recoverDamagedFile(const ShopStateCodec::DecodeError& error);
    void keepUnusableBackupAside(const FileLayer::ReadResult& read, const ShopStateCodec::DecodeResult* decoded);
    // Moves a damaged `file` to `keptName` beside it (never over anything) through the file layer.
    struct KeptCopy {
        std::string name; // the copy's file name; the first name tried when the move failed
        std::error_code error;
    };
    KeptCopy moveAside(const std::filesystem::path& file, const std::string& keptStem);
    void stopSaving(std::string_view why);
    void writeBackupIfDue(std::string_view bytes);
    void saveFailed(const std::string& why);

    std::filesystem::path m_url;
    double m_backupInterval;
    const AppClock& m_clock;
    std::shared_ptr<FileLayer> m_files;
    Calendar m_calendar;
    Warning m_warn;
    NoticeHandler m_noticeHandler;
    bool m_readOnly = false;
    bool m_savesEnabled = true;
    bool m_backupWritesEnabled = true;
    Date m_backupDate;
    int m_failuresInARow = 0;
};

} // namespace qelvane
