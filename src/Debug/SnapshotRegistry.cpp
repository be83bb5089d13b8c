#include "Debug/SnapshotRegistry.h"

#include "Debug/PerfSnapshots.h"
#include "Debug/ReleaseSnapshots.h"
#include "Debug/ShellSnapshots.h"
#include "Mascot/Snapshots/MascotSnapshots.h"
#include "UI/Snapshots/UISheetSnapshots.h"
#include "UI/Snapshots/UISnapshots.h"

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
        pending("ShopSnapshots"),    // Shop/Snapshots
        SnapshotCatalogue::of<ShellSnapshots>("ShellSnapshots"),
        SnapshotCatalogue::of<PerfSnapshots>("PerfSnapshots"),
        pending("WeatherSnapshots"), // Weather/Snapshots
        SnapshotCatalogue::of<ReleaseSnapshots>("ReleaseSnapshots"),
        SnapshotCatalogue::of<UISheetSnapshots>("UISheetSnapshots"), // review sheets beside the catalogues
    });
    return registry;
}

} // namespace qelvane
