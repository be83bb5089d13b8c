/*
 * Checks the path from the text of /proc to the finished process lists. The PidText tests parse
 * single strings; the ProcessReader tests run whole passes over a made-up proc tree with a clock
 * moved by hand, so times and percentages are exact. CPU use needs two passes: prime() or a first
 * sample sets the baseline, then a test rewrites stat files and advances the clock before sampling
 * again. The reader also remembers process identities between passes, so several tests change the
 * tree in between to see when they are renewed.
 */
#include "Metrics/Procs/ProcTree.h"

#include "Metrics/Readers/Processes/PidText.h"
#include "Metrics/Readers/Processes/ProcessReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace qelvane {
namespace process_reader_test {

using test::ProcTree;

// Stat files give resident memory in pages, and this turns it into bytes: 60000 pages are
// 245,760,000 bytes.
constexpr uint64_t kPage = 4096;

// The canned desktop: we are pid 3000 of user 1000 ("ada"), in the session led by pid 1400.
ProcessReader::Setup desktopSetup(const ProcTree& tree, const UptimeClock& clock)
{
    ProcessReader::Setup setup;
    setup.proc = ProcFs(tree.root() / "proc");
    // Keeps a pointer, not a copy, so the clock must outlive the reader. Tests declare it first,
    // and then advance it under the running reader.
    setup.clock = &clock;
    setup.self = {3000, 1000, 1400};
    // With 100 ticks a second, one tick of growth over one second is 1 % of a core.
    setup.ticksPerSecond = 100;
    setup.pageBytes = kPage;
    // Knows two accounts. Any other user id has no name, which is how the row for pid 2200 comes
    // to have an empty user while still belonging to somebody else.
    setup.accountName = [](uint32_t uid) -> std::optional<std::string> {
        static const std::map<uint32_t, std::string> names = {{0, "root"}, {1000, "ada"}};
        const auto found = names.find(uid);
        return found == names.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    return setup;
}

// Returns a pointer into the given vector, or nullptr if the pid is not listed. It is valid only
// while that vector lives and is not changed.
const ProcessRow* find(const std::vector<ProcessRow>& rows, int32_t pid)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const ProcessRow& row) { return row.pid == pid; });
    return found == rows.end() ? nullptr : &*found;
}

// Keeps the order of the rows, so comparing the result checks the ranking as well as the
// membership.
std::vector<int32_t> pids(const std::vector<ProcessRow>& rows)
{
    std::vector<int32_t> out;
    for (const ProcessRow& row : rows)
        out.push_back(row.pid);
    return out;
}

TEST(PidText, StatNamesWithSpacesAndParentheses)
{
    struct Case {
        std::string line;
        std::optional<std::string> name;
    };
    ProcTree::Stat s{
        .pid = 42, .name = "x", .userTicks = 7, .systemTicks = 3, .threads = 4, .startTicks = 99, .residentPages = 12};
    // Changes the shared s and leaves the new name in it; the other fields stay the same for each
    // line, which lets one set of expected numbers serve all the rows that parse.
    const auto lineWithName = [&](const std::string& name) {
        s.name = name;
        return ProcTree::statLine(s);
    };
    // No name means that parsing must fail. An empty name between the parentheses is different: it
    // is valid and gives an empty string.
    const Case cases[] = {
        {lineWithName("bash"), "bash"},
        {lineWithName("Web Content"), "Web Content"},
        {lineWithName("odd) S 1 2 3 (x"), "odd) S 1 2 3 (x"}, // fields are counted from the last ")"
        {lineWithName("(sd-pam)"), "(sd-pam)"},
        {lineWithName(""), ""},
        {"42 (cut) S 1 42 700 0 -1 0 100 0 0 0 7 3", std::nullopt}, // a read cut short
        {"42 no parentheses S 1", std::nullopt},
        {"", std::nullopt},
        {"0 (swapper) S 0 0 0 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 0 0 0 0", std::nullopt}, // pid 0 is not a process
    };
    for (const Case& c : cases) {
        const auto stat = PidText::parseStat(c.line);
        // Stops the test on a mismatch, since the lines below read both optionals.
        ASSERT_EQ(stat.has_value(), c.name.has_value()) << c.line;
        if (!stat)
            continue;
        EXPECT_EQ(stat->name, *c.name);
        EXPECT_EQ(stat->pid, 42);
        EXPECT_EQ(stat->userTicks, 7u);
        EXPECT_EQ(stat->systemTicks, 3u);
        EXPECT_EQ(stat->threads, 4);
        EXPECT_EQ(stat->startTicks, 99u);
        EXPECT_EQ(stat->residentPages, 12u);
        // The session is not set in s above, so 700 is the value the tree helper writes when none
        // is given.
        EXPECT_EQ(stat->session, 700);
    }
    // Without a final line feed.
    std::string line = lineWithName("a b");
    // Takes off the line feed that ends the line; without one there, this would cut the last field
    // instead.
    line.pop_back();
    EXPECT_TRUE(PidText::parseStat(line));
}

