#include "Metrics/Readers/Network/WiFiReader.h"

#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <array>
#include <cmath>

namespace qelvane {

namespace {
constexpr uint64_t kCacheNs = 10'000'000'000;

class NoWiFiLinkDetails final : public WiFiLinkDetails {
public:
    Details details(const std::string&) const override { return {}; }
};

// Values end in "." when the driver reports them as absolute dBm ("-61."); older drivers give an
// unsigned byte, where 256 must be taken off. -256 (0 as a byte) means "not reported".
std::optional<double> dbm(std::string_view text)
{
    if (text.ends_with('.'))
        text.remove_suffix(1);
    auto value = TextScan::real(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    if (*value > 0)
        *value -= 256;
    if (*value <= -256 || *value == 0)
        return std::nullopt;
    return value;
}
} // namespace

const WiFiLinkDetails& WiFiLinkDetails::none()
{
    static const NoWiFiLinkDetails details;
    return details;
}

std::optional<WirelessSignal> WirelessSignal::parse(std::string_view text, std::string_view interface)
{
    // Two header lines, then "wlan0: 0000   70.  -40.  -256  0 0 0 0 0  0".
    std::string_view line;
    std::array<std::string_view, 4> fields;
    while (TextScan::nextLine(text, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != interface)
            continue;
        if (TextScan::fields(line.substr(colon + 1), fields) < fields.size())
            return std::nullopt;
        WirelessSignal signal;
        signal.levelDbm = dbm(fields[2]).value_or(0);
        signal.noiseDbm = dbm(fields[3]);
        return signal;
    }
    return std::nullopt;
}

WiFiReader::WiFiReader(const KernelTrees& trees, const UptimeClock& clock, const WiFiLinkDetails& link)
    : m_proc(trees.proc), m_sys(trees.sys), m_clock(clock), m_link(link)
{}

std::optional<WiFiInfo> WiFiReader::sample(const std::string& interfaceName)
{
    if (m_cached && m_cached->name == interfaceName && m_clock.nowNs() - m_cached->atNs < kCacheNs)
        return m_cached->info;
    const uint64_t now = m_clock.nowNs();
    m_cached = Cached{read(interfaceName), now, interfaceName};
    return m_cached->info;
}

std::optional<WiFiInfo> WiFiReader::read(const std::string& interfaceName) const
{
    // A radio switched off takes its interface down.
    const auto state = m_sys.readLine("class/net/" + interfaceName + "/operstate");
    if (state && *state == "down")
        return std::nullopt;
    const auto text = m_proc.readText("net/wireless");
    const auto signal = text ? WirelessSignal::parse(*text, interfaceName) : std::nullopt;
    if (!signal)
        return std::nullopt;
    const auto link = m_link.details(interfaceName);
    const auto rate = link.txRateMbps && *link.txRateMbps > 0 ? link.txRateMbps : std::nullopt;
    // No signal and no rate: the radio is on but not associated.
    if (signal->levelDbm == 0 && !rate)
        return std::nullopt;
    WiFiInfo info;
    if (signal->levelDbm != 0)
        info.rssi = static_cast<int64_t>(std::lround(signal->levelDbm));
    if (signal->noiseDbm)
        info.noise = static_cast<int64_t>(std::lround(*signal->noiseDbm));
    info.txRateMbps = rate;
    info.channel = link.channel;
    return info;
}

} // namespace qelvane
