#include "Platform/Language/LiveLanguageTools.h"

#include "Platform/Language/Cld2LanguageGuesser.h"
#include "Platform/Language/IcuTransliteration.h"
#include "Platform/Language/MecabJapaneseReader.h"

namespace qelvane {

const LanguageTools& liveLanguageTools()
{
    static const Cld2LanguageGuesser guesser;
    static const IcuTransliteration transliteration;
    static const MecabJapaneseReader japanese;
    static const LanguageTools tools{&guesser, &transliteration, &japanese};
    return tools;
}

} // namespace qelvane