TEST(PidText, OwnerMemoryAndFirstArgument)
{
    // Of the numbers after "Uid:", the first is the real id and the second the effective one. They
    // differ here, so swapping them would show. A line with just one number gives no owner.
    EXPECT_EQ(PidText::parseOwner("Name:\tx\nUid:\t1000\t0\t0\t0\nGid:\t1\t1\t1\t1\n"), (PidText::Owner{1000, 0}));
    EXPECT_EQ(PidText::parseOwner("Name:\tx\nUid:\t1000\n"), std::nullopt);
    EXPECT_EQ(PidText::parseOwner("Name:\tx\n"), std::nullopt);
    // The lengths are passed because the arguments are separated by zero bytes, where a plain C
    // string would end. The leading dash, which marks a login shell, is dropped from the name.
    EXPECT_EQ(PidText::firstArgumentName(std::string("-bash\0", 6)), "bash");
    EXPECT_EQ(PidText::firstArgumentName(std::string("/opt/a b/tool\0--x\0", 18)), "tool");
    EXPECT_EQ(PidText::firstArgumentName(""), std::nullopt);
    // An empty first argument gives no name; the second argument is not taken in its place.
    EXPECT_EQ(PidText::firstArgumentName(std::string("\0x\0", 3)), std::nullopt);
}

TEST(ProcessReader, LooksLikeVersion)
{
    // A version here starts with a digit and has at least one dot, with nothing but digits and
    // dots in it. So "3." counts, while a plain "2" could be a program's real name and does not.
    for (const char* yes : {"2.1.0", "1.2", "3."})
        EXPECT_TRUE(ProcessReader::looksLikeVersion(yes)) << yes;
    for (const char* no : {"2", "", "beta2.1", ".2.1", "2.1-rc1", "2,1"})
        EXPECT_FALSE(ProcessReader::looksLikeVersion(no)) << no;
}

