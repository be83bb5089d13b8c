#include "Core/Util/DamagedFile.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qelvane {
namespace {

using test::TempFolder;

std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string numbered(int n) { return "kept-" + std::to_string(n); }

TEST(DamagedFile, TakesTheFirstFreeNameAndNeverGoesOverAnything)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& folder)> arrange;
        int attempts;
        std::optional<std::string> keptAs;
        std::errc error;
    };
    const Case cases[] = {
        {"free", [](const auto&) {}, 3, "kept-0", {}},
        {"first taken", [](const auto& folder) { std::ofstream(folder / "kept-0") << "earlier"; }, 3, "kept-1", {}},
        {"a dangling link takes a name",
         [](const auto& folder) { std::filesystem::create_symlink(folder / "nothing", folder / "kept-0"); },
         3,
         "kept-1",
         {}},
        {"a folder takes a name",
         [](const auto& folder) { std::filesystem::create_directory(folder / "kept-0"); },
         3,
         "kept-1",
         {}},
        {"every name taken",
         [](const auto& folder) {
             std::ofstream(folder / "kept-0") << "earlier";
             std::ofstream(folder / "kept-1") << "earlier";
         },
         2, std::nullopt, std::errc::file_exists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const auto file = temp.path() / "damaged.json";
        std::ofstream(file) << "{ damaged";
        c.arrange(temp.path());
        const DamagedFile::Outcome outcome = DamagedFile::moveAside(file, numbered, c.attempts);
        if (c.keptAs) {
            EXPECT_EQ(outcome.keptAt, temp.path() / *c.keptAs);
            EXPECT_FALSE(outcome.error);
            EXPECT_EQ(contentsOf(temp.path() / *c.keptAs), "{ damaged");
            EXPECT_FALSE(std::filesystem::exists(file));
        } else {
            EXPECT_FALSE(outcome.keptAt);
            EXPECT_EQ(outcome.error, c.error);
            EXPECT_EQ(contentsOf(file), "{ damaged");
        }
        if (std::filesystem::is_regular_file(temp.path() / "kept-0") && c.keptAs != "kept-0") {
            EXPECT_EQ(contentsOf(temp.path() / "kept-0"), "earlier");
        }
    }
}

TEST(DamagedFile, AnotherFailureStopsTheTriesAndAFailedFlushKeepsTheMove)
{
    std::vector<std::string> tried;
    int flushes = 0;
    const DamagedFile::Steps refusing{[&](const auto&, const std::filesystem::path& to) {
                                          tried.push_back(to.filename().string());
                                          return std::make_error_code(std::errc::read_only_file_system);
                                      },
                                      [&](const auto&) {
                                          ++flushes;
                                          return std::error_code();
                                      }};
    const auto refused = DamagedFile::moveAside("/data/shop.json", numbered, 5, refusing);
    EXPECT_FALSE(refused.keptAt);
    EXPECT_EQ(refused.error, std::errc::read_only_file_system);
    EXPECT_EQ(tried, std::vector<std::string>{"kept-0"});
    EXPECT_EQ(flushes, 0);

    std::vector<std::filesystem::path> flushed;
    const DamagedFile::Steps unflushable{[](const auto&, const auto&) { return std::error_code(); },
                                         [&](const std::filesystem::path& folder) {
                                             flushed.push_back(folder);
                                             return std::make_error_code(std::errc::io_error);
                                         }};
    const auto moved = DamagedFile::moveAside("/data/shop.json", numbered, 5, unflushable);
    EXPECT_EQ(moved.keptAt, std::filesystem::path("/data/kept-0"));
    EXPECT_FALSE(moved.error);
    EXPECT_EQ(flushed, std::vector<std::filesystem::path>{"/data"});
}

} // namespace
} // namespace qelvane
