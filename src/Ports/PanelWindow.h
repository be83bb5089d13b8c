#pragma once

#include "Ports/PanelCommand.h"
#include "Ports/PanelGeometry.h"
#include "Core/Settings/AppearancePreference.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qelvane {

// The floating panel's window: frameless, above other windows, a rounded translucent background, the
// panel's content hosted inside. Live: QtPanelWindow (Platform/Shell). Main loop thread only.
class PanelWindow {
public:
    struct Callbacks {
        std::function<void()> escape;
        // A shortcut the content did not take; true when it was handled.
        std::function<bool(const PanelKeyPress&)> keyEquivalent;
        // The window lost the keyboard focus (another window took it, or a click went elsewhere).
        std::function<void()> resignedKey;
    };

    virtual ~PanelWindow() = default;

    virtual void setCallbacks(Callbacks callbacks) = 0;
    virtual void setAppearance(AppearancePreference appearance) = 0;
    // An opaque background instead of the translucent one.
    virtual void setReduceTransparency(bool reduce) = 0;
    // A fresh content host; with `highContrast`, a 1-point border above it.
    virtual void installContent(bool highContrast) = 0;
    virtual void teardownContent() = 0;
    virtual bool hasContent() const = 0;

    virtual void setFrame(const PanelRect& frame) = 0;
    virtual PanelRect frame() const = 0;
    virtual void setAlpha(double alpha) = 0;
    // Shows the window, gives it the keyboard and raises it.
    virtual void makeKeyAndOrderFront() = 0;
    virtual void orderOut() = 0;

    // Fades in (0.16 s, 0.15 s with reduced motion) and, unless reduced, drops the background 8 points
    // into place and grows the content from 0.96.
    virtual void animateOpen(bool reduceMotion) = 0;
    // Fades out (0.14 s, 0.15 s with reduced motion) and, unless reduced, lifts the background 4 points
    // and shrinks the content to 0.97.
    virtual void animateClose(bool reduceMotion) = 0;
    virtual void removeAnimations() = 0;
};

// The desktop around the panel: windows, screens, the pointer, input idle time, accessibility choices
// and the notices that move or close the panel. Live: QtPanelDesktop (Platform/Shell); NullPanelDesktop
// without a display; fakes in tests.
class PanelDesktop {
public:
    enum class Notice {
        screensChanged, // a screen came, went or changed its size
        spaceChanged, // the current workspace changed
        screensSlept, // the machine is going to sleep
        accessibilityChanged, // contrast or transparency choices changed
    };

    virtual ~PanelDesktop() = default;

    virtual std::unique_ptr<PanelWindow> makeWindow(double contentHeight) = 0;
    virtual std::vector<PanelScreen> screens() = 0;
    virtual std::optional<int> mainScreen() = 0;
    virtual PanelPoint mouseLocation() = 0;
    // Seconds since the last keyboard or pointer input; absent when unknown.
    virtual std::optional<double> secondsSinceLastInput() = 0;
    virtual bool reduceMotion() = 0;
    virtual bool reduceTransparency() = 0;
    virtual bool increaseContrast() = 0;
    // Installs the one handler for every notice from now on.
    virtual void watch(std::function<void(Notice)> handler) = 0;
    // The process's memory footprint in bytes; absent when unreadable.
    virtual std::optional<std::uint64_t> memoryFootprint() = 0;
    // Lets go of the resident pages of code and read-only data that are clean copies of files: what the work
    // just ended ran need not stay counted against the tray at rest. The bytes let go; absent when not done.
    virtual std::optional<std::uint64_t> releaseCodePages() = 0;
};

// Where the tray icon is: its frame on screen and the screen it is on, each when the tray tells.
struct PanelButtonPlace {
    std::optional<PanelRect> frame;
    std::optional<int> screen;
};

// The tray icon as the panel sees it. Live: the status item; absent when there is no tray.
class PanelStatusButton {
public:
    virtual ~PanelStatusButton() = default;
    // Asked once per placement: live, each question is a round trip to the display server.
    virtual PanelButtonPlace buttonPlace() = 0;
    virtual void setHighlighted(bool highlighted) = 0;
};

} // namespace qelvane
