/*
 * Covers the store that reads and writes the overview arrangement through the app settings. What
 * it shows is resolved from two settings: a stored layout when there is one, otherwise the default
 * layout with the cards of the older hiddenCards list hidden. Committing writes the layout and
 * rewrites that list to match, while resetting clears both. Text in a newer format is copied to a
 * key of its own before either of them replaces it. The tests look at the settings, the raw
 * defaults text and the log lines together.
 */
#include "Model/Overview/LayoutStore.h"

#include "OverviewLayoutHarness.h"
#include "Model/Overview/LayoutOps.h"
#include "Model/Overview/OverviewCardRegistry.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using Card = OverviewLayout::Card;
using Lines = std::vector<std::string>;

const std::string kDefaultDescription = "cpu:medium memory:medium network:wide gpu:small heat:small battery:small "
                                        "disk:wide qelreport:wide weather:wide(hidden)";

// Settings in memory, seeded with `stored` text under "layout.overview" when given, and the log captured.
struct StoreFixture {
    explicit StoreFixture(std::optional<std::string> stored = std::nullopt) : defaults(DefaultsStore::ephemeral({}))
    {
        if (stored)
            defaults->set("layout.overview", DefaultsValue(*stored));
        settings = std::make_unique<AppSettings>(defaults, MeasurementSystem::metric);
    }

    // Each call makes a new store over the same settings, so anything that has to last between
    // calls must be in the settings.
    LayoutStore store() { return LayoutStore(*settings); }
    std::string storedText() const { return defaults->string("layout.overview", "<none>"); }

    std::shared_ptr<DefaultsStore> defaults;
    std::unique_ptr<AppSettings> settings;
    test::CapturedLines log;
    ScopedLogSink logScope{log};
};

// Reset is offered when a layout is stored, even one equal to the default, or when the legacy list
// makes the result differ from the default. Unknown ids change nothing, and weather is hidden by
// default, so naming either leaves nothing to reset.
TEST(LayoutStore, CanReset)
{
    struct Case {
        const char* name;
        std::vector<std::string> legacy;
        std::optional<OverviewLayout> stored;
        bool expected;
    };
    const Case cases[] = {
        {"legacy gpu and heat", {"gpu", "heat"}, std::nullopt, true},
        {"nothing at all", {}, std::nullopt, false},
        {"legacy names only unknown ids", {"toaster"}, std::nullopt, false},
        {"legacy names weather, hidden anyway", {"weather"}, std::nullopt, false},
        {"the default layout stored", {}, OverviewCardRegistry::defaultLayout(), true},
    };
    for (const Case& c : cases) {
        StoreFixture f;
        f.settings->monitoring.hiddenCards.set(c.legacy);
        f.settings->layout.overview.set(c.stored);
        EXPECT_EQ(f.store().canReset(), c.expected) << c.name;
    }
    StoreFixture f;
    EXPECT_EQ(f.store().layout(), OverviewCardRegistry::defaultLayout());
}

TEST(LayoutStore, WithTheMachinesCardsTheDefaultIsFittedToThemAndAStoredLayoutIsNot)
{
    // With gpu gone, heat and battery grow from small to medium to fill the row. The fitted sizes
    // must not count as a change by the user, or reset would be offered on a machine where nothing
    // was touched.
    const OverviewLayoutResolver::Availability noGPU = [](const std::string& id) { return id != "gpu"; };
    StoreFixture f;
    const LayoutStore store(*f.settings, noGPU);
    EXPECT_EQ(LayoutStore::describe(store.layout()),
              "cpu:medium memory:medium network:wide gpu:small heat:medium battery:medium disk:wide qelreport:wide "
              "weather:wide(hidden)");
    EXPECT_FALSE(store.canReset()) << "still the default arrangement";
    EXPECT_EQ(LayoutStore::describe(f.store().layout()), kDefaultDescription) << "without the machine's cards";

    // Storing the default turns it into a user's choice: heat and battery stay small although gpu
    // is still unavailable.
    f.settings->layout.overview.set(OverviewCardRegistry::defaultLayout());
    EXPECT_EQ(LayoutStore::describe(store.layout()), kDefaultDescription) << "a stored layout is the user's";
}

