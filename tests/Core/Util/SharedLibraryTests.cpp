#include "Core/Util/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qelvane {
namespace {

TEST(SharedLibraryTests, MappedNamesAreWholeFileNamesOrTheirLongerVersions)
{
    const std::string maps = "7f00-7f01 r--p 00000000 08:01 12 /usr/lib/x86_64-linux-gnu/libcurl.so.4.8.0\n"
                             "7f01-7f02 r-xp 00001000 08:01 13 /usr/lib/x86_64-linux-gnu/libarchive.so.13\n"
                             "7f02-7f03 rw-p 00000000 00:00 0 \n"
                             "7f03-7f04 rw-p 00000000 00:00 0                          [heap]\n"
                             "7f04-7f05 r--p 00000000 08:01 14 /opt/libcurl.so.4/other.so\n";
    const struct {
        const char* soname;
        bool mapped;
    } cases[] = {
        {"libcurl.so.4", true}, // a longer version of the name
        {"libarchive.so.13", true}, // the name itself
        {"libarchive.so.1", false}, // a prefix that is not a version of it
        {"libcurl.so.4.8.0.1", false},
        {"libcrypto.so.3", false},
        {"heap", false}, // no path, no file
        {"other.so", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SharedLibrary::isMappedIn(maps, c.soname), c.mapped) << c.soname;
    EXPECT_FALSE(SharedLibrary::isMappedIn("", "libcurl.so.4"));
}

TEST(SharedLibraryTests, OpensOnceAndTellsWhyNot)
{
    std::string error;
    const SharedLibrary* libc = SharedLibrary::open("libc.so.6", &error);
    ASSERT_NE(libc, nullptr) << error;
    EXPECT_EQ(SharedLibrary::open("libc.so.6"), libc);
    using Length = std::size_t(const char*);
    Length* length = nullptr;
    ASSERT_TRUE(libc->bind(length, "strlen"));
    EXPECT_EQ(length("four"), 4u);
    EXPECT_FALSE(libc->bind(length, "no_such_function_anywhere"));
    EXPECT_EQ(length, nullptr);
    EXPECT_TRUE(SharedLibrary::isMapped("libc.so.6"));

    EXPECT_EQ(SharedLibrary::open("libqelvane-not-installed.so.1", &error), nullptr);
    EXPECT_NE(error.find("libqelvane-not-installed.so.1"), std::string::npos) << error;
    EXPECT_FALSE(SharedLibrary::isMapped("libqelvane-not-installed.so.1"));
}

} // namespace
} // namespace qelvane
