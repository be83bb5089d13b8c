#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// Text transforms for place search. Live: IcuTransliteration (src/Platform/Language). Absent when the
// transform cannot be applied. Safe from any thread.
class Transliteration {
public:
    virtual ~Transliteration() = default;
    // Any script written in Latin letters (Москва gives Moskva).
    virtual std::optional<std::string> toLatin(std::string_view text) const = 0;
    // Accents and other combining marks removed (Zürich gives Zurich).
    virtual std::optional<std::string> stripDiacritics(std::string_view text) const = 0;
};

} // namespace qelvane
