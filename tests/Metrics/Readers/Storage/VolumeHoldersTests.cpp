#include "Metrics/Readers/Storage/VolumeHolders.h"

#include "Metrics/Readers/CannedTree.h"

#include <gtest/gtest.h>

using namespace qelvane;
using qelvane::test::CannedTree;

namespace volume_holders_test {

// A canned /proc: our own process (7) inside the volume, a shell (12) with its working folder there,
// an editor (31) with a file open there, a viewer (40) mapping a library from it, and a bystander (2).
struct Machine {
    CannedTree tree;
    Machine()
    {
        for (const char* pid : {"2", "7", "12", "31", "40"}) {
            tree.link(std::string("proc/") + pid + "/cwd", "/home/user");
            tree.link(std::string("proc/") + pid + "/root", "/");
            tree.mkdir(std::string("proc/") + pid + "/fd");
            tree.write(std::string("proc/") + pid + "/maps", "55d0-55d1 r-xp 00000000 08:01 131 /usr/bin/prog\n");
        }
        tree.link("proc/2/fd/0", "/dev/null");
        tree.link("proc/2/fd/3", "/media/user/BackupOld/notes.txt");
        tree.link("proc/7/fd/4", "/media/user/Backup/mine.txt");
        tree.remove("proc/12/cwd");
        tree.link("proc/12/cwd", "/media/user/Backup/photos");
        tree.write("proc/12/comm", "bash\n");
        tree.link("proc/12/exe", "/usr/bin/bash");
        tree.link("proc/31/fd/9", "/media/user/Backup/report.odt (deleted)");
        tree.write("proc/31/comm", "soffice.bin\n");
        tree.write("proc/40/maps",
                   "55d0-55d1 r-xp 00000000 08:01 131 /usr/bin/viewer\n"
                   "7f00-7f01 r--p 00000000 08:11 99 /media/user/Backup/lib/libthing.so\n");
        tree.write("proc/40/comm", "viewer\n");
        tree.write("proc/self", "");
    }
    ProcFs proc() const { return tree.trees().proc; }
};

} // namespace volume_holders_test

using volume_holders_test::Machine;

TEST(VolumeHolders, PathsUnderAMountPoint)
{
    struct Case {
        const char* path;
        const char* mount;
        bool under;
    };
    for (const Case& c : {Case{"/media/a", "/media/a", true}, Case{"/media/a/b", "/media/a", true},
                          Case{"/media/ab", "/media/a", false}, Case{"/media/a/b", "/media/a/", true},
                          Case{"/media", "/media/a", false}, Case{"/x", "/", true}, Case{"", "/media/a", false},
                          Case{"/media/a", "", false}})
        EXPECT_EQ(VolumeHolders::isUnder(c.path, c.mount), c.under) << c.path << " in " << c.mount;
}

TEST(VolumeHolders, TheFirstHolderOtherThanUsIsNamed)
{
    Machine m;
    const ProcFs proc = m.proc();
    // Our own open file does not count; the shell's working folder does.
    EXPECT_EQ(VolumeHolders::firstHolder(proc, "/media/user/Backup", 7), 12);
    EXPECT_EQ(VolumeHolders::processName(proc, 12), "bash");
    // Without the shell: a deleted file still open, then a mapped library.
    m.tree.remove("proc/12");
    EXPECT_EQ(VolumeHolders::firstHolder(proc, "/media/user/Backup", 7), 31);
    EXPECT_EQ(VolumeHolders::processName(proc, 31), "soffice.bin");
    m.tree.remove("proc/31");
    EXPECT_EQ(VolumeHolders::firstHolder(proc, "/media/user/Backup", 7), 40);
    m.tree.remove("proc/40");
    EXPECT_EQ(VolumeHolders::firstHolder(proc, "/media/user/Backup", 7), std::nullopt);
    // Ourselves alone hold it: nobody to name.
    EXPECT_EQ(VolumeHolders::firstHolder(proc, "/media/user/Backup", 99), 7);
    EXPECT_EQ(VolumeHolders::processName(proc, 404), std::nullopt);
}

TEST(VolumeHolders, ProcessesAreVisitedInNumericOrder)
{
    Machine m;
    m.tree.mkdir("proc/100/fd");
    m.tree.link("proc/100/fd/1", "/media/user/Backup/a");
    m.tree.write("proc/100/comm", "late\n");
    m.tree.remove("proc/12");
    m.tree.remove("proc/31");
    m.tree.remove("proc/40");
    // "100" sorts before "7" by bytes, but 7 is us; by number 100 is the only holder left.
    EXPECT_EQ(VolumeHolders::firstHolder(m.proc(), "/media/user/Backup", 7), 100);
    EXPECT_EQ(VolumeHolders::firstHolder(m.proc(), "/media/user/Backup", 100), 7);
}
