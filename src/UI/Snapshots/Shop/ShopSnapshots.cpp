#include "UI/Snapshots/Shop/ShopSnapshots.h"

#include "Core/Util/RawEnum.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Platform/Views/View.h"
#include "Shop/Debug/ShopFixtures.h"
#include "UI/Snapshots/Shop/ShopCatalogSheet.h"
#include "UI/Snapshots/Shop/ShopEarnSheet.h"

#include <cctype>
#include <memory>

namespace qelvane {

namespace {

const std::vector<SnapshotAppearance> kShopBoth{SnapshotAppearance::light, SnapshotAppearance::dark};

std::shared_ptr<FixtureShop> demoShop(ShopDemo profile)
{
    return FixtureShop::demo(profile, MetricsFixtures::referenceDate());
}

} // namespace

std::string ShopSnapshots::kebab(const std::string& raw)
{
    std::string out;
    for (const char c : raw) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isupper(u)) {
            out += '-';
            out += static_cast<char>(std::tolower(u));
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<SnapshotScene> ShopSnapshots::scenes(const SnapshotContext&)
{
    std::vector<SnapshotScene> scenes;
    for (const ShopDemo profile : {ShopDemo::newUser, ShopDemo::midGame, ShopDemo::streak29, ShopDemo::saverUsed, ShopDemo::rich}) {
        std::shared_ptr<FixtureShop> shop = demoShop(profile);
        scenes.push_back(SnapshotScene::view("shop-earn-" + kebab(std::string(rawValue(profile))), std::nullopt, kShopBoth,
                                             [shop, profile](SnapshotAppearance) {
                                                 return views::View(shopsheet::EarnSheet{&shop->shop(), profile});
                                             }));
    }
    for (const ShopDemo profile : {ShopDemo::midGame, ShopDemo::complete}) {
        std::shared_ptr<FixtureShop> shop = demoShop(profile);
        scenes.push_back(SnapshotScene::view("shop-catalog-" + kebab(std::string(rawValue(profile))), std::nullopt, kShopBoth,
                                             [shop, profile](SnapshotAppearance) {
                                                 return views::View(shopsheet::CatalogSheet{&shop->shop(), profile});
                                             }));
    }
    return scenes;
}

} // namespace qelvane
