#pragma once

#include "Ports/PanelWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace qelvane::testing {

// A panel window that records what it was asked to do.
class FakePanelWindow final : public PanelWindow {
public:
    Callbacks callbacks;
    PanelRect currentFrame;
    double alpha = 1;
    bool visible = false;
    bool content = false;
    bool highContrast = false;
    bool opaque = false;
    int installs = 0;
    std::vector<PanelRect> frames;
    std::vector<std::string> calls;
    std::optional<AppearancePreference> appearance;
    double alphaAtFront = -1; // the alpha the window last had when it was brought to the front

    explicit FakePanelWindow(double height) : currentFrame{0, 0, 376, height} {}

    void setCallbacks(Callbacks c) override { callbacks = std::move(c); }
    void setAppearance(AppearancePreference a) override { appearance = a; }
    void setReduceTransparency(bool reduce) override { opaque = reduce; }
    void installContent(bool contrast) override
    {
        content = true;
        highContrast = contrast;
        ++installs;
        calls.push_back("content");
    }
    void teardownContent() override { content = false; }
    bool hasContent() const override { return content; }
    void setFrame(const PanelRect& f) override
    {
        currentFrame = f;
        frames.push_back(f);
    }
    PanelRect frame() const override { return currentFrame; }
    void setAlpha(double a) override { alpha = a; }
    void makeKeyAndOrderFront() override
    {
        visible = true;
        alphaAtFront = alpha;
        calls.push_back("front");
    }
    void orderOut() override
    {
        visible = false;
        calls.push_back("orderOut");
    }
    void animateOpen(bool reduce) override { calls.push_back(reduce ? "open reduced" : "open"); }
    void animateClose(bool reduce) override { calls.push_back(reduce ? "close reduced" : "close"); }
    void removeAnimations() override {}
};

// A desktop of given screens, pointer and idle time; notices are raised by the test.
class FakePanelDesktop final : public PanelDesktop {
public:
    std::vector<PanelScreen> screenList;
    std::optional<int> main;
    PanelPoint mouse;
    std::optional<double> idle = 0.0;
    bool motionReduced = false;
    bool transparencyReduced = false;
    bool contrastIncreased = false;
    std::function<void(Notice)> handler;
    FakePanelWindow* lastWindow = nullptr;
    int windowsMade = 0;

    std::unique_ptr<PanelWindow> makeWindow(double height) override
    {
        auto window = std::make_unique<FakePanelWindow>(height);
        lastWindow = window.get();
        ++windowsMade;
        return window;
    }
    std::vector<PanelScreen> screens() override { return screenList; }
    std::optional<int> mainScreen() override { return main; }
    int mouseAsked = 0;
    PanelPoint mouseLocation() override
    {
        ++mouseAsked;
        return mouse;
    }
    std::optional<double> secondsSinceLastInput() override { return idle; }
    bool reduceMotion() override { return motionReduced; }
    bool reduceTransparency() override { return transparencyReduced; }
    bool increaseContrast() override { return contrastIncreased; }
    void watch(std::function<void(Notice)> h) override { handler = std::move(h); }
    std::optional<std::uint64_t> memoryFootprint() override { return 3u * 1048576u + 5; }
    int codePageReleases = 0;
    std::optional<std::uint64_t> releaseCodePages() override
    {
        ++codePageReleases;
        return 0;
    }

    void raise(Notice notice) { handler(notice); }
};

// A tray icon at a fixed place.
class FakeStatusButton final : public PanelStatusButton {
public:
    std::optional<PanelRect> frame;
    std::optional<int> screen;
    bool highlighted = false;
    int placeAsked = 0;
    PanelButtonPlace buttonPlace() override
    {
        ++placeAsked;
        return {frame, screen};
    }
    void setHighlighted(bool h) override { highlighted = h; }
};

} // namespace qelvane::testing
