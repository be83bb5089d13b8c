#pragma once

#include <QImage>
#include <QSize>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qelvane {

// Square tray icons from mascot frames: the frame's height maps to the square's and the columns that
// held ink are centred (placeIconFrame), so the mascot fills the square instead of shrinking into a
// corner of a wide picture. The ink columns only widen while frames keep their size, so the mascot does
// not jump as its legs move. A stride repeats its frames, so each frame's ink is scanned once and each
// square is scaled once per frame, ink and side; copies share the squares made. Main thread.
class TrayIconSquare {
public:
    // Squares kept before the store starts over: a few strides' worth at two sides.
    static constexpr std::size_t kSquareLimit = 64;

    void setFrame(const QImage& frame);
    const QImage& frame() const { return m_frame; }
    // The current frame in a square of `side` pixels (premultiplied ARGB); transparent without a frame.
    QImage square(int side) const;
    // Squares scaled so far, by this object and its copies.
    int squaresMade() const { return m_squares->made; }
    // Frames whose ink was scanned so far.
    int framesScanned() const { return m_scans; }

    // The side in pixels of the square a tray shows in `logical` points at `dpr`: the shorter side, 0 while
    // the tray has not sized the icon.
    static int shownSide(QSize logical, double dpr);

    // The columns of a frame that hold ink, as [left, right); none for a blank frame.
    static std::optional<std::pair<int, int>> inkColumns(const QImage& frame);

private:
    struct Square {
        qint64 frame;
        std::pair<int, int> ink;
        int side;
        QImage image;
    };
    struct Squares {
        std::vector<Square> kept;
        int made = 0;
    };

    QImage makeSquare(int side) const;

    QImage m_frame;
    std::optional<std::pair<int, int>> m_ink;
    QSize m_inkFrameSize;
    std::vector<qint64> m_scanned; // frames (by cache key) whose ink m_ink holds
    int m_scans = 0;
    std::shared_ptr<Squares> m_squares = std::make_shared<Squares>();
};

} // namespace qelvane
