#include "Toolkit/Views/PaintPieces.h"

namespace qelvane::views {

namespace {
bool touch(const Rect& a, const Rect& b)
{
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}
} // namespace

std::vector<Rect> paintPieces(std::span<const Rect> asked, std::size_t most)
{
    std::vector<Rect> pieces;
    Rect bounds = Rect::null();
    for (Rect r : asked) {
        if (r.isEmpty())
            continue;
        bounds = bounds.united(r);
        // A box that grew may now touch pieces it did not before: swallow until none does.
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = pieces.begin(); it != pieces.end(); ++it)
                if (touch(*it, r)) {
                    r = r.united(*it);
                    pieces.erase(it);
                    merged = true;
                    break;
                }
        }
        pieces.push_back(r);
    }
    if (pieces.size() > most)
        return {bounds};
    return pieces;
}

} // namespace qelvane::views
