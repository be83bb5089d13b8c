/*
 * Tests how a launch decides whether to offer release notes for the running version, and how those
 * notes are read out of changelog text. The store tests go from the inside out: version
 * comparison, the decision over a saved state, then the round trip through a defaults store. The
 * launch tests run the whole path: a state is saved, the launch step runs, and its effects are
 * read from the status object, the log and the store. Time and environment are passed in, so a
 * test can fix both.
 */
#include "Model/LaunchOptions.h"
#include "Model/Updates/UpdateStatus.h"
#include "Model/Updates/WhatsNewLaunch.h"
#include "Model/Updates/WhatsNewStore.h"
#include "Core/Runtime/Log.h"
#include "Core/Settings/DefaultsStore.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace qelvane {
namespace whats_new_test {

using State = WhatsNewStore::State;

const Date t0 = Date::fromUnixSeconds(1'800'000'000);

// Keeps one category only, so messages from other parts cannot upset the exact list comparisons.
// Declare it before the ScopedLogSink that refers to it.
class Lines : public LogSink {
public:
    void write(const LogEntry& entry) override
    {
        if (entry.category == "updates")
            lines.push_back(entry.message);
    }
    std::vector<std::string> lines;
};

TEST(WhatsNewStoreTest, CompareReadsDottedNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Components compare as numbers, so 10 beats 9, and missing ones count as zero. Empty pieces
    // are dropped, not read as zero: 1..2 equals 1.2, where 1.0.2 would be lower. A component
    // reads its leading digits, so 3a is 3 and a3 is 0. A non-ASCII character or a number too
    // large to hold makes the whole component 0.
    const Case cases[] = {
        {"0.10.0", "0.9.1", 1},
        {"0.9.1", "0.10.0", -1},
        {"1.2", "1.2.0", 0},
        {"1.2.0-beta", "1.2.0", 0},
        {"1.2", "1.2.0-beta", 0},
        {"", "0", 0},
        {"", "0.0.1", -1},
        {"1..2", "1.2", 0},
        {".1.2.", "1.2", 0},
        {"3a", "3", 0},
        {"a3", "0", 0},
        {"1\u00BD", "0", 0},
        {"1\u00BD", "1", -1},
        {"\u0663", "0", 0},
        {"99999999999999999999", "0", 0},
        {"2.0", "10.0", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WhatsNewStore::compare(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

TEST(WhatsNewStoreTest, DecisionRows)
{
    const Date now = t0;
    const Date twoDaysAgo = t0.addingSeconds(-2 * 86400);
    const Date eightDaysAgo = t0.addingSeconds(-8 * 86400);
    struct Case {
        const char* name;
        State state;
        std::string current;
        bool existingUser;
        std::optional<std::string> show;
        State stored;
        std::string reason;
    };
    // States are written as last launched version, pending version and the date it became pending.
    // An existing user without a record is taken to come from 0.1.0, so 1.0.0 counts as an update.
    // A pending version must match the current one as text: 1.2 is stale beside 1.2.0 although
    // compare calls them equal. A start date in the future gives a negative age, -3600 seconds in
    // the last row, which keeps the offer.
    const std::vector<Case> cases{
        {"fresh install", {}, "0.1.0", false, std::nullopt, {"0.1.0", std::nullopt, std::nullopt}, "first launch"},
        {"existing user without a record",
         {},
         "1.0.0",
         true,
         "1.0.0",
         {"1.0.0", "1.0.0", now},
         "updated from 0.1.0 (no launch record, existing user)"},
        {"existing user on the assumed version",
         {},
         "0.1.0",
         true,
         std::nullopt,
         {"0.1.0", std::nullopt, std::nullopt},
         "same version"},
        {"downgrade",
         {"0.2.0", "0.2.0", twoDaysAgo},
         "0.1.0",
         true,
         std::nullopt,
         {"0.1.0", std::nullopt, std::nullopt},
         "downgraded from 0.2.0"},
        {"update",
         {"0.1.0", std::nullopt, std::nullopt},
         "0.2.0",
         false,
         "0.2.0",
         {"0.2.0", "0.2.0", now},
         "updated from 0.1.0"},
        {"still unseen",
         {"0.2.0", "0.2.0", twoDaysAgo},
         "0.2.0",
         false,
         "0.2.0",
         {"0.2.0", "0.2.0", twoDaysAgo},
         "still unseen"},
        {"expired",
         {"0.2.0", "0.2.0", eightDaysAgo},
         "0.2.0",
         false,
         std::nullopt,
         {"0.2.0", std::nullopt, std::nullopt},
         "expired"},
        {"pending without a date",
         {"0.2.0", "0.2.0", std::nullopt},
         "0.2.0",
         false,
         std::nullopt,
         {"0.2.0", std::nullopt, std::nullopt},
         "expired"},
        {"stale pending",
         {"1.2.0", "1.2", twoDaysAgo},
         "1.2.0",
         false,
         std::nullopt,
         {"1.2.0", std::nullopt, std::nullopt},
         "stale pending 1.2"},
        {"seen",
         {"0.2.0", std::nullopt, std::nullopt},
         "0.2.0",
         true,
         std::nullopt,
         {"0.2.0", std::nullopt, std::nullopt},
         "same version"},
        {"an update over an unseen one",
         {"0.2.0", "0.2.0", twoDaysAgo},
         "0.3.0",
         false,
         "0.3.0",
         {"0.3.0", "0.3.0", now},
         "updated from 0.2.0"},
        {"0.9.1 to 0.10.0",
         {"0.9.1", std::nullopt, std::nullopt},
         "0.10.0",
         false,
         "0.10.0",
         {"0.10.0", "0.10.0", now},
         "updated from 0.9.1"},
        {"a clock set back keeps it fresh",
         {"0.2.0", "0.2.0", t0.addingSeconds(3600)},
         "0.2.0",
         false,
         "0.2.0",
         {"0.2.0", "0.2.0", t0.addingSeconds(3600)},
         "still unseen"},
    };
    for (const Case& c : cases) {
        const WhatsNewStore::Decision d = WhatsNewStore::decide(c.state, c.current, now, c.existingUser);
        EXPECT_EQ(d.show, c.show) << c.name;
        // The date is part of the check: an unseen offer keeps its first date, while a new update
        // starts from now. Restarting it at each launch would let an offer outlive its week.
        EXPECT_EQ(d.state, c.stored) << c.name;
        EXPECT_EQ(d.reason, c.reason) << c.name;
    }
}

TEST(WhatsNewStoreTest, SevenDaysToTheSecond)
{
    const State pending{"0.2.0", "0.2.0", t0};
    // Seven days are 7 * 86400 = 604800 seconds. At 604799 the offer still stands; at exactly
    // 604800 it has expired, so the limit itself is outside the window.
    EXPECT_EQ(WhatsNewStore::decide(pending, "0.2.0", t0.addingSeconds(604799), false).show, "0.2.0");
    const auto expired = WhatsNewStore::decide(pending, "0.2.0", t0.addingSeconds(604800), false);
    EXPECT_EQ(expired.show, std::nullopt);
    EXPECT_EQ(expired.reason, "expired");
}

TEST(WhatsNewStoreTest, LoadSaveRoundTripAndOtherTypesReadAsAbsent)
{
    auto defaults = DefaultsStore::ephemeral({});
    WhatsNewStore store(*defaults);
    EXPECT_EQ(store.load(), State{});
    store.save(State{"0.2.0", "0.2.0", t0});
    EXPECT_EQ(store.load(), (State{"0.2.0", "0.2.0", t0}));
    // Pending without its date writes neither.
    store.save(State{"0.2.0", "0.2.0", std::nullopt});
    // The save before this one wrote both keys, so finding them absent shows that save removes old
    // values and does not merely skip missing ones.
    EXPECT_EQ(defaults->object(WhatsNewStore::kPendingKey), std::nullopt);
    EXPECT_EQ(defaults->object(WhatsNewStore::kSinceKey), std::nullopt);
    store.save(State{});
    EXPECT_EQ(defaults->object(WhatsNewStore::kLastLaunchedKey), std::nullopt);

    // The number 2 is read as the text 2, but a boolean is no version and a string is no date, so
    // those two fields load as absent.
    defaults->set(WhatsNewStore::kLastLaunchedKey, DefaultsValue(2));
    defaults->set(WhatsNewStore::kPendingKey, DefaultsValue(true));
    defaults->set(WhatsNewStore::kSinceKey, DefaultsValue("2026-01-01"));
    EXPECT_EQ(store.load(), (State{"2", std::nullopt, std::nullopt}));
    defaults->set(WhatsNewStore::kSinceKey, DefaultsValue(12345.0));
    EXPECT_EQ(store.load().since, std::nullopt);
}

TEST(ReleaseNotesTest, ParsesOneVersionsEntry)
{
    const std::string text = "# Changelog\n"
                             "\n"
                             "## [0.3.0] - 2027-02-01\n"
                             "- Later things\n"
                             "\n"
                             "## [0.2.0] - 2027-01-05 - extra\n"
                             "A calmer runner and a *new* hat.\n"
                             "More words.\n"
                             "\n"
                             "### New\n"
                             "- First item\n"
                             "  - Second item,\n"
                             "    continued here\n"
                             "\n"
                             "A closing paragraph.\n"
                             "#### not a heading\n"
                             " ## not a heading either\n"
                             "## 0.1.0\n"
                             "- Old\n";
    // The entry ends at the next version heading, and words after the date are ignored. Adjacent
    // intro lines join with one space, and inline markup such as the asterisks is kept.
    const auto notes = ReleaseNotes::parse(text, "0.2.0");
    ASSERT_TRUE(notes.has_value());
    EXPECT_EQ(notes->version, "0.2.0");
    EXPECT_EQ(notes->date, "2027-01-05");
    EXPECT_EQ(notes->intro, (std::vector<std::string>{"A calmer runner and a *new* hat. More words."}));
    ASSERT_EQ(notes->sections.size(), 1u);
    EXPECT_EQ(notes->sections[0].title, "New");
    // Items are flat: the indented bullet becomes an item of its own, joined by its continuation
    // line. A paragraph after a blank line is another item. Four hashes or a leading space make no
    // heading, so those lines join the paragraph.
    EXPECT_EQ(notes->sections[0].items,
              (std::vector<std::string>{"First item", "Second item, continued here",
                                        "A closing paragraph. #### not a heading ## not a heading either"}));

    // Brackets and date are optional in a heading. Bullets with no section heading above them go
    // into a section without a title.
    const auto old = ReleaseNotes::parse(text, "0.1.0");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->date, std::nullopt);
    EXPECT_EQ(old->sections, (std::vector<ReleaseNotes::Section>{{std::nullopt, {"Old"}}}));
    EXPECT_EQ(ReleaseNotes::parse(text, "0.4.0"), std::nullopt);
    // Lookup matches the version as written: 0.2 does not find 0.2.0, though compare treats them
    // as equal.
    EXPECT_EQ(ReleaseNotes::parse(text, "0.2"), std::nullopt);
}

TEST(ReleaseNotesTest, EdgesOfTheFormat)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> intro;
        std::vector<ReleaseNotes::Section> sections;
    };
    using S = ReleaseNotes::Section;
    // Both - and * start an item. With CRLF a following line is no longer a continuation, so it
    // starts a paragraph or item of its own. A heading with no version still closes the entry,
    // which keeps later lines out of these notes. Only one space after the marker is removed.
    const std::vector<Case> cases{
        {"a bullet before any section",
         "## 1.0\n* Loose\n### Fixed\n- Bug\n",
         {},
         {S{std::nullopt, {"Loose"}}, S{"Fixed", {"Bug"}}}},
        {"a paragraph after a section", "## 1.0\n### Notes\nJust words\n", {}, {S{"Notes", {"Just words"}}}},
        {"CRLF splits continued lines",
         "## 1.0\r\nIntro one\r\nintro two\r\n- A\r\n  more\r\n",
         {"Intro one", "intro two"},
         {S{std::nullopt, {"A", "more"}}}},
        {"an unreadable heading still ends the notes",
         "## 1.0\n- Kept\n##  \n- Lost\n## \n- Lost too\n",
         {},
         {S{std::nullopt, {"Kept"}}}},
        {"indented markers and extra spaces", "## 1.0\n\t-  spaced\n", {}, {S{std::nullopt, {" spaced"}}}},
    };
    for (const Case& c : cases) {
        const auto notes = ReleaseNotes::parse(c.text, "1.0");
        ASSERT_TRUE(notes.has_value()) << c.name;
        EXPECT_EQ(notes->intro, c.intro) << c.name;
        EXPECT_EQ(notes->sections, c.sections) << c.name;
    }
}

TEST(ReleaseNotesTest, TheCompiledChangelogHasTheRunningVersion)
{
    // Ties the changelog to the app version: raising the version without adding a dated entry with
    // at least one section fails here.
    const auto notes = ReleaseNotes::bundled(AppInfo::current().version);
    ASSERT_TRUE(notes.has_value());
    EXPECT_TRUE(notes->date.has_value());
    EXPECT_FALSE(notes->sections.empty());
    EXPECT_EQ(ReleaseNotes::bundled("999.0"), std::nullopt);

    const std::string text = "## 1.0\n- Caf\xC3\xA9 \xE2\x80\x94 fine\n";
    ASSERT_TRUE(ReleaseNotes::fromResource(text, "1.0").has_value());
    EXPECT_EQ(ReleaseNotes::fromResource(text, "1.0")->sections[0].items[0], "Caf\xC3\xA9 \xE2\x80\x94 fine");
    // The four are a byte that UTF-8 never uses, an overlong form, an encoded surrogate and a
    // sequence cut short. One such error rejects the whole text.
    for (const std::string bad :
         {"## 1.0\n- \xFF\n", "## 1.0\n- \xC0\xAF\n", "## 1.0\n- \xED\xA0\x80\n", "## 1.0\n- \xE2\x80\n"})
        EXPECT_EQ(ReleaseNotes::fromResource(bad, "1.0"), std::nullopt) << bad.size();
}

// A launch setup with 0.2.0 as the running version. The world shares the defaults store, so a test
// can inspect what was saved, and its lookup function points back to the fixture, which must
// outlive it and stay in place.
struct LaunchFixture {
    std::shared_ptr<DefaultsStore> defaults = DefaultsStore::ephemeral({});
    std::map<std::string, std::string> environment;
    UpdateStatus status{[] {
        AppInfo info;
        info.version = "0.2.0";
        return info;
    }()};

    WhatsNewLaunch::World world(Date now)
    {
        return {defaults, now, [this](const char* name) -> std::optional<std::string> {
                    const auto it = environment.find(name);
                    return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
                }};
    }
};

TEST(WhatsNewLaunchTest, AnUpdateOffersTheNotesUntilSeen)
{
    LaunchFixture f;
    Lines lines;
    ScopedLogSink sink(lines);
    WhatsNewStore(*f.defaults).save(State{"0.1.0", std::nullopt, std::nullopt});
    WhatsNewLaunch::run(f.status, LaunchOptions{}, false, f.world(t0));
    ASSERT_TRUE(f.status.whatsNew().has_value());
    EXPECT_EQ(f.status.whatsNew()->version, "0.2.0");
    // Not in the changelog: the fallback notes.
    EXPECT_EQ(f.status.whatsNew()->notes, ReleaseNotes::fallback("0.2.0"));
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"what's new: 0.2.0 (updated from 0.1.0)"}));
    EXPECT_EQ(WhatsNewStore(*f.defaults).load(), (State{"0.2.0", "0.2.0", t0}));

