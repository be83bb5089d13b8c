/*
 * Turns a process row into the texts and symbol names shown for it, and runs the search behind the
 * match hint. The search folds both strings one code point at a time and records which source
 * bytes each folded unit came from, so a match in the folded text comes back as a byte range that
 * can split the original. The tooltip and the spoken detail share one test for a command line
 * worth showing. Nothing is kept between calls.
 */
#include "UI/Screens/Common/ProcessRowText.h"

#include "Core/Util/Format.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <vector>

namespace qelvane::ProcessRowText {

namespace {

// Turkish and Azeri keep dotted and dotless i apart: there "I" folds to "ı", while default folding
// makes it "i".
uint32_t foldOptions()
{
    const std::string_view language = icu::Locale::getDefault().getLanguage();
    return language == "tr" || language == "az" ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
}

// `text` folded for comparison, with the byte range in `text` of the character each UTF-16 unit came from.
struct Folded {
    icu::UnicodeString text;
    std::vector<std::pair<std::size_t, std::size_t>> source;
};

// Folding by single characters keeps the source map exact when a character grows: "ß" becomes
// "ss", and both units point at its two bytes. The text's length must fit an int32_t.
Folded folded(std::string_view text, bool ignoreDiacritics)
{
    Folded out;
    UErrorCode status = U_ZERO_ERROR;
    // Without a normalizer the search still ignores case, and diacritics then count as
    // differences.
    const icu::Normalizer2* nfd = ignoreDiacritics ? icu::Normalizer2::getNFDInstance(status) : nullptr;
    if (U_FAILURE(status))
        nfd = nullptr;
    const uint32_t options = foldOptions();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // Ill-formed bytes decode as a negative value but still move `i` on. The replacement
        // character stands in for them, so later ranges stay aligned.
        if (c < 0)
            c = 0xFFFD;
        icu::UnicodeString piece(c);
        piece.foldCase(options);
        if (nfd) {
            UErrorCode error = U_ZERO_ERROR;
            icu::UnicodeString decomposed = nfd->normalize(piece, error);
            if (U_SUCCESS(error)) {
                // "é" decomposes to "e" and a combining acute; the mark is dropped and "e" keeps
                // the byte range of the whole "é". A mark standing alone in the text adds no
                // units.
                piece.remove();
                for (int32_t k = 0; k < decomposed.length();) {
                    const UChar32 d = decomposed.char32At(k);
                    if (u_charType(d) != U_NON_SPACING_MARK)
                        piece.append(d);
                    k += U16_LENGTH(d);
                }
            }
        }
        // One entry per UTF-16 unit, so an index into the folded text is also an index into
        // `source`.
        for (int32_t k = 0; k < piece.length(); ++k)
            out.source.emplace_back(static_cast<std::size_t>(start), static_cast<std::size_t>(i));
        out.text.append(piece);
    }
    return out;
}

} // namespace

std::string friendlyName(const ProcessDisplayName::Parts& parts)
{
    return ProcessDisplayName::joined(parts);
}

std::string friendlyName(std::string_view processName) { return friendlyName(ProcessDisplayName::parts(processName)); }

std::string valueText(const ProcessRow& row, bool byMemory)
{
    if (byMemory)
        return Format::bytes(static_cast<double>(row.memoryBytes));
    return Format::fixed(row.cpuPercent, row.cpuPercent < 10 ? 1 : 0) + "%";
}

std::optional<std::pair<std::size_t, std::size_t>> find(std::string_view text, std::string_view needle,
                                                        bool ignoreDiacritics)
{
    const Folded haystack = folded(text, ignoreDiacritics);
    const Folded wanted = folded(needle, ignoreDiacritics);
    // A needle of combining marks alone also folds to nothing when diacritics are ignored. Leaving
    // here keeps `last` below from wrapping around.
    if (wanted.text.isEmpty())
        return std::nullopt;
    const int32_t at = haystack.text.indexOf(wanted.text);
    if (at < 0)
        return std::nullopt;
    const auto first = static_cast<std::size_t>(at);
    const std::size_t last = first + static_cast<std::size_t>(wanted.text.length()) - 1;
    // The end comes from the last matched unit, not from the needle's byte length: "cafe" found in
    // "Café" covers units 0 to 3 and returns bytes 0 to 5, as "é" takes two.
    return std::make_pair(haystack.source[first].first, haystack.source[last].second);
}

std::optional<MatchHint> matchHint(const ProcessRow& row, std::string_view friendly, std::string_view query)
{
    // This test respects diacritics and the next one does not, so "cafe" does not count as visible
    // in a friendly "Café", and a raw name "Café" still yields a hint.
    if (query.empty() || find(friendly, query, false))
        return std::nullopt;
    if (const auto range = find(row.name, query, true)) {
        const std::string_view name = row.name;
        return MatchHint{std::string(name.substr(0, range->first)),
                         std::string(name.substr(range->first, range->second - range->first)),
                         std::string(name.substr(range->second))};
    }
    // The process number must match in full: "12" gives no hint for process 123.
    if (query == std::to_string(row.pid))
        return MatchHint{"pid " + std::to_string(row.pid), "", ""};
    return std::nullopt;
}

namespace {

// The command line when it tells more than the name: arguments, or a program named otherwise.
std::optional<std::string> telling(const ProcessRow& row)
{
    if (!row.commandLine || *row.commandLine == row.name)
        return std::nullopt;
    return row.commandLine;
}

} // namespace

std::string tooltip(const ProcessRow& row)
{
    std::string out = row.name;
    if (const auto line = telling(row))
        out += "\n" + *line;
    out += "\nPID " + std::to_string(row.pid);
    if (row.user)
        out += "\nUser " + *row.user;
    if (row.threads)
        out += "\n" + std::to_string(*row.threads) + " threads";
    if (row.executablePath)
        out += "\n" + *row.executablePath;
    else if (row.bundlePath)
        out += "\n" + *row.bundlePath;
    return out;
}

std::string spokenDetail(const ProcessRow& row)
{
    std::string out = "PID " + std::to_string(row.pid);
    if (row.user)
        out += ", user " + *row.user;
    if (const auto line = telling(row))
        out += ", " + *line;
    if (!row.canQuit)
        out += ". " + lockReason(row);
    return out;
}

std::string lockReason(const ProcessRow& row)
{
    switch (row.lock) {
    case ProcessLock::self: return "This is Qelvane itself";
    case ProcessLock::otherUser: return row.user ? "Owned by " + *row.user : std::string("Owned by another user");
    case ProcessLock::session: return "Part of your desktop session";
    case ProcessLock::ended: return "Already ended";
    case ProcessLock::none:
    case ProcessLock::system: break;
    }
    return "Owned by the system";
}

std::optional<std::string> iconPath(const ProcessRow& row)
{
    // The bundle wins here, while the tooltip prefers the executable's path.
    return row.bundlePath ? row.bundlePath : row.executablePath;
}

std::string tileSymbol(const ProcessRow& row)
{
    if (row.bundlePath)
        return "macwindow";
    return row.canQuit ? "terminal.fill" : "gearshape.fill";
}

} // namespace qelvane::ProcessRowText
