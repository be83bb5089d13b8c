// Feeds arbitrary bytes to the stored Overview layout reader, and checks JSONParse against nlohmann's own
// reader on the same bytes. Beyond "no crash, no sanitizer report": a layout that reads survives a write and
// a second read unchanged, the start-up rewrite leaves either that canonical text, nothing, or a newer
// layout untouched, and JSONParse reads what nlohmann reads, unless the text nests too deeply.

#include "Core/Settings/DefaultsStore.h"
#include "Core/Settings/LayoutSettings.h"
#include "Core/Settings/OverviewLayout.h"
#include "Core/Util/JSONParse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The nesting depth of a tree, without recursing.
std::size_t depthOf(const nlohmann::json& root)
{
    std::size_t deepest = 0;
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured())
            continue;
        deepest = std::max(deepest, depth + 1);
        for (const auto& child : *value)
            pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qelvane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // nlohmann's reader builds whatever it is given: compared on small inputs only, so that long deep
    // inputs stay cheap for the rest.
    if (size <= 16384) {
        const std::optional<nlohmann::json> ours = JSONParse::parse(bytes);
        const nlohmann::json theirs = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (ours)
            require(!theirs.is_discarded() && *ours == theirs);
        else
            require(theirs.is_discarded() || depthOf(theirs) > JSONParse::kMaxDepth);
    }

    const std::optional<OverviewLayout> layout = OverviewLayout::decode(bytes);
    const bool newer = OverviewLayout::isNewerFormat(bytes);
    if (layout) {
        require(!newer && !layout->cards.empty() && layout->version <= OverviewLayout::currentVersion);
        if (const std::optional<std::string> text = layout->encoded())
            require(OverviewLayout::decode(*text) == layout);
    }

    const std::string stored(bytes);
    auto store = DefaultsStore::ephemeral({});
    store->set("layout.overview", stored);
    const LayoutSettings settings(store);
    require(settings.overview.get() == layout);
    const std::optional<DefaultsValue> after = store->object("layout.overview");
    if (newer && !layout)
        require(after == DefaultsValue(stored));
    else if (!layout)
        require(!after);
    else if (const std::optional<std::string> text = layout->encoded())
        require(after == DefaultsValue(*text));
    return 0;
}