TEST(ProcessReader, FirstPassNamesOwnersMemoryAndQuitTable)
{
    ProcTree tree("desktop");
    ManualUptimeClock clock;
    ProcessReader reader(desktopSetup(tree, clock));
    // No pass has run yet, so there is no time to report and no baseline for CPU use.
    EXPECT_EQ(reader.lastTimeNs(), std::nullopt);
    // The arguments are the length of the top lists, whether the full list is wanted, and rows
    // supplied from outside for processes the reader can't read itself.
    const auto sample = reader.sample(15, true, {});
    ASSERT_TRUE(sample.metrics.all);
    const auto& all = *sample.metrics.all;
    EXPECT_EQ(sample.processCount, 13);
    EXPECT_EQ(sample.metrics.totalCount, 13);
    EXPECT_EQ(sample.threadCount, 345) << "from /proc/loadavg";
    EXPECT_TRUE(reader.unreadablePIDs().empty());
    for (const ProcessRow& row : all)
        EXPECT_EQ(row.cpuPercent, 0.0) << "no baseline yet: " << row.pid;

    struct Expected {
        int32_t pid;
        std::string name;
        std::optional<std::string> user;
        bool canQuit;
    };
    // The names come from different sources: usually the executable's file name, the command name
    // from stat when there is no executable to read, and the first argument when the executable's
    // name is only a version or the command name was cut.
    const Expected table[] = {
        {1, "systemd", "root", false}, // init, and root's
        {2, "kthreadd", "root", false}, // kernel thread
        {57, "kworker/0:1-events", "root", false}, // kernel thread
        {812, "Xorg", "ada", false}, // display server
        {900, "gnome-shell", "ada", false}, // desktop shell
        {1400, "bash", "ada", false}, // leader of our session
        {1500, "firefox-esr", "ada", true}, // named after its executable, not "Web Content"
        {1600, "odd) name (x", "ada", false}, // no readable executable
        {2000, "defunct-child", "ada", false}, // zombie
        {2100, "realtool", "ada", true}, // "2.1.0" is a version: the first argument names it
        {2200, "postgres", std::nullopt, false}, // another user, without an account name
        {2300, "gnome-session-binary", "ada", false}, // 15-byte command name completed from its argument
        {3000, "qelvane", "ada", false}, // ourselves
    };
    for (const Expected& e : table) {
        const ProcessRow* row = find(all, e.pid);
        ASSERT_TRUE(row) << e.pid;
        EXPECT_EQ(row->name, e.name) << e.pid;
        EXPECT_EQ(row->user, e.user) << e.pid;
        EXPECT_EQ(row->canQuit, e.canQuit) << e.pid;
        // The flag marks rows handed in from outside, and none were given to this pass.
        EXPECT_FALSE(row->isPrivileged);
        EXPECT_EQ(row->bundlePath, std::nullopt);
    }
    EXPECT_EQ(find(all, 1500)->executablePath, "/usr/lib/firefox-esr/firefox-esr");
    EXPECT_EQ(find(all, 1500)->memoryBytes, 60000u * kPage);
    EXPECT_EQ(find(all, 1500)->threads, 30);
    // Kernel threads and zombies have no resident memory, so they report zero and are still
    // listed.
    EXPECT_EQ(find(all, 57)->memoryBytes, 0u);
    EXPECT_EQ(find(all, 2000)->memoryBytes, 0u);
    // Memory order with no CPU figures: the full list falls back to the larger process first.
    EXPECT_EQ(all.front().pid, 900);
    EXPECT_EQ(pids(sample.metrics.topMemory).front(), 900);
}

// Each row carries why it is locked and the command line it was started with.
TEST(ProcessReader, RowsTellWhyTheyAreLockedAndTheirCommandLines)
{
    ProcTree tree("desktop");
    ManualUptimeClock clock;
    ProcessReader reader(desktopSetup(tree, clock));
    const auto sample = reader.sample(15, true, {});
    ASSERT_TRUE(sample.metrics.all);
    const auto& all = *sample.metrics.all;
    struct Expected {
        int32_t pid;
        ProcessLock lock;
        std::optional<std::string> commandLine;
    };
    // The command line keeps the dash of "-bash", which is dropped when the first argument is used
    // as a name. Pid 812 runs as ada, so its lock is session; root's own Xorg would be system.
    const Expected table[] = {
        {1, ProcessLock::system, "/sbin/init splash"},
        {2, ProcessLock::system, std::nullopt}, // a kernel thread has none
        {812, ProcessLock::session, "/usr/lib/xorg/Xorg vt2"},
        {1400, ProcessLock::session, "-bash"},
        {1500, ProcessLock::none, "/usr/lib/firefox-esr/firefox-esr -contentproc"},
        {2000, ProcessLock::ended, std::nullopt},
        {2100, ProcessLock::none, "/opt/tool/bin/realtool --flag"},
        {2200, ProcessLock::otherUser, "/usr/lib/postgresql/15/bin/postgres"},
        {3000, ProcessLock::self, "/usr/bin/qelvane"},
    };
    for (const Expected& e : table) {
        const ProcessRow* row = find(all, e.pid);
        ASSERT_TRUE(row) << e.pid;
        EXPECT_EQ(row->lock, e.lock) << e.pid;
        EXPECT_EQ(row->commandLine, e.commandLine) << e.pid;
    }
}

