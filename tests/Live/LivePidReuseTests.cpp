// A quit confirmation left open while its process ends and a newer process takes over its pid: the app runs
// in a pid namespace of its own, where a shell (the namespace's first process) starts and ends "sleep"
// processes on the test's word and steers the next pid through ns_last_pid.

#include "LiveWalk.h"

#include <X11/keysym.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace qelvane::live {

namespace {

// Commands come over a FIFO, one per line; answers are appended to a file, one per line. A killed child
// stays a zombie until the shell waits for it, so "alive" reads the process's state.
constexpr const char* kNamespaceShell = R"sh(
fifo=$1; out=$2; shift 2
# Another name the search for "sleep" also finds.
cp /bin/sleep "${fifo%/*}/sleepy"
"$@" &
echo "app $!" >> "$out"
exec 3<>"$fifo"
echo ready >> "$out"
while read -r cmd arg <&3; do
  case $cmd in
    spawn) if [ "$arg" = sleepy ]; then "${fifo%/*}/sleepy" 600 & else sleep 600 & fi; echo "spawned $!" >> "$out" ;;
    kill) kill -9 "$arg" 2>/dev/null; wait "$arg" 2>/dev/null; echo "killed $arg" >> "$out" ;;
    next) if echo "$arg" > /proc/sys/kernel/ns_last_pid; then echo "next $arg" >> "$out"; else echo "next failed" >> "$out"; fi ;;
    alive) st=$(sed -n 's/.*) \([A-Za-z]\).*/\1/p' "/proc/$arg/stat" 2>/dev/null)
           if [ -n "$st" ] && [ "$st" != Z ]; then echo "alive $arg yes" >> "$out"; else echo "alive $arg no" >> "$out"; fi ;;
  esac
done
)sh";

class PidNamespace {
public:
    explicit PidNamespace(const std::filesystem::path& folder) : m_fifo(folder / "commands"), m_out(folder / "answers")
    {
        std::filesystem::remove(m_fifo);
        std::filesystem::remove(m_out);
        std::ofstream(m_out).flush();
        m_made = ::mkfifo(m_fifo.c_str(), 0600) == 0;
    }
    ~PidNamespace()
    {
        if (m_writer >= 0)
            ::close(m_writer);
    }

    // The command line that runs the program in a new pid namespace under the shell; root needs no user
    // namespace (and cannot make one inside a chroot).
    std::vector<std::string> launcher() const
    {
        std::vector<std::string> argv{"/usr/bin/unshare"};
        if (::geteuid() != 0) {
            argv.push_back("--user");
            argv.push_back("--map-root-user");
        }
        for (const char* word : {"--pid", "--fork", "--mount-proc", "/bin/sh", "-c"})
            argv.push_back(word);
        argv.push_back(kNamespaceShell);
        argv.push_back("sh");
        argv.push_back(m_fifo.string());
        argv.push_back(m_out.string());
        return argv;
    }
    static std::string unavailable()
    {
        if (::access("/usr/bin/unshare", X_OK) != 0)
            return "no /usr/bin/unshare";
        return {};
    }
    bool made() const { return m_made; }
    // The app's pid inside the namespace, which its windows carry.
    pid_t appPid() const
    {
        const std::string text = answers();
        const auto at = text.find("app ");
        return at == std::string::npos ? 0 : static_cast<pid_t>(std::atoi(text.c_str() + at + 4));
    }
    // Whether the shell runs in its namespace and takes commands.
    bool ready()
    {
        if (!waitUntil([&] { return answers().find("ready") != std::string::npos; }, 10s))
            return false;
        m_writer = ::open(m_fifo.c_str(), O_WRONLY | O_CLOEXEC);
        return m_writer >= 0;
    }

