/*
 * Pins the exact text that process rows show, match against a search and hand to a screen reader.
 * Tests build a ProcessRow with the row helper, fill in optional fields and compare the strings
 * that the ProcessRowText functions return. matchHint works on top of friendlyName: it takes the
 * shortened visible name and the query, and gives a hint only when the visible name does not
 * already explain the match. The tooltip and the spoken detail are assembled from whichever fields
 * are present.
 */
#include "UI/Processes/ProcessesFakes.h"

#include "Core/Util/Format.h"
#include "UI/Screens/Common/ProcessRowText.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace process_row_text_test {

using namespace processestest;
using ProcessRowText::MatchHint;

TEST(ProcessRowText, ValueTexts)
{
    struct Case {
        double cpu;
        std::string text;
    };
    // Values below 10 get one decimal and values from 10 up get none. The format follows the value
    // before rounding, so 9.96 becomes "10.0%" while 10 becomes "10%".
    for (const Case& c :
         std::vector<Case>{{4.26, "4.3%"}, {37.6, "38%"}, {9.96, "10.0%"}, {0, "0.0%"}, {10, "10%"}, {412.4, "412%"}})
        EXPECT_EQ(ProcessRowText::valueText(row(1, "a", c.cpu, 0), false), c.text) << c.cpu;
    const ProcessRow memory = row(1, "a", 1, 3435973836ull);
    // The second argument switches from CPU to memory. The expected text comes from the shared
    // formatter, so a change in byte formatting does not break this check.
    EXPECT_EQ(ProcessRowText::valueText(memory, true), Format::bytes(3435973836.0));
}

TEST(ProcessRowText, FriendlyNames)
{
    EXPECT_EQ(ProcessRowText::friendlyName("Firefox"), "Firefox");
    // The vendor word and "Helper" are dropped, but the tag in parentheses stays, which keeps
    // helpers of one app distinguishable.
    EXPECT_EQ(ProcessRowText::friendlyName("Google Chrome Helper (Renderer)"), "Chrome (Renderer)");
}

TEST(ProcessRowText, MatchHints)
{
    struct Case {
        std::string name;
        int32_t pid;
        std::string query;
        std::optional<MatchHint> hint;
    };
    // A name hint has three parts: the text before the match, the match and the text after it.
    // Joined, they give back the full name with its own letter case, so the query "google" yields
    // "Google". A pid hint puts its whole text in the first part, and the pid must match in full:
    // "474" does, "47" does not.
    const std::vector<Case> cases{
        {"Firefox", 474, "", std::nullopt}, // no search
        {"Firefox", 474, "FOX", std::nullopt}, // the visible name shows it
        {"Google Chrome Helper (Renderer)", 9, "google", MatchHint{"", "Google", " Chrome Helper (Renderer)"}},
        {"Google Chrome Helper (Renderer)", 9, "helper", MatchHint{"Google Chrome ", "Helper", " (Renderer)"}},
        {"Google Chrome Helper (Renderer)", 9, "renderer", std::nullopt}, // in the tag
        {"com.apple.WebKit.WebContent", 9, "com.", MatchHint{"", "com.", "apple.WebKit.WebContent"}},
        {"Crème Helper (Plugin)", 9, "creme h", MatchHint{"", "Crème H", "elper (Plugin)"}}, // diacritics ignored
        {"Firefox", 474, "474", MatchHint{"pid 474", "", ""}},
        {"Firefox", 474, "47", std::nullopt}, // digits that are neither
    };
    for (const Case& c : cases) {
        ProcessRow r = row(c.pid, c.name, 1, 1);
        const auto hint = ProcessRowText::matchHint(r, ProcessRowText::friendlyName(c.name), c.query);
        EXPECT_EQ(hint, c.hint) << c.name << " / " << c.query;
    }
    // Digits found in the visible name win over the pid.
    ProcessRow named = row(474, "app474", 1, 1);
    EXPECT_EQ(ProcessRowText::matchHint(named, "app474", "474"), std::nullopt);
}

TEST(ProcessRowText, FindReturnsByteRangesOfTheOriginal)
{
    // The pair is a start and an end offset in bytes, not characters. Ü and ï take two bytes each
    // in UTF-8, so "Ärger" starts at byte 10, and "Ärg" covers 2 + 1 + 1 bytes and ends at 14.
    // Letter case is ignored.
    EXPECT_EQ(ProcessRowText::find("Ünïcode Ärger", "ärg", true), std::make_pair(std::size_t{10}, std::size_t{14}));
    EXPECT_EQ(ProcessRowText::find("Ünïcode", "unic", false), std::nullopt) << "diacritics count unless ignored";
    // An empty query finds nothing, rather than matching at offset 0.
    EXPECT_EQ(ProcessRowText::find("abc", "", true), std::nullopt);
}

