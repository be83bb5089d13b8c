#pragma once

#include "Shop/Persistence/PosixFileLayer.h"

namespace qelvane {

// The live file layer, except that a file whose owner-read bit is clear cannot be read, also by the
// superuser: the persistence checks take away read permission and must see the store refuse the file
// whoever runs them.
class ModeCheckingFileLayer final : public FileLayer {
public:
    ReadResult read(const std::filesystem::path& path) override;
    std::error_code makeDirectories(const std::filesystem::path& path) override { return m_real.makeDirectories(path); }
    std::error_code writeSynced(const std::filesystem::path& path, std::string_view bytes, Create create) override
    {
        return m_real.writeSynced(path, bytes, create);
    }
    Temporary writeSyncedTemporary(const std::filesystem::path& pattern, std::string_view bytes) override
    {
        return m_real.writeSyncedTemporary(pattern, bytes);
    }
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        return m_real.rename(from, to);
    }
    std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        return m_real.renameNoReplace(from, to);
    }
    std::error_code syncDirectory(const std::filesystem::path& path) override { return m_real.syncDirectory(path); }
    std::error_code remove(const std::filesystem::path& path) override { return m_real.remove(path); }
    std::vector<std::string> regularFiles(const std::filesystem::path& folder) override
    {
        return m_real.regularFiles(folder);
    }

private:
    PosixFileLayer m_real;
};

} // namespace qelvane
