#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// Guesses which languages a short text is written in. Live: Cld2LanguageGuesser (src/Platform/Language);
// tests use a fake with fixed answers. Safe from any thread.
class LanguageGuesser {
public:
    // The code of "no idea".
    static constexpr std::string_view undetermined = "un";

    struct Hint {
        std::string code; // ISO 639-1
        double weight = 0;
    };
    struct Guess {
        std::string code; // starts with the ISO 639-1 code ("zh-Hant"), or `undetermined`
        double probability = 0;
        bool operator==(const Guess&) const = default;
    };

    virtual ~LanguageGuesser() = default;
    // Up to `maximum` languages, most likely first, primed with prior weights per language.
    virtual std::vector<Guess> guess(std::string_view text, const std::vector<Hint>& hints, int maximum) const = 0;
};

} // namespace qelvane
