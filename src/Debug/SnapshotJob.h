#pragma once

#include "Core/Snapshot/SnapshotScene.h"
#include "Debug/SnapshotRegistry.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// One scene to render, with the name of the catalogue that made it.
struct SnapshotJob {
    std::string provider;
    SnapshotScene scene;

    // Asks every catalogue for its scenes, in registry order, even one whose scenes the filter will drop
    // (catalogues start their probes in that call). Keeps the scenes whose name begins with one of the
    // prefixes, case-sensitively, or all of them when there is no prefix; order and duplicates stay.
    static std::vector<SnapshotJob> collect(const SnapshotRegistry& registry, const SnapshotContext& context,
                                            const std::vector<std::string>& only);

    // The renders of a scene: one per listed appearance in the list's order, or a single one with no
    // appearance when the list is empty.
    static std::vector<std::optional<SnapshotAppearance>> renders(const SnapshotScene& scene);

    // "<name>.png", "<name>-light.png" or "<name>-dark.png".
    static std::string fileName(const std::string& sceneName, std::optional<SnapshotAppearance> appearance);

    // "light,dark" in the scene's order, or "-" for none: the third column of the listing.
    static std::string appearanceList(const SnapshotScene& scene);
};

} // namespace qelvane