TEST(LayoutStore, CommitStoresOnceAndKeepsTheLegacyListInLine)
{
    StoreFixture f;
    f.settings->monitoring.hiddenCards.set({"gpu"});
    LayoutStore store = f.store();
    const OverviewLayout effective = store.layout();

    // Unchanged but nothing stored yet: stored, which ends the legacy state.
    store.commit(effective);
    EXPECT_EQ(f.settings->layout.overview.get(), effective);
    // The list is rebuilt from the hidden flags, so weather joins it although only gpu was named
    // before.
    EXPECT_EQ(f.settings->monitoring.hiddenCards.get(), (Lines{"gpu", "weather"}));
    ASSERT_EQ(f.log.lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(f.log.lines[0].rfind("layout commit cpu:medium memory:medium network:wide gpu:small(hidden) ", 0), 0u);

    // Unchanged while stored: nothing written, nothing logged.
    const std::string text = f.storedText();
    // The marker goes straight into the defaults, past the settings. Any write by commit would
    // replace it, so its survival shows that nothing was written.
    f.defaults->set("layout.overview", DefaultsValue("marker"));
    store.commit(effective);
    EXPECT_EQ(f.storedText(), "marker");
    EXPECT_EQ(f.log.lines.size(), 1u);

    const OverviewLayout changed = LayoutOps::settingHidden(false, "weather", effective);
    store.commit(changed);
    EXPECT_EQ(store.layout(), changed);
    EXPECT_EQ(f.settings->monitoring.hiddenCards.get(), (Lines{"gpu"}));
    EXPECT_EQ(f.log.lines.back(), "layout commit " + LayoutStore::describe(changed));
}

TEST(LayoutStore, Reset)
{
    StoreFixture f;
    LayoutStore store = f.store();
    store.commit(LayoutOps::setting(CardSize::large, "cpu", store.layout()));
    // Reset has to clear this list as well. With no layout stored, a leftover gpu entry would hide
    // the card again and the result would not be the default.
    f.settings->monitoring.hiddenCards.set({"gpu"});
    ASSERT_TRUE(store.canReset());
    store.reset();
    EXPECT_FALSE(f.settings->layout.overview.get());
    EXPECT_EQ(f.storedText(), "<none>");
    EXPECT_TRUE(f.settings->monitoring.hiddenCards.get().empty());
    EXPECT_FALSE(store.canReset());
    EXPECT_EQ(store.layout(), OverviewCardRegistry::defaultLayout());
    EXPECT_EQ(f.log.lines.back(), "layout reset " + kDefaultDescription);
}

TEST(LayoutStore, HiddenBindingOfTheWeatherCard)
{
    StoreFixture f;
    LayoutStore store = f.store();
    EXPECT_EQ(store.hiddenIDs(), (Lines{"weather"}));

    // The legacy list can say this: nothing is stored.
    store.setHiddenIDs({"weather", "gpu"});
    EXPECT_FALSE(f.settings->layout.overview.get());
    EXPECT_EQ(f.settings->monitoring.hiddenCards.get(), (Lines{"weather", "gpu"}));
    // The ids come back in layout order, gpu before weather, and not in the order they were set.
    EXPECT_EQ(store.hiddenIDs(), (Lines{"gpu", "weather"}));
    EXPECT_TRUE(f.log.lines.empty());

    // Showing the weather card it cannot: a layout is stored with weather last and shown.
    store.setHiddenIDs({});
    ASSERT_TRUE(f.settings->layout.overview.get());
    const auto& cards = f.settings->layout.overview.get()->cards;
    EXPECT_EQ(cards.back(), (Card{"weather", CardSize::wide, false}));
    // Showing a card appends it, and gpu was hidden too, so it also moves to the end, just ahead
    // of weather. Both changes go into one commit, hence the single log line.
    EXPECT_EQ(cards[cards.size() - 2], (Card{"gpu", CardSize::small, false}));
    EXPECT_TRUE(store.hiddenIDs().empty());
    EXPECT_TRUE(f.settings->monitoring.hiddenCards.get().empty());
    EXPECT_EQ(f.log.lines.size(), 1u);

    // Once stored, hiding goes through the layout and keeps the card's place.
    store.setHiddenIDs({"cpu"});
    EXPECT_EQ(f.settings->layout.overview.get()->cards.front(), (Card{"cpu", CardSize::medium, true}));
    EXPECT_EQ(f.settings->monitoring.hiddenCards.get(), (Lines{"cpu"}));
}

TEST(LayoutStore, Describe)
{
    EXPECT_EQ(LayoutStore::describe(OverviewCardRegistry::defaultLayout()), kDefaultDescription);
    EXPECT_EQ(LayoutStore::describe({}), "");
    EXPECT_EQ(LayoutStore::describe({1, {{"gpu", CardSize::large, true}}}), "gpu:large(hidden)");
}

TEST(LayoutStore, KeepsALayoutOfANewerFormatBeforeReplacingIt)
{
    const std::string newer = R"({"cards":[{"hidden":false,"id":"cpu","size":"huge"}],"version":2})";
    for (const bool resetting : {false, true}) {
        StoreFixture f(newer);
        // Building the settings must leave text they cannot use untouched, or there would be
        // nothing left to keep.
        ASSERT_EQ(f.storedText(), newer);
        LayoutStore store = f.store();
        EXPECT_EQ(store.layout(), OverviewCardRegistry::defaultLayout());
        if (resetting)
            store.reset();
        else
            store.commit(store.layout());
        EXPECT_EQ(f.defaults->string("layout.overviewNewerFormat", "<none>"), newer) << resetting;
        ASSERT_GE(f.log.lines.size(), 2u);
        // The copy is logged first, before the line for the commit or reset that replaces the
        // text.
        EXPECT_EQ(f.log.lines[0], "layout newer format kept under layout.overviewNewerFormat");
        EXPECT_NE(f.storedText(), newer);

        // Our own text is never copied over it.
        store.commit(LayoutOps::setting(CardSize::large, "cpu", store.layout()));
        EXPECT_EQ(f.defaults->string("layout.overviewNewerFormat", "<none>"), newer);
    }

    // A layout of this format is not copied.
    StoreFixture f(OverviewCardRegistry::defaultLayout().json());
    f.store().commit(LayoutOps::setting(CardSize::large, "cpu", f.store().layout()));
    // No object under the key means that the copy was never made.
    EXPECT_FALSE(f.defaults->object("layout.overviewNewerFormat"));
}

} // namespace
} // namespace qelvane
