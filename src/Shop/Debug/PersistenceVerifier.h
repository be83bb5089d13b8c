#pragma once

#include "Shop/Persistence/FileLayer.h"
#include "Shop/Persistence/FileShopPersistence.h"
#include "Core/Util/AppClock.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qelvane {

// Drives the real save-file store, codec and shop through thirteen save-file scenarios, each in its own
// subfolder of a private scratch folder, and reports one named result per scenario. The user's own
// save file is never opened.
class PersistenceVerifier {
public:
    struct Result {
        std::string name;
        bool pass = false;
        std::string detail;
    };

    // `files` reaches the disk for every store; `scratch` must exist and be empty.
    PersistenceVerifier(std::filesystem::path scratch, std::shared_ptr<FileLayer> files);

    std::vector<Result> runAll();
    static nlohmann::json report(const std::vector<Result>& results);
    static bool allPassed(const std::vector<Result>& results);

private:
    void roundTrip();
    void corruptWithBackup();
    void corruptWithoutBackup();
    void strictMoneyLenientExtras();
    void newerSchema();
    void versionOneMigration();
    void handEditedBalance();
    void purchaseSurvivesRelaunch();
    void ledgerFolding();
    void unreadableFile();
    void purchaseSavedCompact();
    void backupInterval();
    void recoveryNotice();

    std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> backupRun(const std::string& name,
                                                                                  double interval);
    std::unique_ptr<FileShopPersistence> store(const std::filesystem::path& file, double interval = 86400) const;
    std::filesystem::path folder(const std::string& name) const { return m_scratch / name; }
    std::filesystem::path saveFile(const std::string& name) const { return folder(name) / "shop.json"; }
    void writeInput(const std::string& name, std::string_view bytes) const;
    std::optional<std::string> readBytes(const std::filesystem::path& path) const;
    std::vector<std::string> files(const std::string& name) const;
    void record(std::string name, bool pass, std::string detail);

    std::filesystem::path m_scratch;
    std::shared_ptr<FileLayer> m_files;
    FixedClock m_referenceClock;
    std::vector<Result> m_results;
};

} // namespace qelvane
