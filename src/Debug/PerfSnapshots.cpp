#include "Debug/PerfSnapshots.h"

#include "Core/Util/RasterLock.h"
#include "Debug/SkyRasterCheck.h"
#include "Debug/TickerCheck.h"
#include "Toolkit/Layers/LayerRenderer.h"
#include "UI/Sky/SkyLiveStack.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qelvane {

namespace perf_snapshots {
std::vector<std::string> processArguments();
} // namespace perf_snapshots

std::vector<SnapshotScene> PerfSnapshots::scenes(const SnapshotContext& context)
{
    SkyRasterCheck::runIfRequested(context.qa);
    TickerCheck::runIfRequested(context.qa);
    if (requested("perf-ticker", context.qa.has("QELVANE_TICKER_CHECK"), perf_snapshots::processArguments()))
        return TickerCheck::scenes();
    return {};
}

namespace perf_snapshots {

// This process's arguments from /proc/self/cmdline, program first; none when it cannot be read.
std::vector<std::string> processArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    std::string current;
    for (char c : all) {
        if (c == '\0') {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        out.push_back(current);
    return out;
}

} // namespace perf_snapshots

bool PerfSnapshots::requested(const std::string& name, bool envPresent, const std::vector<std::string>& arguments)
{
    if (envPresent)
        return true;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != "--only")
            continue;
        const std::string& list = arguments[i + 1];
        std::size_t start = 0;
        while (start <= list.size()) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            const std::string piece = list.substr(start, comma - start);
            start = comma + 1;
            if (piece.empty() || !piece.starts_with("perf"))
                continue;
            if (name.starts_with(piece) || piece.starts_with(name))
                return true;
        }
    }
    return false;
}

std::optional<gfx::Image> PerfSnapshots::composite(const SkyLiveStack& stack, double mediaTime)
{
    auto root = layers::Layer::make();
    root->setFrame({0, 0, 376, 128});
    auto container = layers::Layer::make();
    container->setFrame({0, 0, 376, 128});
    container->addSublayer(stack.back);
    container->addSublayer(stack.front);
    root->addSublayer(container);
    auto image = RasterLock::draw([&] { return layers::LayerRenderer::renderImage(*root, {376, 128}, 2, mediaTime); });
    // The stack's containers go back to being nobody's.
    stack.back->removeFromSuperlayer();
    stack.front->removeFromSuperlayer();
    return image;
}

std::optional<std::vector<std::uint8_t>> PerfSnapshots::pixels(const gfx::Image& image)
{
    if (image.isNull())
        return std::nullopt;
    const int w = image.widthPx(), h = image.heightPx();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::size_t i = 0;
    for (int row = h - 1; row >= 0; --row) // the image counts rows from the bottom
        for (int x = 0; x < w; ++x) {
            const gfx::Rgba8 p = image.premultipliedPixel(x, row);
            bytes[i++] = p.r;
            bytes[i++] = p.g;
            bytes[i++] = p.b;
            bytes[i++] = p.a;
        }
    return bytes;
}

PerfSnapshots::Difference PerfSnapshots::difference(const gfx::Image& a, const gfx::Image& b, int gain)
{
    if (a.widthPx() != b.widthPx() || a.heightPx() != b.heightPx())
        return {};
    const auto pa = pixels(a), pb = pixels(b);
    const int w = a.widthPx(), h = a.heightPx();
    if (!pa || !pb)
        return {};
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<std::uint8_t> diff(n * 4);
    double sum = 0;
    std::size_t over = 0;
    int most = 0;
    for (std::size_t i = 0; i < n; ++i) {
        int pixel = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            const int d = std::abs(int((*pa)[4 * i + c]) - int((*pb)[4 * i + c]));
            pixel = std::max(pixel, d);
            if (c < 3) {
                sum += d;
                diff[4 * i + c] = static_cast<std::uint8_t>(std::min(d * gain, 255));
            }
        }
        diff[4 * i + 3] = 255;
        most = std::max(most, pixel);
        if (pixel > 8)
            ++over;
    }
    auto out = gfx::Image::fromPremultipliedRGBA(w, h, diff, a.scale());
    if (!out)
        return {};
    return {std::move(out), most, sum / (3.0 * static_cast<double>(n)),
            static_cast<double>(over) / static_cast<double>(n)};
}

} // namespace qelvane
