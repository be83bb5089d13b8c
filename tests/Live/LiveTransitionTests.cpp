#include "LiveWalk.h"

#include <iostream>

namespace qelvane::live {

namespace {

double luminance(const unsigned char* p) { return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255; }

// Pictures of `band` taken one after another for `span`.
std::vector<Image> picturesFor(LiveDesktop& desktop, const Rect& band, std::chrono::milliseconds span)
{
    std::vector<Image> frames;
    const auto end = Clock::now() + span;
    while (Clock::now() < end)
        frames.push_back(desktop.screenshot(band));
    return frames;
}

} // namespace

// "Let's go" at the end of the welcome: once the panel takes over, no picture shows the welcome's words
// through the panel's cards. The words are the dark pixels of the welcome where the settled panel is light; a
// picture of the hand-over that is clearly darker there still shows them.
TEST_F(LiveWalk, TheWelcomeHandsOverToTheTabsWithoutItsWordsShowingThrough)
{
    startFirstRun();
    ASSERT_TRUE(check(!app().waitForLabel("Next", 10s, true).frame.empty(), "the first run opens on the welcome"));
    ASSERT_TRUE(check(clickLabel("Next", true), "Next leads to the pretend load"));
    app().settled(3s);
    ASSERT_TRUE(check(clickLabel("Next", true), "Next leads to the gift"));
    const HostWindow gift = app().settled(3s, 2);
    const Rect band{gift.frame.x, gift.frame.y, gift.frame.width,
                    std::min(760, LiveDesktop::kScreenHeight - gift.frame.y)};
    // The gift page slid all the way in: its words where they stay until the end.
    std::this_thread::sleep_for(1200ms);
    waitForStillPixels({band.x, band.y + 205, band.width, gift.frame.height - 275});
    const Image welcome = desktop().screenshot(band);
    shot("the gift page");
    ASSERT_TRUE(check(clickLabel("Let's go", true), "Let's go is pressed"));
    const std::vector<Image> frames = picturesFor(desktop(), band, 3200ms);
    ASSERT_TRUE(check(!app().waitForLabel("Overview", 5s).frame.empty(), "the tabs show"));
    const HostWindow panel = app().settled(3s, 2);
    const Image tabs = desktop().screenshot(band);
    shot("the tabs");

    // Inside both windows, below the welcome's sky (its outro plays there) and above its buttons: the page's
    // words over a part that is plain and light in the panel.
    const int height = std::min(gift.frame.height, panel.frame.height);
    std::vector<std::pair<int, int>> words;
    for (int y = 205; y < height - 70; ++y)
        for (int x = 0; x < band.width; ++x)
            if (luminance(welcome.at(x, y)) < 0.45 && luminance(tabs.at(x, y)) > 0.85)
                words.emplace_back(x, y);
    ASSERT_GT(words.size(), 500u) << "the welcome's words lie over light parts of the panel";

    int handOver = 0, showingThrough = 0;
    std::string list;
    for (size_t i = 0; i < frames.size(); ++i) {
        int asWelcome = 0, darker = 0;
        for (const auto& [x, y] : words) {
            const double f = luminance(frames[i].at(x, y));
            asWelcome += std::abs(f - luminance(welcome.at(x, y))) < 0.08;
            darker += f < luminance(tabs.at(x, y)) - 0.2;
        }
        if (asWelcome * 2 > static_cast<int>(words.size()))
            continue; // still the welcome
        ++handOver;
        if (darker * 30 > static_cast<int>(words.size())) {
            ++showingThrough;
            if (showingThrough <= 12)
                list += " " + std::to_string(i) + ":" + std::to_string(darker * 100 / words.size()) + "%";
            if (showingThrough <= 3)
                frames[i].savePNG(results() / ("showing-through-" + std::to_string(i) + ".png"));
        }
    }
    std::cout << "live: " << handOver << " pictures of the hand-over, " << showingThrough
              << " with the welcome's words in them" << std::endl;
    check(handOver > 0, "pictures of the hand-over were taken");
    check(showingThrough == 0, "no picture shows the welcome's words through the panel",
          "pictures and the share of the words still dark:" + list);
}

} // namespace qelvane::live
