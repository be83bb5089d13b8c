#include "Debug/SnapshotRegistry.h"

#include "Debug/PerfSnapshots.h"
#include "Debug/ReleaseSnapshots.h"
#include "Debug/ShellSnapshots.h"
#include "Mascot/Snapshots/MascotSnapshots.h"
#include "UI/Snapshots/Shop/ShopSnapshots.h"
#include "UI/Snapshots/UISnapshots.h"
#include "UI/Snapshots/Weather/WeatherSnapshots.h"

namespace qelvane {
namespace {

// A catalogue whose scenes live in a library that has not been written yet. It keeps its place in the
// order, and is still asked, so that filters and listings already see the final shape of the registry.
// Replace it with SnapshotCatalogue::of<T>(name) once the type exists.
SnapshotCatalogue pending(std::string name)
{
    return {std::move(name), [](const SnapshotContext&) { return std::vector<SnapshotScene>{}; }};
}

} // namespace

const SnapshotRegistry& SnapshotRegistry::standard()
{
    static const SnapshotRegistry registry({
        SnapshotCatalogue::of<UISnapshots>("UISnapshots"),
        SnapshotCatalogue::of<MascotSnapshots>("MascotSnapshots"),
        SnapshotCatalogue::of<ShopSnapshots>("ShopSnapshots"),
        SnapshotCatalogue::of<ShellSnapshots>("ShellSnapshots"),
        SnapshotCatalogue::of<PerfSnapshots>("PerfSnapshots"),
        SnapshotCatalogue::of<WeatherSnapshots>("WeatherSnapshots"),
        SnapshotCatalogue::of<ReleaseSnapshots>("ReleaseSnapshots"),
    });
    return registry;
}

} // namespace qelvane
