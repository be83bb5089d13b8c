#pragma once

#include "Core/Language/JapaneseReader.h"
#include "Core/Language/LanguageGuesser.h"
#include "Core/Language/Transliteration.h"

namespace qelvane {

// The text analysis a place search uses. A missing tool counts as one that never answers: no guessed
// languages, no transliteration, no Japanese words. The tools must outlive their users.
struct LanguageTools {
    const LanguageGuesser* guesser = nullptr;
    const Transliteration* transliteration = nullptr;
    const JapaneseReader* japanese = nullptr;
};

} // namespace qelvane
