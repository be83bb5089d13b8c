#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Core/Settings/CardSize.h"
#include "UI/Screens/Overview/Layout/BentoAutoscroller.h"
#include "Model/Overview/GridGeometry.h"
#include "UI/Screens/Overview/Layout/PointerTracker.h"

#include <memory>

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// A size in points (a translation).
struct GridSize {
    double width = 0;
    double height = 0;
    bool operator==(const GridSize&) const = default;
};

// The transient state of editing the Overview grid: the dragged card and where it is, the live order, the
// resized card and its snap size, the selection and the card that has just landed. Observed fields tell
// their readers only when a value really changes; the plain ones change with every pointer move and tell
// nobody. Persists nothing. Main thread only.
class LayoutEditSession {
public:
    using CardID = std::optional<std::string>;

    Observable<CardID> dragID;
    Observable<GridFrame> dragStartFrame;
    Observable<GridSize> dragTranslation;
    Observable<GridPoint> dragGrab; // in the grid's own space
    Observable<std::optional<std::vector<std::string>>> dragOrder; // the live order while dragging
    Observable<double> dragTilt{0.0}; // degrees, −3…3
    Observable<bool> dragPulse{false};
    Observable<CardID> landedID;
    Observable<CardID> resizeID;
    Observable<GridFrame> resizeStartFrame;
    Observable<GridSize> resizeTranslation;
    Observable<std::optional<CardSize>> resizeSize;
    Observable<CardID> selectedID;
    // Seconds since 1 January 2001 UTC at which the edit-mode wobble is held; stills set it.
    Observable<std::optional<double>> frozenJiggleTime;

    // Not observed.
    GridPoint bentoOrigin; // the grid's top-left corner in window points
    GridPoint lastWindowPoint; // the last known pointer position in window points
    std::optional<double> lastMoveX;
    double lastMoveTime = 0;
    double velocityX = 0;
    PointerTracker tracker; // made with the session, never replaced
    std::unique_ptr<BentoAutoscroller> autoscroll; // from the first entry into edit mode
    ScopedTimer tiltReset;
    ScopedTimer pulseReset;
    // The loop that runs the short tasks and the autoscroll ticks, and whose monotonic clock is the
    // media time of the tilt and the haptics; the screen sets it. Without one, nothing is scheduled.
    MainLoop* loop = nullptr;

    double mediaTime() const;

    // Where the pointer is during a drag, in the grid's space: the grab moved by the translation.
    GridPoint dragPointer() const
    {
        const GridPoint grab = dragGrab.get();
        const GridSize t = dragTranslation.get();
        return {grab.x + t.width, grab.y + t.height};
    }
    bool interacting() const { return dragID.get().has_value() || resizeID.get().has_value(); }

    // Ends any drag or resize: stops the tracker and the autoscroller, cancels the tilt and pulse
    // tasks, and puts the drag and resize state back to rest. The selection, the landed card, the
    // start frames and the grab stay.
    void endInteraction();
};

} // namespace qelvane
