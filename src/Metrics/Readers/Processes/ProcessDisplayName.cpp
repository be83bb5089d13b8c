/*
 * Splits a process name into a title and an optional tag by text rules alone. parts() trims the
 * name, reduces a reverse-DNS name to its later pieces, then tries a kind in parentheses, then a
 * plain " Helper" ending, and otherwise returns the name untagged. Each step works on the result
 * of the one before, so their order matters.
 */
#include "Metrics/Readers/Processes/ProcessDisplayName.h"

#include "Core/Util/TextTrim.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qelvane::ProcessDisplayName {

namespace {

constexpr std::array<std::string_view, 9> kReverseDNSPrefixes = {"com.", "org.", "io.", "net.", "dev.",
                                                                 "app.", "us.",  "de.", "co."};
constexpr std::array<std::string_view, 4> kVendorPrefixes = {"Google ", "Microsoft ", "Adobe ", "Mozilla "};
constexpr std::string_view kHelperSuffix = " Helper";
constexpr std::string_view kHelperTag = "Helper";
constexpr size_t kMaxTagCharacters = 18;

size_t characterCount(std::string_view text)
{
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter
    // counts as one character.
    for (unsigned char byte : text)
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::vector<std::string_view> dotPieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // Empty pieces are dropped, so "a..b" gives "a" and "b". The last piece ends at the text's
    // size, and start then moves past it, which ends the loop. The pieces are views into `text`
    // and must not outlive it.
    while (start <= text.size()) {
        const size_t dot = std::min(text.find('.', start), text.size());
        if (dot > start)
            pieces.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    return pieces;
}

bool isReverseDNS(std::string_view text)
{
    // parts() drops the first two pieces, so a third is needed to leave a title: "com.example"
    // stays whole.
    if (text.find(' ') != std::string_view::npos || dotPieces(text).size() < 3)
        return false;
    for (std::string_view prefix : kReverseDNSPrefixes)
        if (text.starts_with(prefix))
            return true;
    return false;
}

std::string shortVendor(std::string_view text)
{
    for (std::string_view vendor : kVendorPrefixes)
        if (text.starts_with(vendor) && characterCount(vendor) < characterCount(text))
            return std::string(text.substr(vendor.size()));
    return std::string(text);
}

// "Outer Helper (Kind)" gives title Outer and tag Kind; absent when the name has no usable kind.
std::optional<Parts> parenthesisedKind(std::string_view s)
{
    if (!s.ends_with(')'))
        return std::nullopt;
    // The last " (" counts: "A (B) (C)" gives outer "A (B)" and inner "C". The closing bracket
    // lies after it, so the length below cannot go negative.
    const size_t open = s.rfind(" (");
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string_view outer = s.substr(0, open);
    const std::string_view inner = s.substr(open + 2, s.size() - 1 - (open + 2));
    if (outer.ends_with(kHelperSuffix))
        outer.remove_suffix(kHelperSuffix.size());
    if (outer.empty() || inner.empty() || characterCount(inner) > kMaxTagCharacters)
        return std::nullopt;
    return Parts{shortVendor(outer), std::string(inner)};
}

} // namespace

Parts parts(std::string_view name)
{
    const std::string_view bare = trimmed(name, TrimSet::blanks);
    std::string s(bare);
    if (isReverseDNS(s)) {
        // The pieces view the caller's text rather than `s`, so `s` can be replaced below.
        // "com.example.Editor.Helper" becomes "Editor Helper", which the suffix rule then splits
        // into Editor and Helper.
        const auto pieces = dotPieces(bare);
        std::string joined;
        for (size_t i = 2; i < pieces.size(); ++i) {
            if (!joined.empty())
                joined += ' ';
            joined += pieces[i];
        }
        s = std::move(joined);
    }
    if (auto kind = parenthesisedKind(s))
        return *std::move(kind);
    if (s.ends_with(kHelperSuffix) && s.size() > kHelperSuffix.size())
        return Parts{s.substr(0, s.size() - kHelperSuffix.size()), std::string(kHelperTag)};
    return Parts{std::move(s), std::nullopt};
}

std::string joined(const std::string& title, const std::optional<std::string>& tag)
{
    return tag ? title + " (" + *tag + ")" : title;
}

} // namespace qelvane::ProcessDisplayName
