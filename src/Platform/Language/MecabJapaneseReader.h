#pragma once

#include "Core/Language/JapaneseReader.h"

namespace qelvane {

// MeCab with the system dictionary (the IPA dictionary on Debian): each word's katakana reading, the
// eighth feature field, romanised with ICU "Katakana-Latin". Words the dictionary does not know have no
// reading. Without MeCab or its dictionary every text has no words.
class MecabJapaneseReader final : public JapaneseReader {
public:
    std::vector<Word> words(std::string_view text) const override;
    // Whether MeCab and a dictionary could be loaded.
    static bool isAvailable();
};

} // namespace qelvane
