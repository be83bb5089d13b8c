/*
 * Checks how a raw process name is cut into a short title and an optional tag, and how the two are
 * joined again for running text. Tables of names go through parts() and text(), and the results
 * are compared field by field with the name printed on failure. The last test passes the same
 * splitting to the mood line through that component's own function and result types.
 */
#include "Metrics/Readers/Processes/ProcessDisplayName.h"

#include "Mascot/Engine/MoodLine.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(ProcessDisplayName, Table)
{
    struct Case {
        std::string name;
        std::string title;
        std::optional<std::string> tag;
    };
    // "Google Chrome Helper (Renderer)" gives its bracket to the tag and then loses "Helper" and
    // the vendor word, which leaves "Chrome". Without a bracket, "Helper" itself becomes the tag
    // and "Google" stays. A dotted name such as "com.apple", with two pieces, is kept whole.
    const Case cases[] = {
        {"com.apple.WebKit.WebContent", "WebKit WebContent", std::nullopt},
        {"com.apple.Safari", "Safari", std::nullopt},
        {"org.gnome..Nautilus", "Nautilus", std::nullopt}, // empty pieces are dropped before counting
        {"com.apple", "com.apple", std::nullopt},
        {"com.example.tool beta", "com.example.tool beta", std::nullopt},
        {"uk.example.tool", "uk.example.tool", std::nullopt},
        {"Google Chrome Helper (Renderer)", "Chrome", "Renderer"},
        {"Microsoft Teams (work or school)", "Teams", "work or school"},
        {"Slack Helper (GPU)", "Slack", "GPU"},
        {"Foo (a kind longer than eighteen)", "Foo (a kind longer than eighteen)", std::nullopt},
        {"Foo ()", "Foo ()", std::nullopt},
        {"(Renderer)", "(Renderer)", std::nullopt},
        {"Google (Beta)", "Google", "Beta"}, // the vendor alone stays
        {"Google Chrome Helper", "Google Chrome", "Helper"},
        {"Helper", "Helper", std::nullopt},
        {" Helper", "Helper", std::nullopt},
        {"  Mail", "Mail", std::nullopt},
        {"\tMail\t ", "Mail", std::nullopt},
        {"\u00A0Mail\u3000", "Mail", std::nullopt},
        {"Mail\n", "Mail\n", std::nullopt}, // line breaks are not trimmed
        {"Web Content (Ärger)", "Web Content", "Ärger"},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = ProcessDisplayName::parts(c.name);
        EXPECT_EQ(got.title, c.title) << c.name;
        EXPECT_EQ(got.tag, c.tag) << c.name;
    }
}

TEST(ProcessDisplayName, TagOfEighteenCharactersButNotNineteen)
{
    const std::string eighteen = "abcdefghijklmnopqr";
    EXPECT_EQ(ProcessDisplayName::parts("Foo (" + eighteen + ")"), (ProcessDisplayName::Parts{"Foo", eighteen}));
    EXPECT_EQ(ProcessDisplayName::parts("Foo (" + eighteen + "s)").tag, std::nullopt);
    // Characters, not bytes: eighteen two-byte letters still make a tag.
    std::string umlauts;
    // In UTF-8 this tag is 36 bytes long, so a limit counted in bytes would turn it down.
    for (int i = 0; i < 18; ++i)
        umlauts += "ä";
    EXPECT_EQ(ProcessDisplayName::parts("Foo (" + umlauts + ")").tag, umlauts);
}

TEST(ProcessDisplayName, RunningTextJoinsTheTagInBrackets)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Google Chrome Helper (Renderer)", "Chrome (Renderer)"},
        {"Google Chrome Helper", "Google Chrome (Helper)"},
        {"com.apple.Safari", "Safari"},
        {"Foo ()", "Foo ()"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(ProcessDisplayName::text(name), expected) << name;
        // Splitting first and joining afterwards must give the same text as the one-step call.
        EXPECT_EQ(ProcessDisplayName::joined(ProcessDisplayName::parts(name)), expected) << name;
    }
    EXPECT_EQ(ProcessDisplayName::joined("Slack", std::string("GPU")), "Slack (GPU)");
    EXPECT_EQ(ProcessDisplayName::joined("Slack", std::nullopt), "Slack");
}

TEST(ProcessDisplayName, ServesAsTheMoodLineSplitter)
{
    // partsAs fills the struct named by its template argument, so the mood line gets its own type
    // without a conversion at the call.
    const MoodLine::ProcessNameSplitter split = ProcessDisplayName::partsAs<MoodLine::ProcessNameParts>;
    const MoodLine::ProcessNameParts got = split("Slack Helper (GPU)");
    EXPECT_EQ(got.title, "Slack");
    EXPECT_EQ(got.tag, "GPU");
}

} // namespace
} // namespace qelvane