TEST(ProcessRowText, TooltipLines)
{
    ProcessRow bare = row(12, "worker", 1, 1);
    EXPECT_EQ(ProcessRowText::tooltip(bare), "worker\nPID 12") << "two lines when nothing else is known";
    ProcessRow full = bare;
    full.user = "orwen";
    full.threads = 9;
    full.executablePath = "/usr/bin/worker";
    full.bundlePath = "/opt/Worker.app";
    // The optional lines keep a fixed order: user, threads, path. Only one path is shown, and the
    // executable path wins over the bundle path.
    EXPECT_EQ(ProcessRowText::tooltip(full), "worker\nPID 12\nUser orwen\n9 threads\n/usr/bin/worker");
    // Without the executable path the bundle path takes over the last line.
    full.executablePath.reset();
    EXPECT_EQ(ProcessRowText::tooltip(full), "worker\nPID 12\nUser orwen\n9 threads\n/opt/Worker.app");
}

// Rows of one name tell themselves apart on hover by their command line, which stands under the name
// unless it only repeats it.
TEST(ProcessRowText, TheTooltipTellsTheCommandLineWhenItSaysMoreThanTheName)
{
    ProcessRow sleeper = row(31, "sleep", 0, 1);
    sleeper.commandLine = "sleep 600";
    EXPECT_EQ(ProcessRowText::tooltip(sleeper), "sleep\nsleep 600\nPID 31");
    sleeper.commandLine = "sleep";
    EXPECT_EQ(ProcessRowText::tooltip(sleeper), "sleep\nPID 31") << "nothing more than the name";
}

// The lock's reason is the true one; the description a screen reader hears ends with it.
TEST(ProcessRowText, TheLockTellsWhyARowCannotBeQuit)
{
    struct Case {
        ProcessLock lock;
        std::optional<std::string> user;
        std::string reason;
    };
    // The reason follows the lock, with two refinements: root counts as the system even when the
    // lock is none, and a lock for another user names that user only if the name is known.
    for (const Case& c : {Case{ProcessLock::system, "root", "Owned by the system"},
                          Case{ProcessLock::none, "root", "Owned by the system"}, // a source that does not say
                          Case{ProcessLock::otherUser, "nobody", "Owned by nobody"},
                          Case{ProcessLock::otherUser, std::nullopt, "Owned by another user"},
                          Case{ProcessLock::self, "me", "This is Qelvane itself"},
                          Case{ProcessLock::session, "me", "Part of your desktop session"},
                          Case{ProcessLock::ended, "me", "Already ended"}}) {
        ProcessRow r = row(77, "sleep", 0, 1, false);
        r.user = c.user;
        r.lock = c.lock;
        r.commandLine = "sleep 601";
        EXPECT_EQ(ProcessRowText::lockReason(r), c.reason);
        // For the first case this reads "PID 77, user root, sleep 601. Owned by the system".
        // Without a user, the user part disappears together with its comma.
        EXPECT_EQ(ProcessRowText::spokenDetail(r),
                  "PID 77" + (c.user ? ", user " + *c.user : std::string()) + ", sleep 601. " + c.reason);
    }
}

TEST(ProcessRowText, IconTilesAndPaths)
{
    ProcessRow app = row(1, "a", 1, 1);
    app.bundlePath = "/Applications/A.app";
    app.executablePath = "/usr/bin/a";
    EXPECT_EQ(ProcessRowText::tileSymbol(app), "macwindow");
    // The icon prefers the bundle path, the reverse of the tooltip, which prefers the executable.
    EXPECT_EQ(ProcessRowText::iconPath(app), "/Applications/A.app");
    ProcessRow mine = row(2, "b", 1, 1, true);
    mine.executablePath = "/usr/bin/b";
    // Without a bundle the tile depends on the helper's last argument: true gives the terminal
    // symbol here and false the gear below.
    EXPECT_EQ(ProcessRowText::tileSymbol(mine), "terminal.fill");
    EXPECT_EQ(ProcessRowText::iconPath(mine), "/usr/bin/b");
    const ProcessRow system = row(3, "c", 1, 1, false);
    EXPECT_EQ(ProcessRowText::tileSymbol(system), "gearshape.fill");
    // With neither path set there is no icon path, while the tile symbol is still available.
    EXPECT_EQ(ProcessRowText::iconPath(system), std::nullopt);
}

} // namespace process_row_text_test
} // namespace qelvane
