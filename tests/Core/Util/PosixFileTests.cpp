#include "Core/Util/PosixFile.h"
#include "Support/HostileFiles.h"
#include "Support/ScopedUmask.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace qelvane {
namespace {

using test::modeOf;
using test::ScopedUmask;
namespace fs = std::filesystem;

constexpr mode_t kMasks[] = {0, 022, 077, 0277};

TEST(PosixFile, NewFoldersArePrivateWhateverTheUmaskAndOldOnesKeepTheirModes)
{
    for (const mode_t mask : kMasks) {
        SCOPED_TRACE(mask);
        test::TempFolder folder;
        fs::create_directory(folder / "shared");
        fs::permissions(folder / "shared", fs::perms(0755));
        {
            ScopedUmask umask(mask);
            EXPECT_FALSE(PosixFile::makePrivateDirectories(folder / "shared" / "new" / "deeper"));
            EXPECT_FALSE(PosixFile::makePrivateDirectories(folder / "shared" / "new" / "deeper")) << "again";
        }
        EXPECT_EQ(modeOf((folder / "shared").c_str()), 0755);
        EXPECT_EQ(modeOf((folder / "shared" / "new").c_str()), 0700);
        EXPECT_EQ(modeOf((folder / "shared" / "new" / "deeper").c_str()), 0700);
    }
}

TEST(PosixFile, AFileInTheWayOfAFolderIsAnError)
{
    test::TempFolder folder;
    std::ofstream(folder / "file") << "x";
    EXPECT_EQ(PosixFile::makePrivateDirectories(folder / "file"), std::make_error_code(std::errc::not_a_directory));
    EXPECT_TRUE(PosixFile::makePrivateDirectories(folder / "file" / "below"));
}

TEST(PosixFile, UniqueFilesGetTheirModeWhateverTheUmask)
{
    for (const mode_t mask : kMasks) {
        SCOPED_TRACE(mask);
        test::TempFolder folder;
        ScopedUmask umask(mask);
        for (const mode_t mode : {0600, 0644}) {
            const PosixFile::UniqueFile file = PosixFile::createUniqueFile(folder / "a.json.tmp", mode);
            ASSERT_FALSE(file.error) << file.error.message();
            EXPECT_GE(file.fd.get(), 0);
            EXPECT_EQ(modeOf(file.path.c_str()), int(mode));
        }
    }
}

TEST(PosixFile, UniqueFilesNeverUseANameThatIsTaken)
{
    test::TempFolder folder;
    test::TempFolder elsewhere;
    std::ofstream(elsewhere / "target") << "not yours";
    // Whatever stands at the plain name stays as it is.
    fs::create_symlink(elsewhere / "target", folder / "a.json.tmp");
    std::set<fs::path> names;
    for (int i = 0; i < 20; ++i) {
        PosixFile::UniqueFile file = PosixFile::createUniqueFile(folder / "a.json.tmp", 0600);
        ASSERT_FALSE(file.error);
        EXPECT_EQ(file.path.parent_path(), folder.path());
        EXPECT_EQ(file.path.filename().string().rfind("a.json.tmp-", 0), 0u) << file.path;
        EXPECT_FALSE(fs::is_symlink(file.path));
        EXPECT_FALSE(PosixFile::writeAll(file.fd.get(), "mine"));
        names.insert(file.path);
    }
    EXPECT_EQ(names.size(), 20u);
    EXPECT_TRUE(fs::is_symlink(folder / "a.json.tmp"));
    std::ifstream target(elsewhere / "target");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "not yours");
}