TEST(PidText, CommandLineJoinsTheArgumentsAndStaysShort)
{
    // The literal is written in two parts because "\0600" would be read as the octal escape "\060"
    // followed by "0". The ten bytes are "sleep", a zero, "600" and a zero; the last zero must not
    // leave a trailing space.
    EXPECT_EQ(PidText::commandLine(std::string("sleep\0" "600\0", 10)), "sleep 600");
    EXPECT_EQ(PidText::commandLine(std::string("a\nb\0", 4)), "a b") << "one line";
    EXPECT_EQ(PidText::commandLine(""), std::nullopt);
    // Arguments that are all empty count as no command line, not as a blank one.
    EXPECT_EQ(PidText::commandLine(std::string("\0\0", 2)), std::nullopt);
    const std::string longArgument = "x" + std::string(300, 'y');
    const auto cut = PidText::commandLine(longArgument);
    ASSERT_TRUE(cut);
    // The argument is 301 bytes long. The first 200 are kept and the ellipsis is added on top,
    // which is three more bytes in UTF-8, so 203 in all.
    EXPECT_EQ(cut->size(), 200u + std::string("\u2026").size());
    EXPECT_TRUE(cut->ends_with("\u2026"));
    // Cut at a character's start: "é" is two bytes, the 200th byte would split one.
    const std::string accents = "a" + [] {
        std::string out;
        for (int i = 0; i < 150; ++i)
            out += "\u00e9";
        return out;
    }();
    const auto cutAccents = PidText::commandLine(accents);
    ASSERT_TRUE(cutAccents);
    // The text is 1 + 150 × 2 = 301 bytes. After the "a" and 99 whole letters 199 bytes are used,
    // and the next letter would need bytes 200 and 201, so the cut falls before it.
    EXPECT_EQ(cutAccents->size(), 199u + std::string("\u2026").size()) << "the split \u00e9 is left out";
}

TEST(ProcessReader, ThreadCountFallsBackToTheSumOfTheProcesses)
{
    ProcTree tree("desktop");
    // Without this file there is no total for the whole system, and the reader adds up the thread
    // counts from the stat files instead.
    tree.remove("proc/loadavg");
    ManualUptimeClock clock;
    ProcessReader reader(desktopSetup(tree, clock));
    EXPECT_EQ(reader.sample(15, false, {}).threadCount, 77);
}

TEST(ProcessReader, NoProcFolderGivesNoProcesses)
{
    ProcTree tree("desktop");
    tree.remove("proc");
    ManualUptimeClock clock;
    ProcessReader reader(desktopSetup(tree, clock));
    const auto sample = reader.sample(15, true, {});
    EXPECT_EQ(sample.processCount, 0);
    EXPECT_EQ(sample.metrics.totalCount, 0);
    EXPECT_TRUE(sample.metrics.topCPU.empty());
    // The full list was asked for, so it is present but empty. A missing list would mean that it
    // was not requested.
    ASSERT_TRUE(sample.metrics.all);
    EXPECT_TRUE(sample.metrics.all->empty());
}

