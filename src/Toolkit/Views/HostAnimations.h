#pragma once

#include "Toolkit/Views/AnimatableValue.h"
#include "Toolkit/Views/AnimationClock.h"
#include "Toolkit/Views/AnimationSlots.h"
#include "Toolkit/Views/Geometry.h"
#include "Toolkit/Views/Node.h"
#include "Toolkit/Views/Transaction.h"

#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qelvane::views {

class Host;

// A host's animation driver: the transaction an update runs under, the views under way and where each was
// drawn last frame, the clock's frames while something moves, and removed views playing their exits. It
// damages through its host, which owns it.
class HostAnimations {
public:
    explicit HostAnimations(Host& host) : m_host(host) {}
    HostAnimations(const HostAnimations&) = delete;
    HostAnimations& operator=(const HostAnimations&) = delete;

    bool isAnimating() const { return !m_animating.empty() || !m_departures.empty(); }

    // The first change with a transaction decides how the next update animates.
    void noteTransaction();
    bool transactionPending() const { return m_pendingTransaction.has_value(); }
    // An update starts under the transaction noted for it, and ends under none.
    void beginUpdate();
    void endUpdate() { m_activeTransaction = {}; }
    const Transaction& activeTransaction() const { return m_activeTransaction; }
    void withUpdateTransaction(const Transaction& transaction, const std::function<void()>& fn);

    // A property of `node` changed: it animates from what is shown now when the transaction does, else
    // it snaps and any motion it had ends.
    void animate(const Node& node, AnimationSlot slot, const AnimatableVector& oldModel,
                 const AnimatableVector& newModel, double epsilon, const Transaction& transaction);
    std::optional<AnimatableVector> presented(const Node& node, AnimationSlot slot) const;

    // Damages what moved since the last look, ends what has finished, and takes frames from the clock
    // while something moves.
    void refresh(double now);
    void stopFrames() { m_frames.reset(); }

    void departing(const Node& parent, const Node& child) { m_departures.emplace_back(parent.id(), child.id()); }
    void revived(const Node& child);
    void forget(NodeId id) { m_animating.erase(id); }

private:
    void tick();
    void finishDepartures(double now);
    bool subtreeRunning(const Node& node, double now) const;
    Rect animatedBounds(const Node& node) const;

    Host& m_host;
    AnimationClock::Subscription m_frames;
    std::unordered_map<NodeId, Rect> m_animating; // what each moving node covered last frame
    double m_refreshedAt = std::numeric_limits<double>::quiet_NaN(); // the moment animations were last looked at
    std::vector<std::pair<NodeId, NodeId>> m_departures; // (parent, child)
    Transaction m_activeTransaction;
    std::optional<Transaction> m_pendingTransaction;
};

} // namespace qelvane::views
