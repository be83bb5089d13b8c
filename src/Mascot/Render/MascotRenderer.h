#pragma once

#include "Core/Runtime/Executor.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Mascot/Model/MascotCharacter.h"
#include "Mascot/Render/MascotFrameKey.h"
#include "Mascot/Render/MascotFrameList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qelvane {

class MascotLibrary;

// Renders a character's frames once and keeps them: template lists for the tray at the character's
// menu-bar size, colour lists for the panel at the heights asked for, mood-change runs and the dust cloud
// that covers a change of mascot. Lists can also be prepared ahead, one frame per loop turn with a 1 ms
// pause after each, so that the panel never waits on a whole list (MascotPrewarm.cpp).
//
// Bounds: colour heights are kept to half points, and colour lists other than each mascot's two latest
// header lists are capped at kColorListCap, the least recently used going first. purge() brings the cache
// back to the tray lists of the mascots kept plus the two latest header lists of one of them, and drops the
// single frames kept for still pictures. Main loop
// thread only.
class MascotRenderer {
public:
    using Key = MascotFrameKey;
    using Done = std::function<void()>;

    // The panel header's colour height; a request at exactly this height counts as the header's.
    static constexpr double kHeaderHeight = 44.0;
    // A colour request this recent (seconds) means the header is showing colour frames.
    static constexpr double kHeaderShowingSeconds = 2.0;
    static constexpr std::size_t kColorListCap = 24;
    static constexpr std::size_t kStillCap = 64;
    static constexpr Duration kPrewarmPause = std::chrono::milliseconds(1);

    // `library` and `loop` must outlive the renderer; prewarm tasks run on `loop` and stop when the
    // renderer goes away. With `drawing`, prewarm frames are drawn there (characters draw from any thread
    // under the raster lock) and only handed to the loop, so a slow character never holds the loop for a
    // whole frame; without it they are drawn on the loop, one per turn. `drawing` must outlive the renderer.
    MascotRenderer(const MascotLibrary& library, MainLoop& loop, Executor* drawing = nullptr);
    ~MascotRenderer();
    MascotRenderer(const MascotRenderer&) = delete;
    MascotRenderer& operator=(const MascotRenderer&) = delete;

    // Lists. A miss renders every frame before returning (except a colour request for a key being
    // prepared, which gets a near list when one is cached).
    MascotFrameList menuBarFrames(const MascotID& id, MascotMood mood, MascotAccessories accessories,
                                  std::uint8_t loadBand, bool blink, bool attention);
    MascotFrameList colorFrames(const MascotID& id, MascotMood mood, MascotAccessories accessories, double height,
                                std::uint8_t loadBand);
    // One frame of a colour list, the one at `phase` cycles: the list's own when the list is cached, else that
    // frame drawn alone and kept among the last kStillCap such frames. A still picture needs one frame, and
    // drawing a whole loop for it is what made a page of them slow to first show.
    struct Still {
        MascotFrameList frames;
        std::size_t index = 0;
        const gfx::Image* image() const { return index < frames.size() ? &frames[index] : nullptr; }
    };
    Still colorStill(const MascotID& id, MascotMood mood, MascotAccessories accessories, double height,
                     std::uint8_t loadBand, double phase);
    // A still as the shop's stages ask for it: no accessories, load band 0.
    struct StillRequest {
        MascotID id;
        MascotMood mood = MascotMood::running;
        double height = 0;
        double phase = 0;
    };
    // Draws the stills asked for that are not kept yet, one per loop turn with kPrewarmPause after each, so a
    // page of still pictures first shows without drawing them; a purge ends it, and then `done` never runs.
    // Returns at once.
    void prepareStills(std::vector<StillRequest> requests, Done done = {});
    // Empty when the change needs no in-between frames (it is cached all the same).
    MascotFrameList menuBarTransitionFrames(const MascotID& id, MascotMood from, MascotMood to,
                                            MascotAccessories accessories, std::uint8_t loadBand);
    MascotFrameList colorTransitionFrames(const MascotID& id, MascotMood from, MascotMood to,
                                          MascotAccessories accessories, double height, std::uint8_t loadBand);
    // The four dust-cloud template frames at `size`; kept apart from the cache and never purged.
    MascotFrameList menuBarPoofFrames(gfx::Size size);

    // A list that may stand in for `key` while it is prepared: the same state without accessories, else
    // the most recently used plain, non-blink list of the same mascot, target, mood and height.
    std::optional<MascotFrameList> nearestCached(const Key& key) const;

    // Keeps the tray lists of `keep` and the two header lists last asked for by the most recently shown of
    // them (the header's runner and the report's track draw at the header's height, in their own moods);
    // forgets what is being prepared (tasks already running throw their frames away), and the characters'
    // drawing memos: the lists kept need no more drawing.
    void purge(const std::unordered_set<MascotID>& keep);
    // Only the characters' drawing memos (MascotCharacter::releaseMemos); the lists stay.
    void releaseMemos();
    // The same for the characters of `ids` alone.
    void releaseMemos(const std::vector<MascotID>& ids);
    // Estimated pixel bytes of every cached list (the dust cloud not counted).
    std::size_t cachedBytes() const;