    // Sends `command` and waits for the answer that begins with `answerPrefix`; returns the rest of its line.
    std::optional<std::string> ask(const std::string& command, const std::string& answerPrefix)
    {
        const size_t from = answers().size();
        const std::string line = command + "\n";
        if (m_writer < 0 || ::write(m_writer, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return std::nullopt;
        std::optional<std::string> found;
        waitUntil(
            [&] {
                const std::string text = answers().substr(std::min(from, answers().size()));
                const auto at = text.find(answerPrefix);
                const auto end = at == std::string::npos ? at : text.find('\n', at);
                if (end == std::string::npos)
                    return false;
                found = text.substr(at + answerPrefix.size(), end - at - answerPrefix.size());
                return true;
            },
            5s);
        return found;
    }
    // Starts a "sleep", or the same program named "sleepy".
    std::optional<int> spawn(const std::string& name = "sleep")
    {
        const auto pid = ask("spawn " + name, "spawned ");
        return pid ? std::optional<int>(std::stoi(*pid)) : std::nullopt;
    }
    bool alive(int pid) { return ask("alive " + std::to_string(pid), "alive " + std::to_string(pid) + " ") == "yes"; }
    // Ends `pid` and starts `name` on the same pid; false when the pid could not be had again (a thread of
    // the app took it first, say) after a few tries.
    bool replace(int pid, const std::string& name)
    {
        ask("kill " + std::to_string(pid), "killed ");
        for (int attempt = 0; attempt < 8; ++attempt) {
            if (ask("next " + std::to_string(pid - 1), "next ") != std::to_string(pid - 1))
                return false;
            const auto newcomer = spawn(name);
            if (newcomer == pid)
                return true;
            if (newcomer)
                ask("kill " + std::to_string(*newcomer), "killed ");
        }
        return false;
    }

private:
    std::string answers() const { return fileText(m_out); }

    std::filesystem::path m_fifo, m_out;
    bool m_made = false;
    int m_writer = -1;
};

} // namespace

class LivePidReuse : public LiveWalk {
protected:
    enum class Answer { forceQuitByPointer, quitByReturn };

    // Opens the confirmation on a "sleep" by pointer, hands its pid to a "sleepy" (which the search finds too),
    // lets the list refresh, then answers the confirmation where it stood; true when the newcomer lives.
    void confirmThenReuse(Answer answer)
    {
        if (const std::string reason = PidNamespace::unavailable(); !reason.empty())
            GTEST_SKIP() << reason;
        PidNamespace space(results());
        ASSERT_TRUE(space.made());
        startApp({{"QELVANE_QA_PROCESS_QUERY", "sleep"}}, true, space.launcher());
        if (!space.ready()) {
            const std::string log = app().log();
            if (log.find("unshare:") != std::string::npos)
                GTEST_SKIP() << "no pid namespace here: " << log.substr(log.find("unshare:"), 160);
            FAIL() << "the namespace's shell did not start: " << log;
        }
        m_windowPid = space.appPid();
        const auto first = space.spawn("sleep");
        ASSERT_TRUE(first);
        ASSERT_TRUE(app().waitForLog("model started", 20s)) << app().log();
        ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray"));
        ASSERT_TRUE(check(clickTab("Processes"), "Processes opens"));

        const Element row = app().waitForLabel("sleep, ", 8s, true);
        ASSERT_TRUE(check(!row.frame.empty(), "the \"sleep\" row shows"));
        const size_t from = app().logSize();
        desktop().move(row.frame.centerX(), row.frame.centerY());
        std::this_thread::sleep_for(300ms);
        // The quit control is the row's last 24 points, inside its 8-point inset.
        desktop().click(row.frame.right() - 8 - 12, row.frame.centerY());
        check(app().waitForLog("process confirm pid ", 3s, from), "the quit control opens the confirmation");
        std::this_thread::sleep_for(500ms);
        shot("confirmation open");

        ASSERT_TRUE(check(space.replace(*first, "sleepy"), "a \"sleepy\" takes over the pid"));
        // A few samples of the list: it shows the newcomer's row in the first one's place.
        check(!app().waitForLabel("sleepy, ", 6s, true).frame.empty(), "the list shows the newcomer");
        std::this_thread::sleep_for(500ms);
        shot("after the refresh");
        if (answer == Answer::forceQuitByPointer) {
            // Where the confirmation's Force quit stood: the row's end.
            desktop().click(row.frame.right() - 6 - 30, row.frame.centerY());
        } else {
            desktop().key(XK_Return);
        }
        std::this_thread::sleep_for(800ms);
        shot("answered");
        const std::string log = app().log().substr(std::min(from, app().log().size()));
        check(space.alive(*first), "the newcomer on the pid still runs", log);
        EXPECT_EQ(log.find(" sent\n"), std::string::npos) << log;
    }
};

TEST_F(LivePidReuse, ForceQuitByPointerNeverReachesANewerProcessOnTheSamePid)
{
    confirmThenReuse(Answer::forceQuitByPointer);
}

TEST_F(LivePidReuse, QuitByReturnNeverReachesANewerProcessOnTheSamePid)
{
    confirmThenReuse(Answer::quitByReturn);
}

} // namespace qelvane::live
