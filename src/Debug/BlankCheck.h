#pragma once

namespace qelvane::gfx {
class Image;
}

namespace qelvane {

// Whether a render shows nothing at all: every pixel fully transparent (a null image too). The whole
// bitmap is scanned at its own size, since scaling it down first can lose a thin line or a lone dot and
// refuse a real render as blank. The scan stops at the first visible pixel, so only nearly empty renders
// cost a full pass. An opaque image of one colour is not blank.
bool isBlank(const gfx::Image& image);

} // namespace qelvane