    // Prewarming (MascotPrewarm.cpp). Each returns at once.
    // `done` runs once the list is stored, at once when it is cached already, and never when it is being
    // prepared already or when a purge or a request that rendered it first ends the task.
    void prewarm(const MascotID& id, MascotMood mood, MascotAccessories accessories, std::uint8_t loadBand,
                 double colorHeight, Done done = {});
    void prewarmTransition(const MascotID& id, MascotMood from, MascotMood to, MascotAccessories accessories,
                           std::uint8_t loadBand, double colorHeight);
    // prewarm() at the header height when the header asked for colour frames less than 2 s ago.
    void prewarmIfShowingColor(const MascotID& id, MascotMood mood, MascotAccessories accessories,
                               std::uint8_t loadBand);
    // Renders the mascot's eleven common lists that are missing, one frame per turn; `done` runs once the
    // last is stored (or at once when none is missing).
    void prewarm(const MascotID& id, double colorHeight, Done done = {});

    // Bookkeeping, for the panel, QA sheets and tests.
    bool isCached(const Key& key) const { return m_cache.contains(key); }
    bool isPending(const Key& key) const { return m_pending.contains(key); }
    std::size_t cachedListCount() const { return m_cache.size(); }
    std::size_t cachedStillCount() const { return m_stills.size(); }
    std::size_t pendingCount() const { return m_pending.size(); }
    std::optional<Duration> lastHeaderColorUse() const { return m_lastHeaderColorUse; }
    std::optional<Key> lastHeaderColorKey(const MascotID& id) const;
    const std::vector<MascotID>& headerColorOrder() const { return m_headerColorOrder; }

    // The keys the list operations make.
    Key menuBarKey(const MascotID& id, MascotMood mood, MascotAccessories accessories, std::uint8_t loadBand,
                   bool blink, bool attention) const;
    Key colorKey(const MascotID& id, MascotMood mood, MascotAccessories accessories, double height,
                 std::uint8_t loadBand) const;
    Key transitionKey(const MascotID& id, MascotRenderTarget target, MascotMood from, MascotMood to,
                      MascotAccessories accessories, double height, std::uint8_t loadBand) const;

    // Colour lists are kept per half point: 43.8 and 44.2 share the 44-point list.
    static double quantizedColorHeight(double height);
    // round(height * ratio), halves away from zero; 0 for a size that is not finite.
    static double colorWidth(const MascotCharacter& character, double height);
    // The phases of a list's frames: frame i of n at i / n, or a transition's progress steps.
    static std::vector<double> phases(const MascotCharacter& character, const Key& key);
    // The point size of a list.
    static gfx::Size listSize(const MascotCharacter& character, const Key& key);
    // The drawing request of one frame of `key`.
    static MascotDrawRequest request(const Key& key, double phase, gfx::Size size);

private:
    class PrewarmTask;
    struct Entry {
        MascotFrameList frames;
        std::uint64_t lastUse = 0;
    };

    MascotFrameList cachedOrRendered(const Key& key);
    // The still at `phase` of `key` when it is kept (its own or its list's), without drawing.
    std::optional<Still> keptStill(const Key& key, double phase);
    struct StillBatch {
        std::vector<StillRequest> requests;
        Done done;
    };
    void prepareNextStill(std::shared_ptr<const StillBatch> batch, std::size_t next, std::uint64_t epoch);
    // Another renderer's list from MascotSharedFrames, else drawn (and offered there).
    MascotFrameList sharedOrRendered(const Key& key) const;
    const MascotFrameList* lookup(const Key& key);
    void store(const Key& key, MascotFrameList frames);
    void evictColorListsOverCap();
    bool isHeaderKey(const Key& key) const;
    void noteHeaderUse(const Key& key);
    MascotFrameList render(const MascotCharacter& character, const Key& key) const;

    // Prewarm task plumbing (MascotPrewarm.cpp).
    void startSingleKeyTask(const Key& key, Done done = {});
    void runStep(std::shared_ptr<PrewarmTask> task);
    void frameDrawn(const std::shared_ptr<PrewarmTask>& task, std::optional<gfx::Image> image);
    // False when the task ends here without its list: a single key purged or rendered by a request meanwhile.
    bool finishKey(PrewarmTask& task);

    const MascotLibrary& m_library;
    MainLoop& m_loop;
    Executor* m_drawing;
    std::unordered_map<Key, Entry> m_cache;
    std::unordered_set<Key> m_pending;
    struct StillEntry {
        Key key;
        std::size_t index = 0;
        MascotFrameList frame; // of one frame
        std::uint64_t lastUse = 0;
    };
    std::vector<StillEntry> m_stills;
    std::optional<Duration> m_lastHeaderColorUse;
    // Per mascot, the header-height keys last asked for: the latest, and the one before it.
    struct HeaderKeys {
        Key last;
        std::optional<Key> before;
        bool contains(const Key& key) const { return last == key || before == key; }
    };
    std::unordered_map<MascotID, HeaderKeys> m_lastHeaderColorKeys;
    std::vector<MascotID> m_headerColorOrder;
    MascotFrameList m_poof;
    std::uint64_t m_useClock = 0;
    // Counts purges: a task that began before the latest purge throws its frames away.
    std::uint64_t m_purgeEpoch = 0;
    Lifetime m_lifetime; // last: tasks stop before the tables go
};

} // namespace qelvane
