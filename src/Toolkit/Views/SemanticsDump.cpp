/*
 * Keeps a text file per widget up to date with its window frame, focus ring and semantic elements,
 * in device pixels, so that a test can read them from outside. A dump exists only if a non-empty
 * folder was set before make() ran, and its path stays fixed from then on. afterUpdate() either
 * writes at once or leaves the write to a single-shot timer, and both paths end in write(). The
 * file is removed with its dump.
 */
#include "Toolkit/Views/SemanticsDump.h"

#include "Core/Util/Format.h"
#include "Core/Util/PosixFile.h"
#include "Toolkit/Views/HostWidget.h"
#include "Toolkit/Views/Semantics.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace qelvane::views {

namespace {

constexpr int kMinimumGapMs = 100;

// Frames are already in window points, so children get the same left and top as their parent, not
// the parent's position. With left 100, x 20 and scale 2 the line says 240.
void writeElements(std::ostream& out, const std::vector<SemanticElement>& elements, double left, double top,
                   double scale, int depth)
{
    for (const SemanticElement& e : elements) {
        std::string label;
        // A newline or quote in a label would break the rule of one line per element with the
        // label between quotes.
        for (const char c : e.label)
            label += (c == '\n' || c == '"') ? ' ' : c;
        out << std::to_string(depth) + ' ' + Format::fixed((left + e.frame.x) * scale, 0) + ' ' +
                Format::fixed((top + e.frame.y) * scale, 0) + ' ' + Format::fixed(e.frame.width * scale, 0) + ' ' +
                Format::fixed(e.frame.height * scale, 0) + ' ' + std::to_string(e.traits) + ' '
            << '"' << label << "\"\n";
        writeElements(out, e.children, left, top, scale, depth + 1);
    }
}

std::optional<std::string>& folderSetting()
{
    static std::optional<std::string> folder;
    return folder;
}

} // namespace

void SemanticsDump::setFolder(std::optional<std::string> folder) { folderSetting() = std::move(folder); }

std::optional<std::string> SemanticsDump::folder() { return folderSetting(); }

std::unique_ptr<SemanticsDump> SemanticsDump::make(HostWidget& widget)
{
    const std::optional<std::string>& folder = folderSetting();
    if (!folder || folder->empty())
        return nullptr;
    // Counts up for the whole process and never reuses a number, so two dumps don't share a file.
    static std::atomic<int> made{0};
    return std::make_unique<SemanticsDump>(widget, *folder + "/host-" + std::to_string(++made) + ".txt");
}

SemanticsDump::SemanticsDump(HostWidget& widget, std::string path) : m_widget(widget), m_path(std::move(path))
{
    m_trailing.setSingleShot(true);
    QObject::connect(&m_trailing, &QTimer::timeout, [this] { write(); });
}

SemanticsDump::~SemanticsDump() { std::remove(m_path.c_str()); }

// A write 30 ms ago starts the timer for 70 ms. Later updates leave a running timer alone, so a
// steady stream of them can't postpone the write.
void SemanticsDump::afterUpdate()
{
    if (!m_sinceWrite.isValid() || m_sinceWrite.elapsed() >= kMinimumGapMs)
        write();
    else if (!m_trailing.isActive())
        m_trailing.start(kMinimumGapMs - static_cast<int>(m_sinceWrite.elapsed()));
}

void SemanticsDump::write()
{
    m_sinceWrite.restart();
    // This write covers the pending one too.
    m_trailing.stop();
    std::ostringstream out;
    {
        const QPoint origin = m_widget.mapToGlobal(QPoint(0, 0));
        const double scale = m_widget.devicePixelRatioF();
        out << "window " << (m_widget.isVisible() ? "visible " : "hidden ") << origin.x() * scale << ' '
            << origin.y() * scale << ' ' << m_widget.width() * scale << ' ' << m_widget.height() * scale << '\n';
        // Where the keyboard's focus ring is, so a test that only presses keys knows where it stands.
        const Host& host = m_widget.host();
        if (m_widget.isVisible() && host.focusRingShown())
            if (const Node* focused = host.find(host.focusedNode())) {
                const Rect f = focused->presentedWindowFrame();
                out << "focus " << Format::fixed((origin.x() + f.x) * scale, 0) << ' '
                    << Format::fixed((origin.y() + f.y) * scale, 0) << ' ' << Format::fixed(f.width * scale, 0) << ' '
                    << Format::fixed(f.height * scale, 0) << '\n';
            }
        // A hidden widget leaves just its window line.
        if (m_widget.isVisible())
            writeElements(out, semanticsOf(m_widget.host()), origin.x(), origin.y(), scale, 0);
    }
    // Replaced in one step, so a reader never sees half a dump; read once by a test, so not flushed to disk.
    (void)PosixFile::replaceFile(m_path, out.str(), {.mode = 0644, .flush = false});
}

} // namespace qelvane::views
