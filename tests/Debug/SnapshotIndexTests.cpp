#include "Debug/SnapshotIndex.h"
#include "SnapshotTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <system_error>

namespace qelvane {
namespace {

TEST(SnapshotIndexTest, KeysAreSortedAndEmptyRunsKeepEmptyArrays)
{
    test::ScratchFolder folder("index-empty");
    const SnapshotIndex index{"normal", {}, "Qelvane 0.1.0 (1)", std::chrono::system_clock::from_time_t(1792234200),
                              {},       {}};
    ASSERT_TRUE(index.write(folder.path()));

    const std::string text = test::fileText(folder.path() / "index.json");
    const auto json = nlohmann::json::parse(text);
    const auto expected = nlohmann::json::parse(R"json({"app": "Qelvane 0.1.0 (1)", "failures": [], "files": [],
        "fixture": "normal", "generatedAt": "2026-10-17T10:50:00Z", "only": []})json");
    EXPECT_EQ(json, expected);
    // The keys appear in sorted order.
    std::vector<std::size_t> positions;
    for (const char* key : {"\"app\"", "\"failures\"", "\"files\"", "\"fixture\"", "\"generatedAt\"", "\"only\""})
        positions.push_back(text.find(key));
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.front(), text.find('"'));
}

TEST(SnapshotIndexTest, RecordsKeepTheirOrderAndSlashesAreEscaped)
{
    test::ScratchFolder folder("index-records");
    const SnapshotIndex index{"lowBattery",
                              {"panel-", "a/b"},
                              "Qelvane 0.1.0 (1)",
                              std::chrono::system_clock::now(),
                              {{"panel-dark.png", 640, 480, "UISnapshots", 12}, {"b.png", 1, 2, "ShellSnapshots", 0}},
                              {{"x.png", "duplicate scene name", "UISnapshots"}}};
    ASSERT_TRUE(index.write(folder.path()));
    const std::string text = test::fileText(folder.path() / "index.json");
    EXPECT_NE(text.find(R"("a\/b")"), std::string::npos);
    const auto json = nlohmann::json::parse(text);
    EXPECT_EQ(json["only"], nlohmann::json({"panel-", "a/b"}));
    const auto files = nlohmann::json::parse(R"([
        {"file": "panel-dark.png", "width": 640, "height": 480, "provider": "UISnapshots", "ms": 12},
        {"file": "b.png", "width": 1, "height": 2, "provider": "ShellSnapshots", "ms": 0}])");
    EXPECT_EQ(json["files"], files);
    EXPECT_EQ(
        json["failures"],
        nlohmann::json::parse(R"([{"file": "x.png", "reason": "duplicate scene name", "provider": "UISnapshots"}])"));
}

TEST(SnapshotIndexTest, ANewIndexReplacesTheOldFileInsteadOfRewritingIt)
{
    test::ScratchFolder folder("index-replace");
    const auto index = folder.path() / "index.json";
    {
        std::ofstream(index) << "{\"earlier\": true}";
    }
    // A reader holding the earlier index (here: a second name for it) keeps reading it whole.
    std::filesystem::create_hard_link(index, folder.path() / "reader-view");

    const SnapshotIndex newer{"busy", {}, "Qelvane", std::chrono::system_clock::now(), {}, {}};
    ASSERT_TRUE(newer.write(folder.path()));
    EXPECT_EQ(test::fileText(folder.path() / "reader-view"), "{\"earlier\": true}");
    EXPECT_EQ(nlohmann::json::parse(test::fileText(index))["fixture"], "busy");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"index.json", "reader-view"})); // no temporary left
}

TEST(SnapshotIndexTest, AMissingFolderIsReportedAsNotWritten)
{
    test::ScratchFolder folder("index-missing");
    const SnapshotIndex index{"busy", {}, "Qelvane", {}, {}, {}};
    EXPECT_FALSE(index.write(folder.path() / "gone"));
    EXPECT_TRUE(folder.names().empty());
}

// The runner reports why an index was not written: each way of failing keeps its own reason.
TEST(SnapshotIndexTest, AFailedWriteSaysWhy)
{
    struct Case {
        const char* name;
        std::function<std::filesystem::path(const std::filesystem::path&)> folder;
        std::errc expected;
    };
    const Case cases[] = {
        {"a missing folder", [](const std::filesystem::path& scratch) { return scratch / "gone"; },
         std::errc::no_such_file_or_directory},
        {"a folder where the index goes",
         [](const std::filesystem::path& scratch) {
             std::filesystem::create_directory(scratch / "index.json");
             return scratch;
         },
         std::errc::is_a_directory},
    };
    for (const Case& c : cases) {
        test::ScratchFolder scratch("index-fails");
        const SnapshotIndex index{"busy", {}, "Qelvane", {}, {}, {}};
        std::error_code error;
        EXPECT_FALSE(index.write(c.folder(scratch.path()), error)) << c.name;
        EXPECT_EQ(error, std::make_error_code(c.expected)) << c.name << ": " << error.message();
    }
    test::ScratchFolder written("index-written");
    std::error_code error = std::make_error_code(std::errc::io_error);
    EXPECT_TRUE(SnapshotIndex({"busy", {}, "Qelvane", {}, {}, {}}).write(written.path(), error));
    EXPECT_FALSE(error);
}

} // namespace
} // namespace qelvane