TEST(ProcessReader, CPUPercentFromTheGrowthOfCPUTime)
{
    ProcTree tree("desktop");
    ManualUptimeClock clock;
    ProcessReader reader(desktopSetup(tree, clock));
    // Takes the baseline pass without building a sample. Without it the next sample would have
    // nothing to compare with and report 0 %.
    reader.prime();
    ASSERT_TRUE(reader.lastTimeNs());
    clock.advance(1.0);
    // 0.5 s of CPU in 1 s; two cores fully busy.
    tree.writeStat({.pid = 1500,
                    .name = "Web Content",
                    .userTicks = 700 + 40,
                    .systemTicks = 100 + 10,
                    .threads = 30,
                    .startTicks = 1300,
                    .residentPages = 60000});
    // Grows by 150 + 50 = 200 ticks, which is 2 s of CPU in 1 s. The percentage is per core, so it
    // may go above 100.
    tree.writeStat({.pid = 900,
                    .name = "gnome-shell",
                    .userTicks = 9000 + 150,
                    .systemTicks = 2000 + 50,
                    .threads = 22,
                    .startTicks = 950,
                    .residentPages = 90000});
    const auto sample = reader.sample(2, false, {});
    // The second argument was false, so the full list is left out altogether.
    EXPECT_EQ(sample.metrics.all, std::nullopt);
    ASSERT_EQ(pids(sample.metrics.topCPU), (std::vector<int32_t>{900, 1500}));
    EXPECT_EQ(sample.metrics.topCPU[0].cpuPercent, 200.0);
    EXPECT_EQ(sample.metrics.topCPU[1].cpuPercent, 50.0);
    EXPECT_EQ(pids(sample.metrics.topMemory), (std::vector<int32_t>{900, 1500}));
}

TEST(ProcessReader, CPUPercentKeepsOneDecimal)
{
    struct Case {
        uint64_t ticks; // at 10,000 ticks a second, over 10 s
        double percent;
    };
    // Ten seconds at 10,000 ticks a second are 100,000 ticks, so the percentage is the tick count
    // divided by 1000. 12340 gives 12.34 and becomes 12.3, 12350 gives 12.35 and becomes 12.4, and
    // 50 gives 0.05 and becomes 0.1: halves go up.
    for (const Case c : {Case{12340, 12.3}, Case{12350, 12.4}, Case{12349, 12.3}, Case{49, 0.0}, Case{50, 0.1}}) {
        ProcTree tree("desktop");
        ManualUptimeClock clock;
        // The tick rate is changed before the reader is built from the setup, so the baseline and
        // the later pass count in the same unit.
        auto setup = desktopSetup(tree, clock);
        setup.ticksPerSecond = 10000;
        ProcessReader reader(setup);
        reader.prime();
        clock.advance(10.0);
        // Only the user ticks grow. The start time and system ticks stay as they were, or the
        // reader would take this for a new process or count extra time.
        tree.writeStat(
            {.pid = 1500, .name = "Web Content", .userTicks = 700 + c.ticks, .systemTicks = 100, .startTicks = 1300});
        const auto sample = reader.sample(1, false, {});
        ASSERT_EQ(sample.metrics.topCPU.size(), 1u);
        EXPECT_EQ(sample.metrics.topCPU[0].pid, 1500);
        EXPECT_DOUBLE_EQ(sample.metrics.topCPU[0].cpuPercent, c.percent) << c.ticks;
    }
}

TEST(ProcessReader, TopListsBreakTiesByMemoryThenListingOrder)
{
    ProcTree tree("desktop");
    ManualUptimeClock clock;
    ProcessReader reader(desktopSetup(tree, clock));
    reader.prime();
    clock.advance(1.0);
    // 812, 1400 and 2100 each use 10 %; 812 is the largest, 1400 and 2100 are equal in memory too.
    tree.writeStat({.pid = 812,
                    .name = "Xorg",
                    .userTicks = 3000 + 10,
                    .systemTicks = 1000,
                    .startTicks = 900,
                    .residentPages = 900});
    // The session is spelled out because bash leads its own session, which is also ours.
    tree.writeStat({.pid = 1400,
                    .name = "bash",
                    .session = 1400,
                    .userTicks = 10 + 10,
                    .systemTicks = 5,
                    .startTicks = 1200,
                    .residentPages = 50});
    tree.writeStat({.pid = 2100,
                    .name = "2.1.0",
                    .userTicks = 20 + 10,
                    .systemTicks = 20,
                    .startTicks = 1450,
                    .residentPages = 50});
    const auto sample = reader.sample(3, false, {});
    // Equal CPU use puts 812 first for its 900 pages against 50. For 1400 and 2100 nothing is left
    // to compare, so they keep the order in which they were listed.
    EXPECT_EQ(pids(sample.metrics.topCPU), (std::vector<int32_t>{812, 1400, 2100}));
    // A length of zero empties both top lists even though the full list is still built.
    const auto two = reader.sample(0, true, {});
    EXPECT_TRUE(two.metrics.topCPU.empty());
    EXPECT_TRUE(two.metrics.topMemory.empty());
}

