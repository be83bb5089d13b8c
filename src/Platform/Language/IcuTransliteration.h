#pragma once

#include "Core/Language/Transliteration.h"

namespace qelvane {

// ICU transforms: "Any-Latin" for toLatin, "NFD; [:Nonspacing Mark:] Remove; NFC" for stripDiacritics,
// and "Katakana-Latin" for readings. Each call uses its own transliterator clone, so calls may overlap.
class IcuTransliteration final : public Transliteration {
public:
    std::optional<std::string> toLatin(std::string_view text) const override;
    std::optional<std::string> stripDiacritics(std::string_view text) const override;
    std::optional<std::string> katakanaToLatin(std::string_view text) const;
};

} // namespace qelvane
