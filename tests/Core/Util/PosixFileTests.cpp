#include "Core/Util/PosixFile.h"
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

} // namespace
} // namespace qelvane
