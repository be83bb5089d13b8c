#pragma once

#include "Core/Language/LanguageGuesser.h"

namespace qelvane {

// CLD2's two best languages with their percentages as probabilities; its unknown language is
// `undetermined`. CLD2 takes one language hint rather than weights: for text with Cyrillic letters the
// most heavily weighted hint is passed.
class Cld2LanguageGuesser final : public LanguageGuesser {
public:
    std::vector<Guess> guess(std::string_view text, const std::vector<Hint>& hints, int maximum) const override;
};

} // namespace qelvane
