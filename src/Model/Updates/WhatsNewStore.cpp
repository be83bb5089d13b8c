/*
 * Keeps a small release record in the defaults store and decides from it whether a version's notes
 * are offered. load() reads the three keys, decide() compares the running version with the last
 * launched one and returns a new state without storing it, and save() writes that state back. A
 * pending version and its start date belong together: save() writes both or clears both, and
 * decide() makes an offer only when both are present.
 */
#include "Model/Updates/WhatsNewStore.h"

#include "Core/Settings/DefaultsStore.h"
#include "Core/Util/JSONOutput.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qelvane {

namespace {

// "release.whatsNewSince" holds {"date": seconds since 2001-01-01 UTC}; anything else reads as absent.
constexpr const char* kDateTag = "date";

// Numbers are accepted besides strings, so a version stored as a bare number still loads; other
// types read as absent.
std::optional<std::string> versionText(const std::optional<DefaultsValue>& value)
{
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_number_integer())
        return JSONOutput::libraryText(*value, -1);
    if (value->is_number_float()) {
        // A whole double is written without its fraction, so 2.0 reads as "2". The finite and 1e15
        // tests come before the cast because converting a double that int64 cannot hold is
        // undefined.
        const double d = value->get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return std::to_string(static_cast<std::int64_t>(d));
        return JSONOutput::libraryText(*value, -1);
    }
    return std::nullopt;
}

std::optional<Date> dateValue(const std::optional<DefaultsValue>& value)
{
    // The order of these tests matters: the value must be known to hold the tag before at() is
    // called, which throws on a missing key.
    if (!value || !value->is_object() || value->size() != 1 || !value->contains(kDateTag))
        return std::nullopt;
    const DefaultsValue& seconds = value->at(kDateTag);
    if (!seconds.is_number() || !std::isfinite(seconds.get<double>()))
        return std::nullopt;
    return Date::fromSecondsSinceReferenceDate(seconds.get<double>());
}

bool isUnicodeNumeric(char32_t c)
{
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

char32_t decodeOne(std::string_view s, std::size_t i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // A stray continuation byte or a sequence cut off by the end of the text gives U+FFFD; i +
    // extra is the index of the sequence's last byte.
    if (extra <= 0 || i + std::size_t(extra) >= s.size())
        return extra == 0 ? b : 0xFFFD;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes. The bytes C2 BD give 2 << 6 | 0x3D = 0xBD, the one-half sign.
    char32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
    return cp;
}

// The leading run of numeric characters as a plain ASCII integer; 0 when the run is empty, holds any
// other numeric character (another script's digit, a fraction) or does not fit 64 bits.
std::int64_t componentValue(std::string_view piece)
{
    std::size_t digits = 0;
    while (digits < piece.size() && piece[digits] >= '0' && piece[digits] <= '9')
        ++digits;
    if (digits < piece.size() && static_cast<unsigned char>(piece[digits]) >= 0x80 &&
        isUnicodeNumeric(decodeOne(piece, digits)))
        return 0;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + digits, value);
    (void)end;
    // "10beta" gives 10, while "beta" has no digits, which from_chars reports as an error just
    // like an overflow.
    return error == std::errc() ? value : 0;
}

std::vector<std::int64_t> components(std::string_view version)
{
    std::vector<std::int64_t> out;
    std::size_t start = 0;
    while (start <= version.size()) {
        std::size_t dot = version.find('.', start);
        if (dot == std::string_view::npos)
            dot = version.size();
        // Empty pieces are skipped and not counted as zero, so "1..2" yields 1 and 2.
        if (dot > start)
            out.push_back(componentValue(version.substr(start, dot - start)));
        start = dot + 1;
    }
    return out;
}

} // namespace

WhatsNewStore::State WhatsNewStore::load() const
{
    return State{
        .lastLaunched = versionText(m_defaults.object(kLastLaunchedKey)),
        .pending = versionText(m_defaults.object(kPendingKey)),
        .since = dateValue(m_defaults.object(kSinceKey)),
    };
}

void WhatsNewStore::save(const State& state)
{
    m_defaults.set(kLastLaunchedKey,
                   state.lastLaunched ? std::optional<DefaultsValue>(*state.lastLaunched) : std::nullopt);
    if (state.pending && state.since) {
        m_defaults.set(kPendingKey, DefaultsValue(*state.pending));
        m_defaults.set(kSinceKey, DefaultsValue{{kDateTag, state.since->secondsSinceReferenceDate()}});
    } else {
        clearPending();
    }
}

void WhatsNewStore::clearPending()
{
    m_defaults.set(kPendingKey, std::nullopt);
    m_defaults.set(kSinceKey, std::nullopt);
}

int WhatsNewStore::compare(std::string_view a, std::string_view b)
{
    const std::vector<std::int64_t> x = components(a);
    const std::vector<std::int64_t> y = components(b);
    // Missing trailing components count as 0, so 1.2 equals 1.2.0; the comparison is numeric, so
    // 1.10 is above 1.9.
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        const std::int64_t l = i < x.size() ? x[i] : 0;
        const std::int64_t r = i < y.size() ? y[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

WhatsNewStore::Decision WhatsNewStore::decide(const State& state, const std::string& current, Date now,
                                              bool existingUser)
{
    // The new state starts with the running version as last launched, so each return path below
    // records it.
    Decision d{std::nullopt, State{current, state.pending, state.since}, {}};
    if (!state.lastLaunched && !existingUser) {
        d.state.pending.reset();
        d.state.since.reset();
        d.reason = "first launch";
        return d;
    }
    // An existing user without a launch record counts as coming from 0.1.0, so a higher running
    // version is treated as an update.
    const std::string previous = state.lastLaunched.value_or("0.1.0");
    const int order = compare(current, previous);
    if (order < 0) {
        d.state.pending.reset();
        d.state.since.reset();
        d.reason = "downgraded from " + previous;
        return d;
    }
    // Going from 1.2.0 to 1.3.0 makes 1.3.0 pending from now on, replacing an older pending
    // version that was never seen.
    if (order > 0) {
        d.state.pending = current;
        d.state.since = now;
        d.reason = "updated from " + previous + (state.lastLaunched ? "" : " (no launch record, existing user)");
    } else {
        d.reason = "same version";
        if (!d.state.pending)
            return d;
    }
    // A clock set back makes the age negative, which still counts as fresh.
    if (d.state.since && now.secondsSince(*d.state.since) < kOfferSeconds && d.state.pending == current) {
        d.show = current;
        if (order == 0)
            d.reason = "still unseen";
        return d;
    }
    // Pending always holds a value here. It is matched as text: with 1.3.0 running and already
    // recorded, a pending 1.2.0 is stale, while a pending 1.3.0 that is too old or has no date is
    // expired.
    d.reason = d.state.pending == current ? "expired" : "stale pending " + *d.state.pending;
    d.state.pending.reset();
    d.state.since.reset();
    return d;
}

} // namespace qelvane