TEST(ProcessReader, AReusedPidStartsAfresh)
{
    ProcTree tree("desktop");
    ManualUptimeClock clock;
    ProcessReader reader(desktopSetup(tree, clock));
    // This first pass makes the reader remember a name for pid 1500. The sample is a temporary, so
    // the row is read within the same statement.
    ASSERT_EQ(find(*reader.sample(15, true, {}).metrics.all, 1500)->name, "firefox-esr");
    clock.advance(1.0);
    // Pid 1500 now names another program that started after the last pass, with less CPU time.
    tree.writeStat(
        {.pid = 1500, .name = "vim", .userTicks = 3, .systemTicks = 1, .startTicks = 1700, .residentPages = 10});
    tree.remove("proc/1500/exe");
    tree.link("proc/1500/exe", "/usr/bin/vim.basic");
    const auto second = reader.sample(15, true, {});
    const ProcessRow* row = find(*second.metrics.all, 1500);
    ASSERT_TRUE(row);
    // The new name shows that the remembered identity was dropped along with the old CPU baseline.
    EXPECT_EQ(row->name, "vim.basic");
    // The new program has 4 ticks where the old one had 800, so there is no growth to turn into a
    // percentage.
    EXPECT_EQ(row->cpuPercent, 0.0);

    // The same start time but less CPU time than before: also a new process, whatever the start says.
    clock.advance(1.0);
    // The start time stays at 1700, so only the drop from 4 ticks to 1 gives the new process away.
    tree.writeStat(
        {.pid = 1500, .name = "vim", .userTicks = 1, .systemTicks = 0, .startTicks = 1700, .residentPages = 10});
    tree.remove("proc/1500/exe");
    tree.link("proc/1500/exe", "/usr/bin/nano");
    const auto third = reader.sample(15, true, {});
    EXPECT_EQ(find(*third.metrics.all, 1500)->name, "nano");
    EXPECT_EQ(find(*third.metrics.all, 1500)->cpuPercent, 0.0);
}

TEST(ProcessReader, ProcessesThatVanishMidRead)
{
    ProcTree tree("desktop");
    ManualUptimeClock clock;
    ProcessReader reader(desktopSetup(tree, clock));
    // Listed, but gone before its stat could be read.
    tree.mkdir("proc/4242");
    // Gone before its identity could be read: named from stat, owner unknown, not quittable.
    tree.remove("proc/2100/status");
    tree.remove("proc/2100/exe");
    tree.remove("proc/2100/cmdline");
    const auto sample = reader.sample(15, true, {});
    const auto& all = *sample.metrics.all;
    EXPECT_EQ(find(all, 4242), nullptr);
    // The folder without a stat file is not counted, while pid 2100, which still has its stat, is.
    EXPECT_EQ(sample.processCount, 13);
    EXPECT_TRUE(reader.unreadablePIDs().empty()) << "a vanished process is not an unreadable one";
    // A version is normally replaced by the name from the first argument, but the command line is
    // gone too, so the stat name is all that is left.
    EXPECT_EQ(find(all, 2100)->name, "2.1.0");
    EXPECT_EQ(find(all, 2100)->user, std::nullopt);
    EXPECT_FALSE(find(all, 2100)->canQuit);

    // Gone from one pass to the next.
    clock.advance(1.0);
    tree.remove("proc/1500");
    const auto next = reader.sample(15, true, {});
    EXPECT_EQ(find(*next.metrics.all, 1500), nullptr);
    // One fewer than before: the count comes from the current pass and not from what the reader
    // remembers.
    EXPECT_EQ(next.processCount, 12);
}

