/*
 * Tests how rows for processes of other users are obtained: owners are found for a set of pids, a
 * ps command is built for those uids and run under a time limit, and its output is parsed into
 * rows with account names. Shell scripts take the place of ps so that arguments, environment,
 * failure and hanging can be observed, and one test runs the system's own. Both the blocking call
 * and the one with a completion report failure as an empty list of rows.
 */
#include "Metrics/Procs/ProcTree.h"

#include "Metrics/Readers/Processes/PrivilegedProcessReader.h"
#include "Metrics/Readers/Processes/PrivilegedProcesses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qelvane {
namespace {

// A file that can't be opened gives an empty string rather than an exception, so the comparison in
// the test is what fails.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An account lookup that knows uid 0 and counts how often it is asked.
struct CountingLookup {
    std::map<uint32_t, int> calls;
    // The returned function captures this and counts into calls, so the struct must outlive every
    // use of it.
    AccountNameLookup lookup()
    {
        return [this](uint32_t uid) -> std::optional<std::string> {
            ++calls[uid];
            return uid == 0 ? std::optional<std::string>("root") : std::nullopt;
        };
    }
};

// A stand-in for ps: a shell script in a throw-away folder.
class FakePs {
public:
    explicit FakePs(const std::string& body)
    {
        // The script has to be written before the chmod below can make it executable; without that
        // bit it could not be started.
        m_tree.write("ps", "#!/bin/sh\n" + body + "\n");
        ::chmod(path().c_str(), 0755);
    }
    std::string path() const { return (m_tree.root() / "ps").string(); }
    std::filesystem::path folder() const { return m_tree.root(); }

private:
    // Holds the script's folder, so keep the object alive for as long as its path may be run.
    test::CannedTree m_tree;
};

TEST(PrivilegedProcesses, ArgumentsListTheUidsInAscendingOrder)
{
    // The uids go in unsorted and must come out as one sorted list. The equals sign after each
    // column leaves its heading empty, so ps prints no header line for the parser to trip over.
    EXPECT_EQ(PrivilegedProcesses::arguments({501, 0, 89}),
              (std::vector<std::string>{"-U", "0,89,501", "-o", "pid=,ruid=,pcpu=,rss=,comm="}));
    const auto command = PrivilegedProcesses::command({7});
    EXPECT_EQ(command.executable, "/bin/ps");
    EXPECT_EQ(command.environment, (std::vector<std::string>{"LC_ALL=C"}));
    EXPECT_EQ(command.timeout, std::chrono::seconds(5));
}

TEST(PrivilegedProcesses, ParsesPsOutput)
{
    CountingLookup accounts;
    const auto rows = PrivilegedProcesses::parse(
        readFile(std::filesystem::path(QELVANE_TEST_DATA_DIR) / "procs/ps-output.txt"), accounts.lookup());
    struct Expected {
        int32_t pid;
        std::string name;
        double cpu;
        uint64_t memory;
        std::string user;
        std::optional<std::string> path;
    };
    // Resident sizes arrive in KiB and are kept in bytes, so 10240 becomes 10240 * 1024. The
    // command is the last column, which lets a path contain blanks, and the name is its last
    // component. A path ending in a slash has no such component and falls back to the pid, a
    // command that is no path leaves the path empty, and a uid without an account is shown as its
    // number.
    const Expected table[] = {
        {312, "logd", 0.3, 10240ULL * 1024, "root", "/usr/libexec/logd"},
        {401, "agent daemon", 12.3, 8 * 1024, "root", "/Library/Application Support/Vendor/agent daemon"},
        {2, "(kernel)", 0.0, 0, "root", std::nullopt},
        // Skipped: four fields, pid 0, a CPU column that is no number.
        {501, "one", 0.0, 100 * 1024, "uid 4242", "/usr/bin/one"},
        {502, "two", 0.5, 4 * 1024, "uid 4242", "/usr/bin/two"},
        // Skipped: a resident size with letters in it.
        {505, "pid 505", 0.0, 12 * 1024, "uid 70", "/srv/dir/"},
    };
    ASSERT_EQ(rows.size(), std::size(table));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Expected& e = table[i];
        EXPECT_EQ(rows[i].pid, e.pid);
        EXPECT_EQ(rows[i].name, e.name) << e.pid;
        EXPECT_DOUBLE_EQ(rows[i].cpuPercent, e.cpu) << e.pid;
        EXPECT_EQ(rows[i].memoryBytes, e.memory) << e.pid;
        EXPECT_EQ(rows[i].user, e.user) << e.pid;
        EXPECT_EQ(rows[i].executablePath, e.path) << e.pid;
        EXPECT_TRUE(rows[i].isPrivileged);
        EXPECT_FALSE(rows[i].canQuit);
        EXPECT_EQ(rows[i].threads, std::nullopt);
        EXPECT_EQ(rows[i].bundlePath, std::nullopt);
    }
    // Two rows belong to this uid, and its lookup finds no name, so failed lookups must be
    // remembered as well.
    EXPECT_EQ(accounts.calls[4242], 1) << "one lookup per uid and call";
    EXPECT_EQ(accounts.calls[0], 1);
}

