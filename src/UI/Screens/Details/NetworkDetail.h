#pragma once

#include "Core/Net/HttpTransport.h"
#include "Core/Net/PublicIPLookup.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Core/Util/FormatParts.h"
#include "Metrics/Models/NetworkMetrics.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/Screens/Details/HistoryRange.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The network detail body: the rates in large numerals with the connection and signal pills, down and up
// mirrored about one baseline (each half with its own maximum), and the connection's rows, two of which
// copy their address and one of which looks the public address up when asked.
struct NetworkDetail {
    HistoryRange range = HistoryRange::oneMinute;

    // The Public IP row: nothing asked, a lookup running, the address found, or the lookup failed.
    struct PublicIPState {
        enum class Phase { hidden, loading, loaded, failed };
        Phase phase = Phase::hidden;
        std::string text; // loaded: the address; failed: why, in a few words

        static PublicIPState hidden() { return {}; }
        static PublicIPState loading() { return {Phase::loading, {}}; }
        static PublicIPState loaded(std::string text) { return {Phase::loaded, std::move(text)}; }
        static PublicIPState failed(std::string why) { return {Phase::failed, std::move(why)}; }
        bool operator==(const PublicIPState&) const = default;
    };

    // The page's own state, made anew each time the page is: the public address and which row's value was
    // just copied. A lookup answering after the page has gone changes nothing.
    class Session : public std::enable_shared_from_this<Session> {
    public:
        static constexpr Duration copiedFor = std::chrono::milliseconds(1200);

        Observable<PublicIPState> publicIP{PublicIPState::hidden()};
        Observable<std::optional<std::string>> copied{std::nullopt};

        // "Show" and "Try again": loading, then loaded or failed with the reason as the lookup answers
        // (failed at once, "No connection", without a transport).
        void lookUpPublicIP(HttpTransport* transport, HttpRequest request = PublicIPLookup::request());
        // Puts `value` on the clipboard and marks `label` copied until 1.2 s after the last click, unless
        // another row's click takes the mark first.
        void copy(const std::string& label, const std::string& value, MainLoop& loop);

    private:
        ScopedTimer m_copyTimer;
        std::uint64_t m_copyClicks = 0;
    };

    struct Local {
        std::shared_ptr<Session> session = std::make_shared<Session>();
    };

    static constexpr double downloadFloor = 65536;
    static constexpr double uploadFloor = 16384;

    // "Excellent" from −55 dBm, "Good" from −67, "Fair" from −75, else "Weak"; none without a reading.
    static std::optional<std::string> signalQuality(const std::optional<WiFiInfo>& wifi);
    // The interface's name and, online, its kind ("wlan0, Wi-Fi"); "Not connected" when neither is known.
    static std::string interfaceRowText(const NetworkMetrics& network);
    // "866 Mbps" from the whole part of the rate; none for a rate that is not a finite, representable number.
    static std::optional<std::string> linkRateText(double mbps);
    // The chart's tick labels: the download maximum at the top, the upload maximum at the bottom, "0" between.
    static std::string tickLabel(double tick, double downloadMax, double uploadMax, bool bits);
    // The Connection rows' labels, in order, for the rows this sample has.
    static std::vector<std::string> rowLabels(const NetworkMetrics& network);

    bool operator==(const NetworkDetail&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;
};

// A rate in large numerals under its arrow and title.
struct BigRate {
    std::string symbol;
    std::string title;
    FormatParts parts;
    MetricColor color{0, 0, 0, 0, {}};

    bool operator==(const BigRate& o) const
    {
        return symbol == o.symbol && title == o.title && parts == o.parts && color.basePair == o.color.basePair;
    }
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