TEST(ProcessReader, OtherUsersRowsFillTheUnreadableProcesses)
{
    ProcTree tree("desktop");
    ManualUptimeClock clock;
    ProcessReader reader(desktopSetup(tree, clock));
    tree.makeUnreadable("proc/2200/stat"); // hidden from us, as under hidepid
    reader.prime();
    // Unreadable pids are kept from the last pass, prime() included, so a caller can learn whose
    // rows it has to supply before it takes the next sample.
    EXPECT_EQ(reader.unreadablePIDs(), (std::vector<int32_t>{2200}));
    clock.advance(1.0);
    // 30 ticks in one second make 30 %, the same figure as the supplied row for pid 2200, so the
    // two tie on CPU use.
    tree.writeStat({.pid = 1500, .name = "Web Content", .userTicks = 700 + 30, .systemTicks = 100, .startTicks = 1300});

    const auto privilegedRow = [](int32_t pid, double cpu, uint64_t memory) {
        ProcessRow row;
        row.pid = pid;
        row.name = "p" + std::to_string(pid);
        row.cpuPercent = cpu;
        row.memoryBytes = memory;
        row.isPrivileged = true;
        return row;
    };
    // Supplied rows are accepted only for pids that this pass found and could not read. The
    // dropped ones claim 99 %, so any that slipped through would head the CPU list.
    const std::vector<ProcessRow> privileged = {
        privilegedRow(2200, 30.0, 1), // kept: ties with 1500, and comes after it
        privilegedRow(1500, 99.0, 1), // readable by us this pass: dropped
        privilegedRow(7777, 99.0, 1), // no longer listed: dropped
        privilegedRow(3000, 99.0, 1), // ourselves: dropped
    };
    const auto sample = reader.sample(2, true, privileged);
    ASSERT_EQ(pids(sample.metrics.topCPU), (std::vector<int32_t>{1500, 2200}));
    EXPECT_TRUE(sample.metrics.topCPU[1].isPrivileged);
    EXPECT_EQ(find(*sample.metrics.all, 2200)->name, "p2200");
    // Counts over the full list, so a dropped row can't hide below the two places of the top
    // lists.
    EXPECT_EQ(std::count_if(sample.metrics.all->begin(), sample.metrics.all->end(),
                            [](const ProcessRow& r) { return r.isPrivileged; }),
              1);
    EXPECT_EQ(sample.metrics.topMemory.size(), 2u);
    EXPECT_EQ(sample.processCount, 13) << "the unreadable process still counts";
}