TEST(PrivilegedProcesses, RunsPsWithOnlyTheCLocale)
{
    // The script records its arguments and environment beside itself, which works because it is
    // started by its full path. The last printf emits the octal byte 351, which is not valid UTF-8
    // on its own.
    const FakePs ps("echo \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                    "/usr/bin/env > \"$(dirname \"$0\")/environment\"\n"
                    "echo '  312     0  0.3 10240 /usr/libexec/logd'\n"
                    "printf '  313 0 0.0 1 /usr/bin/caf\\351\\n'");
    CountingLookup accounts;
    const auto rows = PrivilegedProcesses::readSync({501, 0}, accounts.lookup(), {ps.path(), std::chrono::seconds(5)});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "logd");
    EXPECT_EQ(rows[1].name, "caf\uFFFD") << "invalid UTF-8 is replaced, not dropped";
    EXPECT_EQ(readFile(ps.folder() / "arguments"), "-U 0,501 -o pid=,ruid=,pcpu=,rss=,comm=\n");
    const std::string environment = readFile(ps.folder() / "environment");
    EXPECT_NE(environment.find("LC_ALL=C\n"), std::string::npos);
    EXPECT_EQ(environment.find("HOME="), std::string::npos) << environment;
    EXPECT_EQ(environment.find("PATH=/"), std::string::npos) << environment;
}

TEST(PrivilegedProcesses, NoRowsWithoutUidsOrWhenPsFails)
{
    CountingLookup accounts;
    // The script would print a perfectly good row, so the missing marker file, not just the empty
    // result, proves that it never ran.
    const FakePs marker("touch \"$(dirname \"$0\")/started\"\necho '  1 0 0.0 1 /sbin/init'");
    EXPECT_TRUE(PrivilegedProcesses::readSync({}, accounts.lookup(), {marker.path()}).empty());
    EXPECT_FALSE(std::filesystem::exists(marker.folder() / "started")) << "no process for no uids";

    // A valid row is printed before the exit with 3: output of a failed run must be dropped, not
    // used in part.
    const FakePs failing("echo '  1 0 0.0 1 /sbin/init'\nexit 3");
    EXPECT_TRUE(PrivilegedProcesses::readSync({0}, accounts.lookup(), {failing.path()}).empty());
    EXPECT_TRUE(PrivilegedProcesses::readSync({0}, accounts.lookup(), {"/nonexistent/ps"}).empty());
}

TEST(PrivilegedProcesses, AHungPsIsKilledAndReaped)
{
    // With exec the sleep takes over the shell's own pid, so killing that one process ends it all.
    // The row printed beforehand must not be returned after the timeout.
    const FakePs hung("echo '  1 0 0.0 1 /sbin/init'\nexec /bin/sleep 60");
    CountingLookup accounts;
    EXPECT_TRUE(
        PrivilegedProcesses::readSync({0}, accounts.lookup(), {hung.path(), std::chrono::milliseconds(200)}).empty());
    // Nothing is left to reap: the child was killed and waited for.
    errno = 0;
    // This asks about any child of the test process, so it only holds if no earlier test left one
    // behind.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(PrivilegedProcesses, TheSystemPsUnderstandsTheCommand)
{
    if (::access("/bin/ps", X_OK) != 0)
        GTEST_SKIP() << "no /bin/ps here";
    CountingLookup accounts;
    // Our own uid is included so that the listing must contain this very process, a row whose pid
    // is known in advance.
    const auto rows = PrivilegedProcesses::readSync({0, static_cast<uint32_t>(::getuid())}, accounts.lookup());
    const auto self = std::find_if(rows.begin(), rows.end(),
                                   [](const ProcessRow& row) { return row.pid == ::getpid(); });
    ASSERT_NE(self, rows.end());
    EXPECT_GT(self->memoryBytes, 0u);
}

TEST(PrivilegedProcessReader, FindsTheOwnersOfUnreadableProcesses)
{
    test::ProcTree tree("desktop");
    tree.makeUnreadable("proc/1400/status"); // hidden: the folder's owner answers instead
    PrivilegedProcessReader::Setup setup;
    setup.proc = ProcFs(tree.root() / "proc");
    // A uid expected for none of the pids, so nothing is filtered out as our own in this first
    // part.
    setup.selfUID = 4000;
    PrivilegedProcessReader reader(setup);
    // The uid running the test appears because it owns the folder of the unreadable process. It
    // may equal one of the fixed uids, for example 0 when run as root, hence the sorting and
    // removal of duplicates.
    std::vector<uint32_t> expected = {0, 1000, 1001, static_cast<uint32_t>(::getuid())};
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(reader.realUIDs({1, 2200, 1500, 1400, 9999}), expected);

    setup.selfUID = 1000;
    PrivilegedProcessReader own(setup);
    EXPECT_EQ(own.realUIDs({1500}), std::vector<uint32_t>{}) << "our own uid is never asked for";
    EXPECT_TRUE(own.realUIDs({}).empty());
}

TEST(PrivilegedProcessReader, CompletesOnceWithTheRowsOrNone)
{
    const FakePs ps("echo '  312 0 0.3 10240 /usr/libexec/logd'");
    const FakePs hung("exec /bin/sleep 60");
    PrivilegedProcessReader::Setup setup;
    setup.options = {ps.path(), std::chrono::seconds(5)};
    PrivilegedProcessReader reader(setup);
    // A promise can be fulfilled only once, so a second completion would throw. Waiting on its
    // future also holds the test until the rows have arrived.
    std::promise<std::vector<ProcessRow>> done;
    reader.read({0}, [&](std::vector<ProcessRow> rows) { done.set_value(std::move(rows)); });
    const auto rows = done.get_future().get();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].pid, 312);

    setup.options = {hung.path(), std::chrono::milliseconds(200)};
    PrivilegedProcessReader hanging(setup);
    std::promise<std::vector<ProcessRow>> timedOut;
    // A timeout must still lead to a completion; otherwise the wait on the future below would
    // never end.
    hanging.read({0}, [&](std::vector<ProcessRow> rows) { timedOut.set_value(std::move(rows)); });
    EXPECT_TRUE(timedOut.get_future().get().empty()) << "the provider's running flag clears on this completion";
}

} // namespace
} // namespace qelvane