    f.status.openWhatsNew();
    f.status.finishWhatsNew();
    EXPECT_EQ(WhatsNewStore(*f.defaults).load(), (State{"0.2.0", std::nullopt, std::nullopt}));

    // A minute later the version is unchanged and nothing is pending, so the earlier offer must
    // also leave the status.
    WhatsNewLaunch::run(f.status, LaunchOptions{}, false, f.world(t0.addingSeconds(60)));
    EXPECT_EQ(lines.lines.back(), "what's new: none (same version)");
    EXPECT_EQ(f.status.whatsNew(), std::nullopt);
}

TEST(WhatsNewLaunchTest, ForcedModeAndSkipOnboardingLeaveTheStoreAlone)
{
    struct Case {
        const char* name;
        std::optional<std::string> forced;
        bool skipOnboarding;
        bool offered;
        std::string lastLaunched;
        std::optional<std::string> pendingAfterSeen;
    };
    // Each row starts with 0.1.0 both launched and pending, while 0.2.0 runs. Of these values only
    // 1 forces the offer, and it wins over skip-onboarding; 0 takes the normal path, which stores
    // 0.2.0.
    const Case cases[] = {
        {"forced", "1", false, true, "0.1.0", "0.1.0"},
        {"forced with skip-onboarding", "1", true, true, "0.1.0", "0.1.0"},
        {"forced 0 is no force", "0", false, true, "0.2.0", std::nullopt},
        {"skip-onboarding", std::nullopt, true, false, "0.1.0", "0.1.0"},
        {"skip-onboarding with another value", "yes", true, false, "0.1.0", "0.1.0"},
    };
    for (const Case& c : cases) {
        LaunchFixture f;
        Lines lines;
        ScopedLogSink sink(lines);
        WhatsNewStore(*f.defaults).save(State{"0.1.0", "0.1.0", t0});
        if (c.forced)
            f.environment["QELVANE_WHATS_NEW"] = *c.forced;
        LaunchOptions options;
        options.skipOnboarding = c.skipOnboarding;
        WhatsNewLaunch::run(f.status, options, true, f.world(t0.addingSeconds(60)));
        EXPECT_EQ(f.status.whatsNew().has_value(), c.offered) << c.name;
        EXPECT_EQ(WhatsNewStore(*f.defaults).load().lastLaunched, c.lastLaunched) << c.name;
        if (c.forced == "1") {
            EXPECT_EQ(lines.lines, (std::vector<std::string>{"what's new 0.2.0 (forced by QELVANE_WHATS_NEW)"}))
                << c.name;
        }
        // Only a decided offer installs the seen action.
        f.status.finishWhatsNew();
        EXPECT_EQ(WhatsNewStore(*f.defaults).load().pending, c.pendingAfterSeen) << c.name;
    }
}

} // namespace whats_new_test
} // namespace qelvane
