#include "Toolkit/Views/TextField.h"

#include "Toolkit/Graphics/Qt/QtInterop.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cmath>

namespace qelvane::views {

namespace {

Clipboard::Hook& clipboardHook()
{
    static Clipboard::Hook hook;
    return hook;
}

// Without a GUI application (headless tools) copies stay in the process.
std::string& localClipboard()
{
    static std::string text;
    return text;
}

std::optional<gfx::Image>& localClipboardImage()
{
    static std::optional<gfx::Image> image;
    return image;
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// A pasted or typed text on one line: line breaks become spaces, other control characters go.
std::string oneLine(std::string_view typed)
{
    std::string out;
    out.reserve(typed.size());
    for (char c : typed) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\r')
            out.push_back(' ');
        else if (u >= 0x20 && u != 0x7F)
            out.push_back(c);
    }
    return out;
}

constexpr int kBackspace = Qt::Key_Backspace;
constexpr int kDelete = Qt::Key_Delete;
constexpr int kLeft = Qt::Key_Left;
constexpr int kRight = Qt::Key_Right;
constexpr int kHome = Qt::Key_Home;
constexpr int kEnd = Qt::Key_End;
constexpr int kInsert = Qt::Key_Insert;

} // namespace

std::string Clipboard::text()
{
    if (clipboardHook().text)
        return clipboardHook().text();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::clipboard()->text().toStdString();
    return localClipboard();
}

void Clipboard::setText(const std::string& text)
{
    if (clipboardHook().setText)
        return clipboardHook().setText(text);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    else
        localClipboard() = text;
}

std::optional<gfx::Image> Clipboard::image()
{
    if (clipboardHook().image)
        return clipboardHook().image();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QImage image = QGuiApplication::clipboard()->image();
        if (image.isNull())
            return std::nullopt;
        return gfx::qt::fromQImage(image);
    }
    return localClipboardImage();
}

void Clipboard::setImage(const gfx::Image& image)
{
    if (clipboardHook().setImage)
        return clipboardHook().setImage(image);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // A copy of the pixels: the clipboard keeps its image after ours is gone.
        QImage copy = gfx::qt::toQImage(image).copy();
        copy.setDevicePixelRatio(1);
        QGuiApplication::clipboard()->setImage(copy);
    } else {
        localClipboardImage() = image;
    }
}

Clipboard::Hook Clipboard::setHook(Hook hook) { return std::exchange(clipboardHook(), std::move(hook)); }

std::size_t TextEditor::previous(std::size_t offset) const
{
    offset = std::min(offset, text.size());
    if (offset == 0)
        return 0;
    --offset;
    while (offset > 0 && isContinuation(text[offset]))
        --offset;
    return offset;
}

std::size_t TextEditor::next(std::size_t offset) const
{
    if (offset >= text.size())
        return text.size();
    ++offset;
    while (offset < text.size() && isContinuation(text[offset]))
        ++offset;
    return offset;
}

std::size_t TextEditor::previousWord(std::size_t offset) const
{
    while (offset > 0 && isSpace(text[previous(offset)]))
        offset = previous(offset);
    while (offset > 0 && !isSpace(text[previous(offset)]))
        offset = previous(offset);
    return offset;
}

std::size_t TextEditor::nextWord(std::size_t offset) const
{
    while (offset < text.size() && isSpace(text[offset]))
        offset = next(offset);
    while (offset < text.size() && !isSpace(text[offset]))
        offset = next(offset);
    return offset;
}

void TextEditor::clamp()
{
    const auto onBoundary = [&](std::size_t offset) {
        offset = std::min(offset, text.size());
        while (offset > 0 && offset < text.size() && isContinuation(text[offset]))
            --offset;
        return offset;
    };
    caret = onBoundary(caret);
    anchor = onBoundary(anchor);
}

void TextEditor::insert(std::string_view typed)
{
    const std::string line = oneLine(typed);
    const std::size_t start = selectionStart();
    text.replace(start, selectionEnd() - start, line);
    caret = anchor = start + line.size();
}

void TextEditor::selectAll()
{
    anchor = 0;
    caret = text.size();
}

bool TextEditor::handle(const InputEvent& event)
{
    if (event.kind != InputEvent::Kind::keyDown)
        return false;
    clamp();
    const bool shift = event.has(InputEvent::shift);
    const bool control = event.has(InputEvent::control);
    const int others = event.modifiers & (InputEvent::alt | InputEvent::meta);

    const auto moveTo = [&](std::size_t offset) {
        caret = offset;
        if (!shift)
            anchor = offset;
        return true;
    };
    const auto eraseTo = [&](std::size_t offset) {
        if (!hasSelection())
            anchor = offset;
        insert("");
        return true;
    };

    if (control && !others) {
        switch (event.key) {
        case Qt::Key_A: selectAll(); return true;
        case Qt::Key_C:
        case kInsert:
            if (hasSelection())
                Clipboard::setText(selectedText());
            return true;
        case Qt::Key_X:
            if (hasSelection()) {
                Clipboard::setText(selectedText());
                insert("");
            }
            return true;
        case Qt::Key_V: insert(Clipboard::text()); return true;
        default: break;
        }
    }
    if (others)
        return false;
    switch (event.key) {
    case kBackspace: return eraseTo(control ? previousWord(caret) : previous(caret));
    case kDelete:
        if (shift && hasSelection()) { // Shift+Delete cuts
            Clipboard::setText(selectedText());
            insert("");
            return true;
        }
        return eraseTo(control ? nextWord(caret) : next(caret));
    case kInsert:
        if (shift) {
            insert(Clipboard::text());
            return true;
        }
        return false;
    case kLeft:
        if (hasSelection() && !shift && !control)
            return moveTo(selectionStart());
        return moveTo(control ? previousWord(caret) : previous(caret));
    case kRight:
        if (hasSelection() && !shift && !control)
            return moveTo(selectionEnd());
        return moveTo(control ? nextWord(caret) : next(caret));
    case kHome: return moveTo(0);
    case kEnd: return moveTo(text.size());
    default: break;
    }
    if (control || event.text.empty())
        return false;
    // Return, Escape, Tab and other control keys pass on.
    for (char c : event.text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
    }
    insert(event.text);
    return true;
}