TEST(PosixFile, AUniqueFileInAMissingFolderFailsAndLeavesNothing)
{
    test::TempFolder folder;
    const PosixFile::UniqueFile file = PosixFile::createUniqueFile(folder / "missing" / "a.tmp", 0600);
    EXPECT_EQ(file.error, std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_LT(file.fd.get(), 0);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

using test::Hostile;
using Status = PosixFile::ReadResult::Status;

TEST(PosixFile, ReadsOnlyRegularFilesWithinTheLimitAndNeverWaits)
{
    struct Case {
        Hostile kind;
        PosixFile::Links links;
        std::errc error;
    };
    const Case cases[] = {
        {Hostile::fifo, PosixFile::Links::refuse, std::errc::not_supported},
        {Hostile::linkToDevZero, PosixFile::Links::refuse, std::errc::too_many_symbolic_link_levels},
        {Hostile::linkToDevZero, PosixFile::Links::follow, std::errc::not_supported},
        {Hostile::linkToOutsideFile, PosixFile::Links::refuse, std::errc::too_many_symbolic_link_levels},
        {Hostile::directory, PosixFile::Links::refuse, std::errc::is_a_directory},
        {Hostile::oversized, PosixFile::Links::refuse, std::errc::file_too_large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::nameOf(c.kind));
        test::TempFolder folder;
        const fs::path path = folder / "a.json";
        test::placeHostile(c.kind, path, folder / "outside", 4097);
        PosixFile::ReadResult read;
        EXPECT_TRUE(test::returnsWithin(
            std::chrono::seconds(2), [&] { read = PosixFile::readRegular(path, 4096, c.links); }, path));
        EXPECT_EQ(read.status, Status::failed);
        EXPECT_EQ(read.error, std::make_error_code(c.error)) << read.error.message();
        EXPECT_TRUE(read.bytes.empty());
    }
}

TEST(PosixFile, ReadsARegularFileWhole)
{
    test::TempFolder folder;
    std::ofstream(folder / "a.json", std::ios::binary) << std::string(4096, 'x');
    const PosixFile::ReadResult read = PosixFile::readRegular(folder / "a.json", 4096);
    EXPECT_EQ(read.status, Status::ok);
    EXPECT_EQ(read.bytes, std::string(4096, 'x'));
    // A link the caller accepts is followed to its regular file.
    test::placeHostile(Hostile::linkToOutsideFile, folder / "link.json", folder / "outside");
    EXPECT_EQ(PosixFile::readRegular(folder / "link.json", 4096, PosixFile::Links::follow).bytes, test::kOutsideText);
    EXPECT_EQ(PosixFile::readRegular(folder / "missing.json", 4096).status, Status::missing);
    EXPECT_EQ(PosixFile::readRegular(folder / "a.json" / "below", 4096).status, Status::missing);
}

TEST(PosixFile, ReplacingPutsAPrivateFileWhereAnythingStoodAndNeverWritesThrough)
{
    for (const Hostile kind : {Hostile::fifo, Hostile::linkToDevZero, Hostile::linkToOutsideFile}) {
        SCOPED_TRACE(test::nameOf(kind));
        test::TempFolder folder;
        const fs::path path = folder / "a.json";
        test::placeHostile(kind, path, folder / "outside");
        ScopedUmask umask(0);
        std::error_code error;
        EXPECT_TRUE(test::returnsWithin(
            std::chrono::seconds(2), [&] { error = PosixFile::replaceFile(path, "{}"); }, path));
        EXPECT_FALSE(error) << error.message();
        EXPECT_EQ(modeOf(path.c_str()), 0600);
        EXPECT_EQ(test::textOf(path), "{}");
        if (kind == Hostile::linkToOutsideFile) {
            EXPECT_EQ(test::textOf(folder / "outside"), test::kOutsideText);
        }
        std::set<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            names.insert(entry.path().filename());
        EXPECT_EQ(names.count("a.json"), 1u);
        EXPECT_EQ(names.size(), kind == Hostile::linkToOutsideFile ? 2u : 1u) << "no temporary file left";
    }
}

TEST(PosixFile, WritingInPlaceAndLockingRefuseLinksFIFOsAndDevices)
{
    for (const Hostile kind : {Hostile::fifo, Hostile::linkToDevZero, Hostile::linkToOutsideFile}) {
        SCOPED_TRACE(test::nameOf(kind));
        test::TempFolder folder;
        const fs::path path = folder / "a.json";
        test::placeHostile(kind, path, folder / "outside");
        std::error_code written;
        std::error_code locked;
        int lockFd = -2;
        EXPECT_TRUE(test::returnsWithin(
            std::chrono::seconds(2),
            [&] {
                written = PosixFile::writeSynced(path, "mine", false);
                lockFd = PosixFile::openLockFile(path, locked).get();
            },
            path));
        EXPECT_TRUE(written);
        EXPECT_TRUE(locked);
        EXPECT_LT(lockFd, 0);
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "what stood there stays";
        if (kind == Hostile::linkToOutsideFile) {
            EXPECT_EQ(test::textOf(folder / "outside"), test::kOutsideText);
        }
    }
}

TEST(PosixFile, ALockFileIsCreatedPrivateOrOpenedWhenRegular)
{
    test::TempFolder folder;
    ScopedUmask umask(0);
    std::error_code error;
    const FileDescriptor created = PosixFile::openLockFile(folder / ".lock", error);
    EXPECT_GE(created.get(), 0) << error.message();
    EXPECT_EQ(modeOf((folder / ".lock").c_str()), 0600);
    const FileDescriptor opened = PosixFile::openLockFile(folder / ".lock", error);
    EXPECT_GE(opened.get(), 0) << error.message();
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(PosixFileReplace, AFailedStepIsNamedAndLeavesThePathAsItWasOrReplaced)
{
    const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
    struct Case {
        const char* failing;
        PosixFile::ReplaceStep step;
        const char* left; // what stands at the path afterwards
    };
    for (const Case& c : {Case{"write", PosixFile::ReplaceStep::write, "old"},
                          Case{"rename", PosixFile::ReplaceStep::rename, "old"},
                          Case{"sync", PosixFile::ReplaceStep::sync, "new"}}) {
        SCOPED_TRACE(c.failing);
        test::TempFolder folder;
        const fs::path path = folder / "a.json";
        ASSERT_FALSE(PosixFile::replaceFile(path, "old"));
        PosixFile::ReplaceSteps steps = PosixFile::liveSteps();
        fs::path pattern;
        const auto write = steps.writeTemporary;
        steps.writeTemporary = [&](const fs::path& p, std::string_view bytes) {
            pattern = p;
            return std::string_view(c.failing) == "write" ? PosixFile::WrittenTemporary{{}, full} : write(p, bytes);
        };
        const auto rename = steps.rename;
        steps.rename = [&](const fs::path& from, const fs::path& to) {
            return std::string_view(c.failing) == "rename" ? full : rename(from, to);
        };
        steps.syncDirectory = [&](const fs::path&) {
            return std::string_view(c.failing) == "sync" ? full : std::error_code();
        };
        const PosixFile::Replacement replaced = PosixFile::replaceFile(path, "new", steps);
        EXPECT_EQ(replaced.error, full);
        EXPECT_EQ(replaced.step, c.step);
        EXPECT_EQ(pattern, folder / "a.json.tmp");
        EXPECT_EQ(test::textOf(path), c.left);
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"a.json"})) << "no temporary file left";
    }
}

TEST(PosixFileReplace, ALinkIsReplacedInOneStepAndNothingIsLeftBeside)
{
    test::TempFolder folder;
    fs::create_directory(folder / "1.0");
    fs::create_directory(folder / "2.0");
    const fs::path link = folder / "current";
    ASSERT_FALSE(PosixFile::replaceLink(link, "1.0"));
    EXPECT_EQ(fs::read_symlink(link), "1.0");
    ASSERT_FALSE(PosixFile::replaceLink(link, "2.0"));
    EXPECT_EQ(fs::read_symlink(link), "2.0");
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"1.0", "2.0", "current"}));
    EXPECT_TRUE(PosixFile::replaceLink(folder / "missing" / "current", "2.0")) << "a missing folder fails";
}

} // namespace
} // namespace qelvane
