#include "Core/Util/CapitalizedWords.h"

#include <cctype>

namespace qelvane {

std::string capitalizedWords(std::string_view text)
{
    std::string result(text);
    bool wordStart = true;
    for (char& c : result) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isspace(byte)) {
            wordStart = true;
            continue;
        }
        c = static_cast<char>(wordStart ? std::toupper(byte) : std::tolower(byte));
        wordStart = false;
    }
    return result;
}

} // namespace qelvane
