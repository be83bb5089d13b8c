#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/QaSwitches.h"
#include "Core/Snapshot/SnapshotAppearance.h"
#include "Core/Snapshot/SnapshotScene.h"
#include "Core/Util/FormatParts.h"
#include "Toolkit/Graphics/Color.h"
#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Views/AnimationClock.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/Components/Ticker.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qelvane {

namespace views {
class Host;
class Node;
} // namespace views

// The QA check of the layer-drawn ticker numerals: the live glyph layers held against the whole-line text
// drawing and the plain view text the snapshots draw, film strips of its animations on a frozen clock, and
// (QELVANE_TICKER_CHECK=<file>) the cost of one value change, the glyph cache's budget and a burst's
// settle. Main loop only.
struct TickerCheck {
    // Lets the loop run for a while (the 2 ms slices of a settle, the burst's waits).
    using Pump = std::function<void(Duration)>;

    // One ticker style under test.
    struct Spec {
        std::string name;
        double size = 13;
        gfx::FontWeight weight = gfx::FontWeight::semibold;
        gfx::FontDesign design = gfx::FontDesign::rounded;
        std::optional<views::ColorPair> color{};
        std::optional<bool> rolls{};
        std::optional<double> tracking{};
        double opacity = 1;

        bool operator==(const Spec&) const = default;
        Ticker ticker(const FormatParts& parts, std::optional<double> duration = std::nullopt) const;
    };
    static const Spec& heroCard();
    static const Spec& heroDetail();
    static const Spec& small();
    static const Spec& rate();
    static const Spec& io();
    static const Spec& coin();
    static const Spec& label();

    // One value in one style, padded by 4 pt and at its ideal size: the layer-drawn ticker, or with
    // `staticText` the plain view text the snapshots draw.
    struct Probe {
        Spec spec;
        FormatParts parts;
        std::optional<double> duration{};
        bool staticText = false;

        bool operator==(const Probe&) const = default;
        views::View body(views::Ctx& cx) const;
    };

    // The clock of the harness's layers: a time offset and a speed over the loop's monotonic time. At
    // speed 0 it stands at its offset.
    class Clock final : public views::AnimationClock {
    public:
        explicit Clock(const MainLoop& loop) : m_loop(loop) {}
        double now() const override;
        double offset() const { return m_offset; }
        void setOffset(double seconds);
        double speed() const { return m_speed; }
        void setSpeed(double speed);

    private:
        double loopSeconds() const;
        const MainLoop& m_loop;
        double m_offset = 0;
        double m_speed = 1;
        double m_anchor = 0;
    };

    // What a film drives: shown values, settles and the frozen clock.
    class Stage {
    public:
        virtual ~Stage() = default;
        // Shows a value; `immediate` adds a settle without waiting for a caller.
        virtual void show(const FormatParts& parts, std::optional<double> duration, bool immediate) = 0;
        virtual void settle() = 0;
        virtual void rest() = 0;
        virtual void setTime(double t) = 0;
    };

    // A probe hosted off screen (no window) with the ticker's animation clock frozen; time moves only
    // through setTime and rest. While one lives, TickerLayerDrawing::sweepsPaused is set, so that leaving glyphs
    // stay on screen while time is scrubbed.
    class Harness final : public Stage {
    public:
        Harness(MainLoop& loop, Pump pump, Spec spec, const FormatParts& parts, SnapshotAppearance appearance,
                bool staticText);
        ~Harness() override;
        Harness(const Harness&) = delete;
        Harness& operator=(const Harness&) = delete;

        const Spec& spec() const { return m_spec; }
        bool staticText() const { return m_staticText; }
        // The ticker's clock: none while the host holds no layer-drawn ticker.
        Clock* clock() const;
        TickerLayerDrawing* tickerView() const;
        views::Host& host() const { return *m_host; }

        void show(const FormatParts& parts, std::optional<double> duration, bool immediate) override;
        // Swaps in a new probe without settling.
        void swap(const FormatParts& parts, std::optional<double> duration = std::nullopt);
        void settle() override;
        void rest() override;
        void setTime(double t) override;
        // The ticker's pixels at 2x over `background`; none without a layer-drawn ticker.
        std::optional<gfx::Image> frame(const gfx::Color& background) const;

        // The first layer-drawn ticker in a view tree, depth first.
        static TickerLayerView::Local* find(const views::Node* node);

    private:
        MainLoop& m_loop;
        Pump m_pump;
        Spec m_spec;
        SnapshotAppearance m_appearance;
        bool m_staticText;
        std::shared_ptr<Clock> m_clock;
        std::unique_ptr<views::Host> m_host;
        double m_base = 0;
        bool m_frozen = false;
    };

