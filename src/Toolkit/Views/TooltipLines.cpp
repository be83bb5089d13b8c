#include "Toolkit/Views/TooltipLines.h"

#include <sstream>

namespace qelvane::views {

namespace {

std::string wrapped(const std::string& paragraph, double maxWidth, const std::function<double(const std::string&)>& width)
{
    if (width(paragraph) <= maxWidth)
        return paragraph;
    std::string out;
    std::string line;
    std::istringstream words(paragraph);
    std::string word;
    while (words >> word) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && width(longer) > maxWidth) {
            out += line + "\n";
            line = word;
        } else {
            line = longer;
        }
    }
    return out + line;
}

} // namespace

std::string tooltipLines(const std::string& text, double maxWidth, const std::function<double(const std::string&)>& width)
{
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        out += wrapped(text.substr(start, end == std::string::npos ? std::string::npos : end - start), maxWidth, width);
        if (end == std::string::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

} // namespace qelvane::views
