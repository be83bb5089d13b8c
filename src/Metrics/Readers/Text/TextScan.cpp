/*
 * Cuts text into lines and fields and turns pieces of it into numbers. Lines and fields are views
 * into the caller's text, so they are valid only while that text lives. nextLine and nextField
 * also move the caller's view past what they return, which is what ends a loop over them. The
 * number parsers share one template that accepts a piece only when from_chars uses up all of it.
 */
#include "Metrics/Readers/Text/TextScan.h"

#include "Core/Util/TextTrim.h"

#include <algorithm>
#include <charconv>

namespace qelvane::TextScan {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

template<typename T>
std::optional<T> whole(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12kB" stops at the "k", so end falls short of the text's end and the result is absent.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
} // namespace

bool nextLine(std::string_view& text, std::string_view& line)
{
    if (text.empty())
        return false;
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) {
        line = text;
        text = {};
    } else {
        line = text.substr(0, end);
        // The line feed goes too: "a\n\nb" gives "a", an empty line and "b", while a final line
        // feed adds no extra line.
        text.remove_prefix(end + 1);
    }
    return true;
}

bool nextField(std::string_view& text, std::string_view& field)
{
    size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    if (start == text.size()) {
        text = {};
        return false;
    }
    size_t end = start;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    field = text.substr(start, end - start);
    text.remove_prefix(end);
    return true;
}

size_t fields(std::string_view line, std::span<std::string_view> out)
{
    size_t count = 0;
    std::string_view field;
    while (nextField(line, field)) {
        if (count < out.size())
            out[count] = field;
        ++count;
    }
    return count;
}

std::optional<uint64_t> uint64(std::string_view text)
{
    // from_chars takes no leading plus, so one is removed first; "++5" still fails.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return whole<uint64_t>(text);
}

std::optional<int64_t> int64(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return whole<int64_t>(text);
}

std::optional<double> real(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return whole<double>(text);
}

std::optional<std::vector<int>> cpuList(std::string_view text)
{
    std::vector<int> cpus;
    text = trimmed(text);
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view range = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const size_t dash = range.find('-');
        const auto first = whole<int>(range.substr(0, dash));
        // A range without a dash is a single CPU: "0-3,8" adds 0 to 3, then 8 to 8.
        const auto last = dash == std::string_view::npos ? first : whole<int>(range.substr(dash + 1));
        // A bound keeps a corrupt list from allocating without limit.
        if (!first || !last || *first < 0 || *last < *first || *last >= 65536)
            return std::nullopt;
        for (int cpu = *first; cpu <= *last; ++cpu)
            cpus.push_back(cpu);
    }
    // Ranges may overlap or come out of order, and unique drops only adjacent repeats, so sorting
    // has to come first: "2-3,0-2" ends as 0, 1, 2, 3.
    std::sort(cpus.begin(), cpus.end());
    cpus.erase(std::unique(cpus.begin(), cpus.end()), cpus.end());
    return cpus;
}

} // namespace qelvane::TextScan
