#pragma once

#include "Shop/Persistence/PosixFileLayer.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace qelvane::testing {

// A temporary folder removed after the test.
class SaveFolder {
public:
    const std::filesystem::path& path() const { return m_folder.path(); }
    std::filesystem::path operator/(const std::string& name) const { return path() / name; }

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path() / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream file(path() / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path() / name); }
    std::set<std::string> names() const
    {
        std::set<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(path()))
            result.insert(entry.path().filename().string());
        return result;
    }

private:
    test::TempFolder m_folder{"qelvane-shop"};
};

// The live layer with faults injected by operation and file name: tests run as root, so permission bits
// cannot make the real calls fail.
class FaultyFileLayer final : public FileLayer {
public:
    // Returns the error to inject for an operation ("read", "mkdir", "write", "rename", "renameNoReplace",
    // "sync", "remove") on a path, or no error to let the real call run. A temporary file is named by the
    // pattern it was made from ("shop.json.tmp"), not by its unique name.
    std::function<std::error_code(std::string_view operation, const std::filesystem::path& path)> fault;

    ReadResult read(const std::filesystem::path& path) override
    {
        if (const auto error = injected("read", path))
            return {ReadResult::Status::failed, {}, error};
        return m_real.read(path);
    }
    std::error_code makeDirectories(const std::filesystem::path& path) override
    {
        return pass("mkdir", path, [&] { return m_real.makeDirectories(path); });
    }
    std::error_code writeSynced(const std::filesystem::path& path, std::string_view bytes, Create create) override
    {
        return pass("write", path, [&] { return m_real.writeSynced(path, bytes, create); });
    }
    Temporary writeSyncedTemporary(const std::filesystem::path& pattern, std::string_view bytes) override
    {
        if (const auto error = injected("write", pattern))
            return {{}, error};
        Temporary made = m_real.writeSyncedTemporary(pattern, bytes);
        if (!made.error)
            m_patterns[made.path] = pattern;
        return made;
    }
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        return pass("rename", from, [&] { return m_real.rename(from, to); });
    }
    std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        return pass("renameNoReplace", from, [&] { return m_real.renameNoReplace(from, to); });
    }
    std::error_code syncDirectory(const std::filesystem::path& path) override
    {
        return pass("sync", path, [&] { return m_real.syncDirectory(path); });
    }
    std::error_code remove(const std::filesystem::path& path) override
    {
        return pass("remove", path, [&] { return m_real.remove(path); });
    }
    std::vector<std::string> regularFiles(const std::filesystem::path& folder) override
    {
        return m_real.regularFiles(folder);
    }

private:
    std::error_code injected(std::string_view operation, const std::filesystem::path& path) const
    {
        const auto temporary = m_patterns.find(path);
        return fault ? fault(operation, temporary == m_patterns.end() ? path : temporary->second) : std::error_code();
    }
    template<typename Call>
    std::error_code pass(std::string_view operation, const std::filesystem::path& path, Call call)
    {
        if (const auto error = injected(operation, path))
            return error;
        return call();
    }

    PosixFileLayer m_real;
    std::map<std::filesystem::path, std::filesystem::path> m_patterns; // temporary file -> its pattern
};

} // namespace qelvane::testing