    // Rest comparison.
    struct Case {
        Spec spec;
        FormatParts parts;
    };
    static const std::vector<Case>& restCases();
    static gfx::Color background(SnapshotAppearance appearance);
    struct Rest {
        std::optional<gfx::Image> image;
        std::vector<nlohmann::json> rows;
    };
    static Rest rest(MainLoop& loop, const Pump& pump, SnapshotAppearance appearance);
    // One compared case: its three pictures (any may be missing) and what comes of them.
    struct CaseImages {
        std::optional<gfx::Image> live;
        std::optional<gfx::Image> line;
        std::optional<gfx::Image> text;
    };
    struct CaseResult {
        nlohmann::json row;
        std::vector<gfx::Image> sheetRow;
        std::string label;
    };
    // None when a picture is missing: the case is left out.
    static std::optional<CaseResult> compareCase(const Case& c, SnapshotAppearance appearance,
                                                 const CaseImages& images);
    // The value drawn as one text line for the number and one for the unit, at the ticker's own glyph
    // positions, font, tracking and baseline.
    static std::optional<gfx::Image> wholeLine(const Spec& spec, const FormatParts& parts,
                                               SnapshotAppearance appearance);
    // The plain view text of the ticker (what the snapshots draw), padded by 4 pt, at 2x.
    static std::optional<gfx::Image> staticRow(const Spec& spec, const FormatParts& parts,
                                               SnapshotAppearance appearance);
    struct PixelBox {
        int x = 0, y = 0, width = 0, height = 0; // y from the top row
        bool operator==(const PixelBox&) const = default;
    };
    // The box of the pixels differing from the background by more than 24 (summed over red, green, blue).
    static std::optional<PixelBox> inkBox(const gfx::Image& image, const gfx::Color& background);
    // Both images re-placed with their ink 4 px from the top-left of equal canvases; unchanged when
    // either has no ink.
    static std::pair<gfx::Image, gfx::Image> alignOnInk(const gfx::Image& a, const gfx::Image& b,
                                                        const gfx::Color& background);
    // "maxChannelDiff", "meanChannelDiff" (3 decimals), "pixelsOver8" (5 decimals).
    static nlohmann::json statistics(int max, double mean, double over8);

    // Films and sheets.
    struct Film {
        std::string label;
        Spec spec;
        std::vector<double> times;
        std::function<void(Stage&, const std::function<void(double)>& shot)> run;
    };
    static std::vector<Film> films();
    static std::optional<gfx::Image> motion(MainLoop& loop, const Pump& pump, SnapshotAppearance appearance);
    // Rows of images under a header, each row under its label (pixels: 20 side margins, 12 gaps, a 50 px
    // header band, 30 px label bands, 12 px below each row).
    static std::optional<gfx::Image> grid(const std::vector<std::vector<gfx::Image>>& rows,
                                          const std::vector<std::string>& labels, const std::string& header,
                                          SnapshotAppearance appearance);
    // "perf-ticker-rest" and "perf-ticker-motion", light and dark at scale 2.
    static std::vector<SnapshotScene> scenes();

    // The timed check (QELVANE_TICKER_CHECK=<file>).
    static void runIfRequested(const QaSwitches& qa);
    struct Timings {
        double median = 0, p90 = 0, max = 0;
    };
    // Upper median, p90 at floor(0.9 n), maximum; 3 decimals, halves away from zero. Zeros when empty.
    static Timings timings(std::vector<double> samples);
    // The values a style runs through in the update-cost sweep, in order.
    static std::vector<std::pair<Spec, std::vector<FormatParts>>> updateCases();
    // a, a + s, ... while below b, and b when one of them equals it exactly.
    static std::vector<double> sequence(double from, double to, double step);
    struct BurstCounts {
        int cells = -1;
        int leaving = -1;
    };
    // The verdict: the cache within budget, the burst settled, and every rest row's mean difference
    // against the whole line at most 1.5.
    static bool verdict(const nlohmann::json& report);
    // The "glyphCache" section of a sweep that started from an empty cache: it passes when neither the
    // cache's largest size (`peakBytes`) nor what the sweep asked of it (`askedBytes`, the bitmaps drawn,
    // kept or dropped) exceeds the budget; a cache that stays within it only by dropping glyphs fails.
    static nlohmann::json glyphCacheReport(std::size_t peakBytes, std::uint64_t askedBytes, std::size_t updates);
    static nlohmann::json run(MainLoop& loop, const Pump& pump);
    // Writes the report; the "ticker-check: PASS|FAIL -> <path>" line on standard error when it could.
    static bool write(const nlohmann::json& report, const std::string& path);

    static constexpr std::size_t kCacheBudget = 1'572'864;
    static constexpr const char* restHeader = "live glyph layers | whole-line text | diff x8 | view text (snapshots)";
};

} // namespace qelvane
