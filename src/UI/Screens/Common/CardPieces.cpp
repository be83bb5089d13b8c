#include "UI/Screens/Common/CardPieces.h"

#include <algorithm>
#include <cmath>

namespace qelvane::CardPieces {

std::int64_t wholePercent(double fraction)
{
    if (!(fraction > 0))
        return 0;
    return static_cast<std::int64_t>(std::round(std::min(fraction, 1e12) * 100));
}

std::optional<double> sweepDelay(const CardContext& context)
{
    if (!context.playEntrance)
        return std::nullopt;
    return 0.04 + 0.028 * static_cast<double>(context.rank) + 0.08;
}

bool isShortLarge(const CardContext& context)
{
    return context.size == CardSize::large && context.height > 0 && context.height < 200;
}

namespace {

bool wordAt(const std::string& s, std::size_t at, std::size_t length)
{
    const auto edge = [&](std::size_t i) { return i >= s.size() || s[i] == ' ' || s[i] == '(' || s[i] == ')'; };
    return (at == 0 || edge(at - 1)) && edge(at + length);
}

void eraseAll(std::string& s, const std::string& mark, bool wholeWord)
{
    for (std::size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at)) {
        if (wholeWord && !wordAt(s, at, mark.size())) {
            at += mark.size();
            continue;
        }
        s.erase(at, mark.size());
    }
}

} // namespace

std::string chipName(std::string name)
{
    // The clock speed ends the name; what follows it ("@ 2.10GHz", "@ 3.2 GHz") goes with it.
    if (const std::size_t at = name.find('@'); at != std::string::npos) {
        const std::size_t unit = name.find("Hz", at);
        name.erase(at, unit == std::string::npos ? std::string::npos : unit + 2 - at);
    }
    for (const char* mark : {"(R)", "(r)", "(TM)", "(tm)"})
        eraseAll(name, mark, false);
    eraseAll(name, "CPU", true);
    std::string out;
    for (char c : name) {
        if (c == '\t' || c == '\n')
            c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace qelvane::CardPieces
