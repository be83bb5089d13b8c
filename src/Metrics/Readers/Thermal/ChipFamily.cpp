/*
 * Maps a CPU brand text to a chip family by looking for fixed names in it. "Intel" is tried first
 * and matches anywhere, while the M names must stand as whole words. These are tried in table
 * order, so with several present the earliest in the table wins, not the earliest in the text.
 */
#include "Metrics/Readers/Thermal/ChipFamily.h"

#include <string_view>

namespace qelvane {

namespace {

bool isWordCharacter(char character)
{
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
        (character >= '0' && character <= '9') || character == '_';
}

// `word` found with a word boundary on either side, as a regular expression's \b would see it.
bool containsWord(std::string_view text, std::string_view word)
{
    // A rejected hit doesn't end the search: in "XM1 M1" the hit at 1 fails because of the "X",
    // and the next one at 4 succeeds. "M10" fails on its "0".
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool startsWord = at == 0 || !isWordCharacter(text[at - 1]);
        const size_t end = at + word.size();
        const bool endsWord = end == text.size() || !isWordCharacter(text[end]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

ChipFamily detectChipFamily(const std::optional<std::string>& brand)
{
    if (!brand)
        return ChipFamily::unknown;
    if (brand->find("Intel") != std::string::npos)
        return ChipFamily::intel;
    constexpr std::pair<std::string_view, ChipFamily> kNames[] = {
        {"M1", ChipFamily::m1}, {"M2", ChipFamily::m2}, {"M3", ChipFamily::m3}, {"M4", ChipFamily::m4}};
    for (const auto& [name, family] : kNames) {
        if (containsWord(*brand, name))
            return family;
    }
    return ChipFamily::unknown;
}

} // namespace qelvane
