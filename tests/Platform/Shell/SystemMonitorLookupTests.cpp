#include "Platform/Shell/SystemMonitorLookup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace qelvane {
namespace {

using namespace std::chrono_literals;

struct FakeSearch {
    std::string installed = "/usr/bin/gnome-system-monitor";
    int searches = 0;
    std::chrono::steady_clock::time_point now{};

    SystemMonitorLookup lookup()
    {
        return SystemMonitorLookup(
            [this] {
                ++searches;
                return installed;
            },
            [this] { return now; });
    }
};

TEST(SystemMonitorLookup, AsksAgainOnlyOnceTheLastSearchIsThirtySecondsOld)
{
    FakeSearch fake;
    SystemMonitorLookup lookup = fake.lookup();
    EXPECT_EQ(lookup.program(), "/usr/bin/gnome-system-monitor");
    EXPECT_EQ(fake.searches, 1);

    // Removed meanwhile: the footer keeps the button until the answer is old.
    fake.installed.clear();
    fake.now += 29s;
    EXPECT_EQ(lookup.program(), "/usr/bin/gnome-system-monitor");
    EXPECT_EQ(fake.searches, 1);
    fake.now += 1s;
    EXPECT_EQ(lookup.program(), "");
    EXPECT_EQ(fake.searches, 2);

    // Nothing found is remembered as well.
    fake.installed = "/usr/bin/lxtask";
    fake.now += 10s;
    EXPECT_EQ(lookup.program(), "");
    EXPECT_EQ(fake.searches, 2);
}

TEST(SystemMonitorLookup, ALaunchLooksAgainAndTheFooterThenSeesWhatItFound)
{
    FakeSearch fake;
    SystemMonitorLookup lookup = fake.lookup();
    EXPECT_EQ(lookup.program(), "/usr/bin/gnome-system-monitor");
    fake.installed.clear();
    fake.now += 5s;
    EXPECT_EQ(lookup.refreshed(), "") << "a program that has gone is not started";
    EXPECT_EQ(lookup.program(), "");
    EXPECT_EQ(fake.searches, 2);
}

TEST(SystemMonitorLookup, FindsTheFirstInstalledMonitorAlongThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath("xfce4-taskmanager");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const char* saved = std::getenv("PATH");
    const std::string before = saved ? saved : "";
    ::setenv("PATH", dir.path().toLocal8Bit().constData(), 1);
    EXPECT_EQ(SystemMonitorLookup::installed(), program.toStdString());
    ASSERT_TRUE(QFile::remove(program));
    EXPECT_EQ(SystemMonitorLookup::installed(), "");
    ::setenv("PATH", before.c_str(), 1);
}

} // namespace
} // namespace qelvane