double TextField::xOf(const std::string& text, const gfx::Font& font, std::size_t offset)
{
    return gfx::Text::measure(std::string_view(text).substr(0, std::min(offset, text.size())), font).width;
}

std::size_t TextField::offsetAt(const std::string& text, const gfx::Font& font, double x)
{
    const TextEditor walk{text};
    std::size_t best = 0;
    double before = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t after = walk.next(offset);
        const double right = xOf(text, font, after);
        if (x < (before + right) / 2)
            return offset;
        best = after;
        before = right;
        offset = after;
    }
    return best;
}

View TextField::body(Ctx& cx, Local& local) const
{
    if (!text)
        return View();
    const gfx::Font font = cx.env<FontKey>();
    const std::string& value = text->get();
    TextEditor editor{value, local.caret.get(), local.anchor.get()};
    editor.clamp();
    Observable<bool>& focus = this->focus ? *this->focus : local.focused;
    const bool focused = focus.get();
    const double width = local.width.get();
    const gfx::TextMetrics line = gfx::Text::measure("Ag", font);
    const double lineHeight = std::ceil(line.ascent + line.descent);

    // Keep the caret in sight, moving the text no further than needed.
    const double caretX = xOf(value, font, editor.caret);
    const double full = gfx::Text::measure(value, font).width;
    if (width > 0) {
        if (caretX - local.scroll > width - caretWidth)
            local.scroll = caretX - width + caretWidth;
        if (caretX < local.scroll)
            local.scroll = caretX;
        local.scroll = std::clamp(local.scroll, 0.0, std::max(0.0, full + caretWidth - width));
    } else {
        local.scroll = 0;
    }
    const double scroll = local.scroll;

    std::vector<View> layers;
    if (value.empty())
        layers.push_back(Text(placeholder).lineLimit(1).foregroundStyle(Hierarchy::secondary));
    if (focused && editor.hasSelection()) {
        const double x0 = xOf(value, font, editor.selectionStart());
        const double x1 = xOf(value, font, editor.selectionEnd());
        layers.push_back(
            Shape::rect().fill(gfx::Color{0.26, 0.52, 0.96, 0.32}).frame(x1 - x0, lineHeight).offset(x0 - scroll, 0));
    }
    if (!value.empty())
        layers.push_back(Text(value).lineLimit(1).fixedSize().offset(-scroll, 0));
    if (focused && !editor.hasSelection())
        layers.push_back(
            Shape::rect().fill(Hierarchy::primary).frame(caretWidth, lineHeight).offset(caretX - scroll, 0));

    Observable<std::string>* bound = text;
    Local* my = &local;
    const auto apply = [bound, my](const TextEditor& edited) {
        bound->set(edited.text);
        my->caret.set(edited.caret);
        my->anchor.set(edited.anchor);
    };
    const auto current = [bound, my] {
        TextEditor e{bound->peek(), my->caret.peek(), my->anchor.peek()};
        e.clamp();
        return e;
    };

    return Shape::rect()
        .fill(gfx::Color{0, 0, 0, 0})
        .frame(View::Flex{.maxWidth = kInfinity})
        .frame(std::nullopt, lineHeight)
        .overlay(ZStack(Alignment::leading(), Children(std::move(layers))), Alignment::leading())
        .clipped()
        .contentShape(Shape::rect())
        .onGeometryChange([my](const Rect& frame) { my->width.set(frame.width); })
        .focused(focus)
        .onKeyPress([apply, current, focus = &focus](const InputEvent& event) {
            // With nothing focused the screen's key handlers hear keys too: only a focused field types.
            if (!focus->peek())
                return false;
            TextEditor e = current();
            if (!e.handle(event))
                return false;
            apply(e);
            return true;
        })
        .gesture(DragGesture(0).onChanged([apply, current, font, my](const DragValue& drag) {
            TextEditor e = current();
            const std::size_t at = offsetAt(e.text, font, drag.location.x + my->scroll);
            if (drag.translation.x == 0 && drag.translation.y == 0)
                my->dragAnchor = offsetAt(e.text, font, drag.startLocation.x + my->scroll);
            e.anchor = std::min(my->dragAnchor, e.text.size());
            e.caret = at;
            e.clamp();
            apply(e);
        }))
        .accessibilityElement()
        .accessibilityLabel(placeholder)
        .accessibilityValue(value)
        .accessibilityAddTraits(AccessibilityTraits::isTextField)
        // A reader's edit replaces the text as typing would, with the caret at its end.
        .accessibilityTextSetter([apply](std::string edited) {
            const std::size_t end = edited.size();
            apply(TextEditor{std::move(edited), end, end});
        });
}

} // namespace qelvane::views
