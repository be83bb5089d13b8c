#pragma once

#include "Core/Language/LanguageTools.h"
#include "Platform/Language/IcuTransliteration.h"

#include <map>

namespace qelvane::weathertest {

// Answers every text with the same guesses, and records the hints it was given.
class FakeGuesser final : public LanguageGuesser {
public:
    std::vector<Guess> guesses;
    mutable std::vector<Hint> lastHints;
    std::vector<Guess> guess(std::string_view, const std::vector<Hint>& hints, int maximum) const override
    {
        lastHints = hints;
        auto answer = guesses;
        if (static_cast<int>(answer.size()) > maximum)
            answer.resize(static_cast<std::size_t>(maximum));
        return answer;
    }
};

// Words and readings from a table; a text not in the table has no words.
class FakeJapaneseReader final : public JapaneseReader {
public:
    std::map<std::string, std::vector<Word>, std::less<>> table;
    std::vector<Word> words(std::string_view text) const override
    {
        const auto it = table.find(text);
        return it == table.end() ? std::vector<Word>{} : it->second;
    }
};

// The fakes with the real ICU transforms.
struct FakeLanguage {
    FakeGuesser guesser;
    FakeJapaneseReader reader;
    IcuTransliteration transliteration;
    LanguageTools tools() const { return {&guesser, &transliteration, &reader}; }
};

} // namespace qelvane::weathertest