TEST(ProcessReader, SamplingIntoAUsedRecordGivesWhatAFreshOneWould)
{
    // Two readers of one machine: one fills the same record pass after pass, the other a new one.
    ProcTree tree("desktop");
    ManualUptimeClock clock;
    // Each reader keeps its own baselines and identities but shares the tree and the clock. Both
    // sample before the next change, so they see the same state and must give equal results.
    ProcessReader reused(desktopSetup(tree, clock));
    ProcessReader fresh(desktopSetup(tree, clock));
    tree.makeUnreadable("proc/2200/stat");
    // The long name and the filled optional fields are deliberate: if this row's storage is used
    // again for another process, anything left behind would show up in the comparison.
    ProcessRow other;
    other.pid = 2200;
    other.name = "a much longer name than any process here has";
    other.cpuPercent = 40.0;
    other.memoryBytes = 1;
    other.user = "postgres";
    other.executablePath = "/usr/lib/postgresql/bin/postgres";
    other.isPrivileged = true;

    struct Pass {
        int top;
        bool all;
        bool withOther;
        std::function<void()> change;
    };
    // The passes grow and shrink the lists, switch the full list on and off, and add or leave out
    // the supplied row, so each pass has something old to clear. The lambdas change the shared
    // tree and run before both readers sample.
    const Pass passes[] = {
        {3, true, true, [] {}},
        // Fewer, differently ordered rows, no other users' row and no full list.
        {5, false, false,
         [&] {
             tree.writeStat({.pid = 1500,
                             .name = "Web Content",
                             .userTicks = 900,
                             .systemTicks = 100,
                             .threads = 30,
                             .startTicks = 1300,
                             .residentPages = 60000});
         }},
        {15, true, true,
         [&] {
             // One process goes and another arrives, so rows shift to other places in the reused
             // lists.
             tree.remove("proc/900");
             tree.writeStat({.pid = 4000, .name = "make", .userTicks = 50, .startTicks = 1800, .residentPages = 7});
         }},
        {2, true, false,
         [&] {
             // Pid 1500 handed out again, to a program with a short name.
             tree.writeStat({.pid = 1500, .name = "vi", .userTicks = 1, .startTicks = 1900, .residentPages = 3});
             tree.remove("proc/1500/exe");
             tree.link("proc/1500/exe", "/bin/vi");
         }},
        {0, false, true, [] {}},
        {15, true, true, [] {}},
    };
    // Declared outside the loop on purpose: the same record, with whatever the last pass left in
    // it, goes into each sampleInto call.
    ProcessSource::Sample into;
    for (size_t i = 0; i < std::size(passes); ++i) {
        const Pass& pass = passes[i];
        pass.change();
        clock.advance(1.0);
        const std::vector<ProcessRow> privileged = pass.withOther ? std::vector<ProcessRow>{other}
                                                                  : std::vector<ProcessRow>{};
        reused.sampleInto(pass.top, pass.all, privileged, into);
        const auto expected = fresh.sample(pass.top, pass.all, privileged);
        EXPECT_EQ(into.metrics, expected.metrics) << "pass " << i;
        EXPECT_EQ(into.processCount, expected.processCount) << "pass " << i;
        EXPECT_EQ(into.threadCount, expected.threadCount) << "pass " << i;
    }
    // The pass before the last one did not ask for the full list, so this one had to bring it
    // back.
    ASSERT_TRUE(into.metrics.all);
    const ProcessRow* vi = find(*into.metrics.all, 1500);
    ASSERT_TRUE(vi);
    EXPECT_EQ(vi->name, "vi");
    EXPECT_EQ(vi->executablePath, "/bin/vi");
    EXPECT_TRUE(find(*into.metrics.all, 2200)->isPrivileged);
    // Pid 4000 was read from its own stat file, so it must not inherit the mark from a supplied
    // row that used the same storage earlier.
    EXPECT_FALSE(find(*into.metrics.all, 4000)->isPrivileged);
}

TEST(ProcessReader, IdentitiesAreDroppedAfterMoreThanTwelveSeconds)
{
    // The limit itself still counts as fresh: after exactly 12 s the remembered name is used,
    // after 12.5 s it is read again.
    for (const double gap : {12.0, 12.5}) {
        ProcTree tree("desktop");
        ManualUptimeClock clock;
        ProcessReader reader(desktopSetup(tree, clock));
        reader.sample(15, true, {});
        // The link changes under a live process (the program was updated in place).
        tree.remove("proc/1500/exe");
        // The pid, start time and CPU time stay the same, so the checks for a reused pid don't
        // fire and only the time since the last pass can renew the name.
        tree.link("proc/1500/exe", "/usr/lib/firefox/firefox");
        clock.advance(gap);
        const auto sample = reader.sample(15, true, {});
        EXPECT_EQ(find(*sample.metrics.all, 1500)->name, gap > 12.0 ? "firefox" : "firefox-esr") << gap;
    }
}

} // namespace process_reader_test
} // namespace qelvane
