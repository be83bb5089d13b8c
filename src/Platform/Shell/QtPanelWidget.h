#pragma once

#include "App/Panel/PanelWindow.h"

#include <QWidget>

class QVariantAnimation;

namespace qelvane {

namespace views {
class HostWidget;
}

// The panel window's widget: the rounded background, the content host above it and the border above
// both; hands Escape, unclaimed shortcuts and focus loss to the callbacks.
class QtPanelWidget final : public QWidget {
public:
    static constexpr double kCornerRadius = 18;

    QtPanelWidget();
    ~QtPanelWidget() override;

    PanelWindow::Callbacks callbacks;

    void setDark(bool dark);
    bool isDark() const { return m_dark; }
    void setOpaqueBackground(bool opaque);
    void installContent(bool highContrast);
    void teardownContent();
    views::HostWidget* content() const { return m_content; }
    bool hasBorder() const { return m_border; }

    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

    // Moves the painted background up (negative) or down from its place, in points.
    void setBackgroundOffset(double offset);
    double backgroundOffset() const { return m_backgroundOffset; }

    void startAnimations(double toOpacity, double opacityDuration, bool easeOut, std::optional<double> fromOffset,
                         double toOffset, double offsetDuration);
    void stopAnimations();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    views::HostWidget* m_content = nullptr;
    QVariantAnimation* m_fade = nullptr;
    QVariantAnimation* m_drop = nullptr;
    bool m_dark = false;
    bool m_opaque = false;
    bool m_border = false;
    double m_backgroundOffset = 0;
    double m_opacity = 1;
};

} // namespace qelvane
