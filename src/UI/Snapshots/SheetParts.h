#pragma once

#include "Toolkit/Views/View.h"

#include <string>

namespace qelvane::sheet {

// The margin around every sheet's content.
constexpr double kMargin = 24;

// A one-line note in the sheets' small secondary type.
views::View label(const std::string& text);
// A titled group of rows with a one-line note under the title.
views::View section(const std::string& title, const std::string& note, views::Children rows);

} // namespace qelvane::sheet
