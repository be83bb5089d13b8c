// Feeds arbitrary bytes to the settings file reader as the user's defaults file, and to the typing of
// "-key value" launch arguments. Beyond "no crash, no sanitizer report": a file that loads holds exactly
// the object JSONParse reads from it and survives a write and a second load unchanged; a file that does not
// load is kept aside byte for byte.

#include "Core/Settings/DefaultsFile.h"
#include "Core/Settings/DefaultsStore.h"
#include "Core/Util/JSONParse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A private folder for one input, removed after it (libFuzzer ends without running exit handlers).
class Folder {
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "qelvane-fuzz-settings-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    fs::path operator/(const char* name) const { return m_path / name; }

private:
    fs::path m_path;
};

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qelvane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Folder folder;
    const fs::path path = folder / "defaults.json";
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    const std::optional<nlohmann::json> expected = JSONParse::parse(bytes);
    const bool readable = expected && expected->is_object();
    {
        auto file = std::make_shared<DefaultsFile>(path, [] { return std::string("S"); });
        require(file->brokenFileKeptAt().has_value() == !readable);
        if (!readable) {
            require(readAll(folder / "defaults.json.broken-S") == bytes);
            require(!fs::exists(path));
        }
        DefaultsStore store(file);
        if (readable) {
            for (const auto& [key, value] : expected->items()) {
                require(file->find(key) && *file->find(key) == value);
                // The typed reads copy and inspect the value.
                (void)store.stringList(key, {});
                (void)store.integer(key, 0);
                (void)store.real(key, 0);
                (void)store.boolean(key, false);
            }
        }
        store.set("fuzz.written", true);
        require(file->lastWriteSucceeded());
    }
    const DefaultsFile again(path);
    require(!again.brokenFileKeptAt());
    require(again.find("fuzz.written") && *again.find("fuzz.written") == nlohmann::json(true));
    if (readable) {
        for (const auto& [key, value] : expected->items())
            require(key == "fuzz.written" || (again.find(key) && *again.find(key) == value));
    }

    if (size <= 4096) {
        const std::vector<std::string> arguments{"-fuzz.value", std::string(bytes)};
        const auto typed = DefaultsStore::ephemeral(arguments)->object("fuzz.value");
        require(typed.has_value());
        // Text that reads as JSON keeps its kind (objects and null stay text); anything else stays text.
        const bool keepsKind = expected && !expected->is_null() && !expected->is_object();
        require(keepsKind ? *typed == *expected : *typed == nlohmann::json(std::string(bytes)));
    }
    return 0;
}
