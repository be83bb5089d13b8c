/*
 * Picks one release's notes out of a changelog with "## " and "### " headings and turns them into
 * a date, an intro and sections of items. The text is cut into lines, the first heading with the
 * wanted version is found, and the lines below it are gathered up to the next release heading. The
 * byte entry point checks the encoding before parsing, while the parser itself tolerates malformed
 * bytes. Lines are views into the caller's text, and the result holds its own copies.
 */
#include "Model/Updates/WhatsNew.h"

#include <cstdint>

namespace qelvane {

std::string_view bundledChangelogText(); // generated from CHANGELOG.md

namespace {

// Decodes one UTF-8 code point at `i`; a malformed sequence reads as one byte of value 0xFFFD.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& length)
{
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // The whole sequence must fit in the text: with one extra byte due and i at the last index, i
    // + 1 equals the size and the byte is malformed. For ASCII the bound is one higher, so the
    // last character still passes.
    if (extra < 0 || i + std::size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        length = 1;
        return extra == 0 ? b : 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte. For E2 80 A8 it is 0x0F, so cp goes from 2
    // to 0x80 to 0x2028.
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
        if ((c >> 6) != 0x2) {
            length = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    length = std::size_t(extra) + 1;
    return cp;
}

bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isHorizontalSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
        c == 0x205F || c == 0x3000;
}

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char32_t c = decodeAt(text, i, length);
        if (isLineBreak(c)) {
            out.push_back(text.substr(start, i - start));
            start = i + length;
        }
        i += length;
    }
    out.push_back(text.substr(start));
    return out;
}

std::string_view trimmed(std::string_view s)
{
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t length = 1;
        if (!isHorizontalSpace(decodeAt(s, begin, length)))
            break;
        begin += length;
    }
    std::size_t end = s.size();
    while (end > begin) {
        // Step back to the start of the last code point.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
            --start;
        std::size_t length = 1;
        // A decoded length that stops short of end means stray continuation bytes follow, and
        // those are kept.
        if (!isHorizontalSpace(decodeAt(s, start, length)) || start + length != end)
            break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    // The address test marks the first part, so an empty first part is still followed by a space.
    for (const std::string& part : parts)
        out += (out.empty() && &part == &parts.front() ? "" : " ") + part;
    return out;
}

// The heading's version: its first space-separated piece without surrounding brackets.
std::optional<std::string> headingVersion(std::string_view rest)
{
    std::size_t i = 0;
    while (i < rest.size() && rest[i] == ' ')
        ++i;
    if (i == rest.size())
        return std::nullopt;
    std::size_t end = rest.find(' ', i);
    std::string_view piece = rest.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    // "[1.2]" gives "1.2"; a piece made of brackets alone gives an empty string, not nullopt.
    while (!piece.empty() && (piece.front() == '[' || piece.front() == ']'))
        piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == '[' || piece.back() == ']'))
        piece.remove_suffix(1);
    return std::string(piece);
}

bool isValidUTF8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t length = 1;
        const char32_t cp = decodeAt(s, i, length);
        // A real U+FFFD in the text takes three bytes, so length 1 tells a decoding failure from
        // it.
        if (cp == 0xFFFD && length == 1 && b >= 0x80)
            return false;
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((length == 2 && cp < 0x80) || (length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

} // namespace

std::optional<ReleaseNotes> ReleaseNotes::parse(std::string_view text, const std::string& version)
{
    const std::vector<std::string_view> all = lines(text);
    std::size_t i = 0;
    std::optional<ReleaseNotes> notes;
    // The increment still runs after a match, so i is left on the line below the heading.
    for (; i < all.size() && !notes; ++i) {
        const std::string_view raw = all[i];
        if (!startsWith(raw, "## "))
            continue;
        const std::string_view rest = raw.substr(3);
        if (headingVersion(rest) != version)
            continue;
        notes = ReleaseNotes{version, std::nullopt, {}, {}};
        // In "## 1.2 - spring - extra" the date is "spring"; without a second " - " it runs to the
        // end of the line.
        if (const std::size_t dash = rest.find(" - "); dash != std::string_view::npos) {
            std::string_view second = rest.substr(dash + 3);
            second = second.substr(0, second.find(" - "));
            notes->date = std::string(trimmed(second));
        }
    }
    if (!notes)
        return std::nullopt;

    std::vector<std::string> bullet, paragraph;
    bool bulletOpen = false, paragraphOpen = false;
    // Stores the open bullet or paragraph; at most one is open, and with none open nothing is
    // added. A paragraph goes to the intro only while there is no section, and a bullet before any
    // heading creates one without a title.
    const auto finish = [&] {
        if (bulletOpen) {
            if (notes->sections.empty())
                notes->sections.push_back(Section{std::nullopt, {}});
            notes->sections.back().items.push_back(joined(bullet));
        } else if (paragraphOpen) {
            if (notes->sections.empty())
                notes->intro.push_back(joined(paragraph));
            else
                notes->sections.back().items.push_back(joined(paragraph));
        }
        bullet.clear();
        paragraph.clear();
        bulletOpen = paragraphOpen = false;
    };
    for (; i < all.size(); ++i) {
        const std::string_view raw = all[i];
        if (startsWith(raw, "## "))
            break;
        const std::string_view line = trimmed(raw);
        // Headings are tested on the raw line, so an indented one counts as text. Bullets are
        // tested on the trimmed line, so nested ones become plain items.
        if (startsWith(raw, "### ")) {
            finish();
            notes->sections.push_back(Section{std::string(trimmed(raw.substr(4))), {}});
        } else if (startsWith(line, "- ") || startsWith(line, "* ")) {
            finish();
            bulletOpen = true;
            bullet.emplace_back(line.substr(2));
        } else if (line.empty()) {
            finish();
        } else if (bulletOpen) {
            // A wrapped line joins its bullet: "- one" followed by "two" is stored as "one two".
            bullet.emplace_back(line);
        } else {
            paragraphOpen = true;
            paragraph.emplace_back(line);
        }
    }
    // The last bullet or paragraph may have no blank line after it to close it.
    finish();
    return notes;
}

std::optional<ReleaseNotes> ReleaseNotes::bundled(const std::string& version)
{
    return fromResource(bundledChangelogText(), version);
}

std::optional<ReleaseNotes> ReleaseNotes::fromResource(std::string_view bytes, const std::string& version)
{
    // Bad encoding and an absent version both give nullopt, so a caller can't tell them apart.
    if (!isValidUTF8(bytes))
        return std::nullopt;
    return parse(bytes, version);
}

ReleaseNotes ReleaseNotes::fallback(const std::string& version)
{
    return ReleaseNotes{version, std::nullopt, {"Fixes and polish, and a happier runner."}, {}};
}

} // namespace qelvane
