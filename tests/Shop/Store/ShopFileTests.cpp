/*
 * Runs the shop on real save files in a temporary folder and checks what a second shop reads back
 * after the first is gone. Stopping must write pending changes at once, while mere destruction
 * must leave them unsaved.
 */
#include "StoreHarness.h"
#include "../Persistence/SaveFolder.h"

#include "Shop/Persistence/FileShopPersistence.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using testing::SaveFolder;
using testing::StoreHarness;
using namespace std::chrono_literals;

// The store over the real save file in a temporary folder.
struct FileStore {
    // Uses the harness's loop and clocks, so the harness has to outlive the store. The log
    // callback discards its text.
    FileStore(StoreHarness& h, const SaveFolder& folder)
        : shop(Shop::Dependencies{h.loop,
                                  std::make_unique<FileShopPersistence>(
                                      folder / "shop.json", 86400, h.clock,
                                      FileShopPersistence::Environment{{}, Calendar::utc(), [](std::string_view) {}}),
                                  h.clock, Calendar::utc(), h.monotonic, h.activity})
    {}
    Shop shop;
};

TEST(ShopFileTest, StoppingMidDebounceSavesAtOnceAndReloads)
{
    SaveFolder folder;
    StoreHarness h;
    ShopState expected;
    {
        FileStore store(h, folder);
        Shop& shop = store.shop;
        shop.start(); // the welcome gift and its reward
        h.loop.advanceBy(5s);
        ASSERT_TRUE(folder.exists("shop.json"));

        shop.wallet().record(1, LedgerReason::passive(), true);
        shop.economy().activity().addDistance(50);
        h.loop.advanceBy(120s); // the passive Fish waits for its five-minute save
        // 120 seconds is short of the five minutes, so the change exists only in memory.
        ASSERT_TRUE(shop.hasPendingSave());

        shop.stop();
        EXPECT_FALSE(shop.hasPendingSave());
        // Copied out because the shop ends with the scope.
        expected = shop.state();
    }
    EXPECT_EQ(expected.balance, 151);

    FileStore reloaded(h, folder);
    EXPECT_EQ(reloaded.shop.state(), expected);
    EXPECT_TRUE(reloaded.shop.notices().empty());
    EXPECT_EQ(reloaded.shop.wallet().balance(), 151);
    EXPECT_EQ(reloaded.shop.economy().activity().lifetime().metersRun, 50);
}

TEST(ShopFileTest, DestroyingWithoutStopSavesNothingMore)
{
    SaveFolder folder;
    StoreHarness h;
    {
        FileStore store(h, folder);
        store.shop.start();
        h.loop.advanceBy(2s); // the gift's urgent save
        store.shop.wallet().record(1, LedgerReason::passive(), true);
    }
    // Long enough for a leftover five-minute save to fire.
    h.loop.advanceBy(1000s);
    FileStore reloaded(h, folder);
    EXPECT_EQ(reloaded.shop.wallet().balance(), 150);
}

} // namespace
} // namespace qelvane
