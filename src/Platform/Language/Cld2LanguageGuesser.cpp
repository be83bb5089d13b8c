#include "Platform/Language/Cld2LanguageGuesser.h"

#include "Core/Util/SharedLibrary.h"

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace CLD2 {
// Exported by libcld2; declared in its internal headers only.
const char* LanguageCode(Language lang);
} // namespace CLD2

namespace qelvane {
namespace {

// libcld2 and its tables, opened by the first guess rather than linked: only a place search needs them. Its
// functions are C++, so they are found by their mangled names.
struct Cld2 {
    using Detect = decltype(&CLD2::ExtDetectLanguageSummaryCheckUTF8);
    using Code = decltype(&CLD2::LanguageCode);
    Detect detect = nullptr;
    Code languageCode = nullptr;

    static const Cld2* load()
    {
        static const std::optional<Cld2> cld2 = []() -> std::optional<Cld2> {
            const SharedLibrary* library = SharedLibrary::open("libcld2.so.0");
            Cld2 c;
            if (library &&
                library->bind(c.detect,
                              "_ZN4CLD233ExtDetectLanguageSummaryCheckUTF8EPKcibPKNS_8CLDHintsEiPNS_"
                              "8LanguageEPiPdPSt6vectorINS_11ResultChunkESaISA_EES7_PbS7_") &&
                library->bind(c.languageCode, "_ZN4CLD212LanguageCodeENS_8LanguageE"))
                return c;
            return std::nullopt;
        }();
        return cld2 ? &*cld2 : nullptr;
    }
};

bool hasCyrillic(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && uscript_getScript(c, nullptr) == USCRIPT_CYRILLIC)
            return true;
    }
    return false;
}

CLD2::Language languageOf(const Cld2& cld2, std::string_view code)
{
    for (int i = 0; i < CLD2::NUM_LANGUAGES; ++i) {
        const auto language = static_cast<CLD2::Language>(i);
        if (const char* name = cld2.languageCode(language); name && code == name)
            return language;
    }
    return CLD2::UNKNOWN_LANGUAGE;
}

} // namespace

std::vector<LanguageGuesser::Guess> Cld2LanguageGuesser::guess(std::string_view text, const std::vector<Hint>& hints,
                                                               int maximum) const
{
    std::vector<Guess> guesses;
    if (maximum <= 0 || text.empty() || text.size() > INT_MAX)
        return guesses;
    // Without CLD2 nothing is guessed: the search goes on with the other hints.
    const Cld2* cld2 = Cld2::load();
    if (!cld2)
        return guesses;
    CLD2::CLDHints cldHints{nullptr, nullptr, CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
    if (!hints.empty() && hasCyrillic(text)) {
        const auto strongest = std::max_element(hints.begin(), hints.end(),
                                                [](const Hint& a, const Hint& b) { return a.weight < b.weight; });
        cldHints.language_hint = languageOf(*cld2, strongest->code);
    }
    CLD2::Language languages[3];
    int percents[3];
    double scores[3];
    int textBytes = 0;
    bool reliable = false;
    int validPrefix = 0;
    cld2->detect(text.data(), static_cast<int>(text.size()), true, &cldHints, CLD2::kCLDFlagBestEffort, languages,
                 percents, scores, nullptr, &textBytes, &reliable, &validPrefix);
    for (int i = 0; i < 3 && static_cast<int>(guesses.size()) < maximum; ++i) {
        if (percents[i] <= 0)
            continue;
        const char* code = cld2->languageCode(languages[i]);
        const bool unknown = languages[i] == CLD2::UNKNOWN_LANGUAGE || !code || !*code;
        guesses.push_back({unknown ? std::string(undetermined) : std::string(code), percents[i] / 100.0});
    }
    return guesses;
}

} // namespace qelvane
