#include "Platform/Linux/FileReveal.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(FileRevealTest, FileURIsArePercentEncoded)
{
    EXPECT_EQ(FileReveal::fileURI("/home/ana/.local/share/Qelvane/shop.corrupt-20261017.json"),
              "file:///home/ana/.local/share/Qelvane/shop.corrupt-20261017.json");
    EXPECT_EQ(FileReveal::fileURI("/tmp/a b/100%#?.json"), "file:///tmp/a%20b/100%25%23%3F.json");
    EXPECT_EQ(FileReveal::fileURI("/tmp/caf\xC3\xA9/x"), "file:///tmp/caf%C3%A9/x");
    EXPECT_EQ(FileReveal::fileURI("/tmp/a/../b/./c"), "file:///tmp/b/c");
}

TEST(FileRevealTest, TheFolderIsOneArgumentNeverShellText)
{
    const std::vector<std::string> command = FileReveal::folderCommand("/tmp/it's; rm -rf $HOME/shop.json");
    ASSERT_EQ(command.size(), 2u);
    EXPECT_EQ(command[0], "xdg-open");
    EXPECT_EQ(command[1], "/tmp/it's; rm -rf $HOME");
}

TEST(FileRevealTest, SpawnReportsAProgramThatCannotStart)
{
    EXPECT_FALSE(FileReveal::spawn({}));
    EXPECT_FALSE(FileReveal::spawn({"/nonexistent/qelvane-no-such-program"}));
    EXPECT_TRUE(FileReveal::spawn({"true"}));
}

TEST(FileRevealTest, WithoutABusTheFolderOpens)
{
    std::vector<std::string> opened;
    FileReveal::reveal("/tmp/x/shop.json", QDBusConnection("qelvane-no-such-connection"),
                       [&](const std::vector<std::string>& argv) { opened = argv; });
    EXPECT_EQ(opened, (std::vector<std::string>{"xdg-open", "/tmp/x"}));
}

} // namespace
} // namespace qelvane
