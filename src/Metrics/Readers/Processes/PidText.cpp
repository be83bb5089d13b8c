#include "Metrics/Readers/Processes/PidText.h"

#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <array>

namespace qelvane::PidText {

namespace {

// Fields after the name, numbered as in proc(5): state is field 3, rss field 24.
constexpr size_t kFirstField = 3;
constexpr size_t kLastField = 24;

template<typename Number>
bool assign(std::optional<Number> value, Number& into)
{
    if (!value)
        return false;
    into = *value;
    return true;
}

bool parseFields(std::string_view rest, Stat& into)
{
    std::array<std::string_view, kLastField - kFirstField + 1> fields;
    if (TextScan::fields(rest, fields) < fields.size())
        return false;
    const auto field = [&](size_t number) { return fields[number - kFirstField]; };
    if (field(3).size() != 1)
        return false;
    into.state = field(3)[0];
    const auto ppid = TextScan::int64(field(4));
    const auto session = TextScan::int64(field(6));
    if (!ppid || !session)
        return false;
    into.ppid = static_cast<int32_t>(*ppid);
    into.session = static_cast<int32_t>(*session);
    return assign(TextScan::uint64(field(9)), into.flags) && assign(TextScan::uint64(field(14)), into.userTicks) &&
        assign(TextScan::uint64(field(15)), into.systemTicks) && assign(TextScan::int64(field(20)), into.threads) &&
        assign(TextScan::uint64(field(22)), into.startTicks) && assign(TextScan::uint64(field(24)), into.residentPages);
}

// Splits "pid (name) rest": false when the parentheses or the pid are missing.
bool split(std::string_view text, int32_t& pid, std::string_view& name, std::string_view& rest)
{
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;
    const auto number = TextScan::int64(trimmed(text.substr(0, open)));
    if (!number || *number < 1 || *number > INT32_MAX)
        return false;
    pid = static_cast<int32_t>(*number);
    name = text.substr(open + 1, close - open - 1);
    rest = text.substr(close + 1);
    return true;
}

} // namespace

bool parseStatCounters(std::string_view text, Stat& into)
{
    std::string_view name;
    std::string_view rest;
    return split(text, into.pid, name, rest) && parseFields(rest, into);
}

std::optional<Stat> parseStat(std::string_view text)
{
    Stat stat;
    std::string_view name;
    std::string_view rest;
    if (!split(text, stat.pid, name, rest) || !parseFields(rest, stat))
        return std::nullopt;
    stat.name = std::string(name);
    return stat;
}

std::optional<Owner> parseOwner(std::string_view statusText)
{
    std::string_view line;
    while (TextScan::nextLine(statusText, line)) {
        if (!line.starts_with("Uid:"))
            continue;
        line.remove_prefix(4);
        std::array<std::string_view, 2> ids;
        if (TextScan::fields(line, ids) < 2)
            return std::nullopt;
        const auto real = TextScan::uint64(ids[0]);
        const auto effective = TextScan::uint64(ids[1]);
        if (!real || !effective || *real > UINT32_MAX || *effective > UINT32_MAX)
            return std::nullopt;
        return Owner{static_cast<uint32_t>(*real), static_cast<uint32_t>(*effective)};
    }
    return std::nullopt;
}

std::string_view lastPathComponent(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> commandLine(std::string_view cmdline)
{
    constexpr std::size_t kMaxBytes = 200;
    while (!cmdline.empty() && cmdline.back() == '\0')
        cmdline.remove_suffix(1);
    if (cmdline.empty())
        return std::nullopt;
    std::string line;
    line.reserve(std::min(cmdline.size(), kMaxBytes + 3));
    for (const char c : cmdline.substr(0, kMaxBytes + 1))
        line += static_cast<unsigned char>(c) < 0x20 || c == '\x7f' ? ' ' : c;
    if (cmdline.size() > kMaxBytes) {
        // A cut inside a UTF-8 character goes back to its start.
        std::size_t end = kMaxBytes;
        while (end > 0 && (static_cast<unsigned char>(cmdline[end]) & 0xC0) == 0x80)
            --end;
        line.resize(end);
        line += "\u2026";
    }
    return line;
}

std::optional<std::string> firstArgumentName(std::string_view cmdline)
{
    const std::string_view first = cmdline.substr(0, cmdline.find('\0'));
    std::string_view name = lastPathComponent(first);
    if (name.starts_with('-'))
        name.remove_prefix(1);
    if (name.empty())
        return std::nullopt;
    return std::string(name);
}

} // namespace qelvane::PidText
