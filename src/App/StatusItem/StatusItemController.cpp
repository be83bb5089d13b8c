#include "App/StatusItem/StatusItemController.h"

#include "Model/AppModel.h"
#include "Ports/HotKeyCombo.h"
#include "Model/ShellStatus.h"
#include "App/StatusItem/StatusItemAccessibility.h"
#include "Core/Navigation/AppActions.h"
#include "Core/Navigation/PanelNavigation.h"
#include "Core/Runtime/Log.h"
#include "Core/Runtime/ShellLog.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Util/CapitalizedWords.h"
#include "Mascot/Engine/MascotAnimator.h"
#include "Metrics/Store/MetricsStore.h"
#include "Shop/Model/Catalog.h"

#include <algorithm>

namespace qelvane {

StatusItemController::StatusItemController(Dependencies dependencies)
    : m_loop(dependencies.loop), m_settings(dependencies.settings), m_metrics(dependencies.metrics),
      m_mascot(dependencies.mascot), m_host(dependencies.host), m_panel(dependencies.panel),
      m_navigation(dependencies.navigation), m_actions(dependencies.actions), m_updates(dependencies.updates),
      m_shell(dependencies.shell), m_catalogName(std::move(dependencies.catalogName)), m_content(2),
      m_widths(dependencies.measureText ? std::move(dependencies.measureText)
                                        : TextMeasurer(&StatusItemContent::measureText))
{
    onLeftClick = [this] { m_panel.toggle(PanelTrigger::statusItem); };
    onOpenPanel = [this] { m_panel.open(PanelTrigger::menu); };
    onOpenTab = [this](PanelTab tab) {
        m_panel.clearClosedAt(); // the tab asked for wins over the reset after a long close
        if (m_navigation)
            m_navigation->show(tab);
        m_panel.open(PanelTrigger::menu);
    };
    onMove = [this] { m_panel.reanchor(); };
    globalShortcutText = [this] { return HotKeyCombo::fromSettings(m_settings.general).portableShortcutText(); };
}

StatusItemController::~StatusItemController()
{
    if (m_started)
        stop();
}

std::unique_ptr<StatusItemController> StatusItemController::make(AppModel& model, MainLoop& loop, StatusItemHost& host,
                                                                 PanelPresenter& panel, ShellStatus* shell)
{
    auto controller = std::make_unique<StatusItemController>(Dependencies{
        .loop = loop,
        .settings = model.settings(),
        .metrics = model.metrics(),
        .mascot = model.mascot(),
        .host = host,
        .panel = panel,
        .navigation = &model.navigation(),
        .actions = &model.actions(),
        .updates = &model.updates(),
        .shell = shell,
        .catalogName = [](const MascotID& id) -> std::optional<std::string> {
            const CatalogItem* item = Catalog::item(id);
            return item ? std::optional<std::string>(item->name) : std::nullopt;
        },
    });
    controller->weatherText = [&weather = model.weather()](TemperatureUnit unit) { return weather.menuBarText(unit); };
    return controller;
}

void StatusItemController::start()
{
    if (m_started)
        return;
    m_started = true;
    m_host.setHandlers(StatusItemHost::Handlers{
        .clicked = m_lifetime.guard([this](StatusItemClick click) { handleClick(click); }),
        .menuChosen = m_lifetime.guard([this](StatusMenuAction action) { handleMenuAction(action); }),
        .menuAboutToShow = m_lifetime.guard([this] { refreshMenu(); }),
        .hoverChanged = m_lifetime.guard([this](bool inside) { hoverChanged(inside); }),
        .visibilityChanged = m_lifetime.guard([this](bool visible) { visibilityChanged(visible); }),
        .moved = m_lifetime.guard([this] {
            if (onMove)
                onMove();
        }),
        .appearanceChanged = m_lifetime.guard([this] { appearanceChanged(); }),
        .trayAppeared = m_lifetime.guard([this] { trayAppeared(); }),
    });
    m_hasTray = m_host.isAvailable();
    if (!m_hasTray)
        Log::debug("tray", "no system tray: the icon shows when one appears");
    else
        attachTray();

    m_textObservation = ObservationToken::started(m_loop, [this] { updateText(); });
    m_motionObservationPrimed = false;
    m_motionObservation = ObservationToken::started(m_loop, [this] {
        (void)m_settings.menuBar.animateWithReduceMotion.get();
        (void)m_settings.menuBar.pauseAnimation.get();
        if (!m_motionObservationPrimed) {
            m_motionObservationPrimed = true;
            return;
        }
        m_mascot.installSleepObservers();
        m_mascot.invalidateFrames();
        m_mascot.rescheduleIfNeeded(true);
    });
    if (m_hasTray)
        showInTray();
}

void StatusItemController::attachTray()
{
    if (m_shell)
        m_shell->trayDrawsText.set(m_host.drawsText());
    m_content.setScale(m_host.imageScale());
    m_content.setTint(m_host.textColor());
    m_host.setAccessibility("Qelvane", "Opens the Qelvane panel");
    m_mascot.setOnMenuBarFrame(m_lifetime.guard([this](const gfx::Image& frame) { present(frame); }));
    // A first frame at once, before the animator's timer publishes one.
    if (const gfx::Image* frame = m_mascot.publishedMenuBarFrame())
        present(*frame);
}

void StatusItemController::showInTray()
{
    m_menuObservation = ObservationToken::started(m_loop, [this] { refreshMenu(); });
    m_rateObservation = ObservationToken::started(m_loop, [this] {
        // The tray never gets more images than the frame pump can make.
        m_host.setMaxUpdateRate(static_cast<double>(std::max<std::int64_t>(1, m_settings.menuBar.maxFPS.get())));
    });
    m_host.setVisible(true);
}

void StatusItemController::trayAppeared()
{
    if (!m_started || m_hasTray || !m_host.isAvailable())
        return;
    Log::debug("tray", "showing the icon in the tray that appeared");
    m_hasTray = true;
    attachTray();
    // What was kept while there was no tray: the spoken description and the text beside the mascot.
    if (!m_lastAccessibilityValue.empty())
        m_host.setAccessibilityValue(m_lastAccessibilityValue);
    m_hasMenu = false;
    m_trayTextSent = false;
    showInTray();
    updateText(); // the layout and the text as this tray takes them
    pushImage();
}

void StatusItemController::stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_textObservation = {};
    m_motionObservation = {};
    m_menuObservation = {};
    m_rateObservation = {};
    m_host.setHandlers({});
    if (m_hasTray) {
        m_mascot.setOnMenuBarFrame({});
        m_host.setVisible(false);
    }
}

std::optional<gfx::Rect> StatusItemController::screenFrame() const
{
    return m_hasTray ? m_host.geometry() : std::nullopt;
}

void StatusItemController::reduceMotionChanged(bool reduceMotion)
{
    ShellLog::log([&] { return ShellLogLine::accessibilityDisplayOptionsChanged(reduceMotion); });
    m_mascot.installSleepObservers();
    m_mascot.invalidateFrames();
    m_mascot.rescheduleIfNeeded(true);
}

void StatusItemController::present(const gfx::Image& frame)
{
    if (!m_hasTray)
        return;
    if (!m_isVisible) {
        m_pendingFrame = frame;
        return;
    }
    m_pendingFrame.reset();
    if (frame.isNull())
        return; // keeps the previous frame on screen
    bool changed = false;
    const gfx::Size size = frame.sizePoints();
    if (size != m_content.layout().mascotSize) {
        StatusItemLayout layout = m_content.layout();
        layout.mascotSize = size;
        changed = applyLayout(layout);
    }
    changed = m_content.show(frame) || changed;
    if (changed)
        pushImage();
}

bool StatusItemController::applyLayout(const StatusItemLayout& layout)
{
    if (layout == m_content.layout())
        return false;
    m_content.setLayout(layout);
    m_content.setBounds({layout.length(), std::max(kTrayHeight, layout.mascotSize.height)});
    return true;
}

std::string StatusItemController::currentText() const
{
    const MenuBarTextMetric metric = m_settings.menuBar.textMetric.get();
    const auto value = statusText(metric, m_metrics, m_settings.monitoring);
    std::optional<std::string> weather;
    if (weatherText)
        weather = weatherText(m_settings.monitoring.temperatureUnit.get());
    return combinedStatusText(value, weather);
}

void StatusItemController::updateText()
{
    const std::string text = currentText();
    const bool showMascot = m_settings.menuBar.showMascot.get();
    const bool textLeading = m_settings.menuBar.textPosition.get() == MenuBarTextPosition::left;
    const MascotMood mood = m_mascot.mood(); // not the whole state, which every sample changes
    const MenuBarTextMetric metric = m_settings.menuBar.textMetric.get();
    updateAccessibility(text, mood);

    // A tray that shows the text itself gets the mascot alone as its image.
    const bool trayText = m_hasTray && m_host.showsText();
    const bool weatherShown = m_settings.weather.showInMenuBar.get() && m_settings.weather.location.get().has_value();
    const double reserved = text.empty() ? 0 : m_widths.width(metric, text, weatherShown);
    StatusItemLayout layout = m_content.layout();
    layout.showsMascot = trayText || showMascot || text.empty(); // the item never becomes empty
    layout.textLeading = textLeading;
    layout.textWidth = trayText ? 0 : reserved;
    bool changed = applyLayout(layout);
    if (text != m_lastText) {
        m_lastText = text;
        m_content.setText(text);
        changed = !trayText || changed;
    }
    if (trayText) {
        const std::string guide = text.empty() ? std::string() : m_widths.guide(metric, weatherShown);
        if (!m_trayTextSent || text != m_trayText || guide != m_trayGuide) {
            m_trayText = text;
            m_trayGuide = guide;
            m_trayTextSent = true;
            m_host.setText(text, guide);
        }
    }
    if (changed)
        pushImage();
}

std::string StatusItemController::mascotName() const
{
    const auto& tryOn = m_mascot.tryOn();
    const MascotID id = tryOn ? *tryOn : m_mascot.equipped();
    if (m_catalogName) {
        if (auto name = m_catalogName(id))
            return *name;
    }
    return capitalizedWords(id.rawValue());
}

void StatusItemController::updateAccessibility(const std::string& text, MascotMood mood)
{
    const std::string value = statusAccessibilityValue(mascotName(), mood, text);
    if (value == m_lastAccessibilityValue)
        return;
    m_lastAccessibilityValue = value;
    if (m_hasTray)
        m_host.setAccessibilityValue(value);
}

void StatusItemController::pushImage()
{
    if (!m_hasTray || !m_isVisible)
        return;
    std::optional<gfx::Image> image;
    if (m_host.showsText()) {
        if (const auto& frame = m_content.shownFrame(); frame && !frame->isNull())
            image = *frame;
    } else {
        image = m_content.compose();
    }
    if (!image)
        return;
    // A still mascot republishes the same picture; the tray hears of it once.
    if (m_lastPushed && m_lastPushed->pixelsEqual(*image))
        return;
    m_lastPushed = *image;
    m_host.setImage(*image);
}

StatusMenu StatusItemController::makeMenu() const
{
    StatusMenuInputs inputs;
    const bool shortcutShown = m_settings.general.globalShortcutEnabled.get() && m_shell &&
        m_shell->hotKeyRegistered.get();
    if (shortcutShown && globalShortcutText)
        inputs.globalShortcut = globalShortcutText();
    inputs.animationPaused = m_settings.menuBar.pauseAnimation.get();
    if (systemMonitorAvailable)
        inputs.systemMonitorAvailable = systemMonitorAvailable();
    if (m_updates)
        inputs.updates = {m_updates->isAvailable(), m_updates->phase(), m_updates->canCheck()};
    if (pendingUpdateVersion)
        inputs.pendingVersion = pendingUpdateVersion();
    else if (m_updates)
        inputs.pendingVersion = m_updates->pendingVersion();
    return makeStatusMenu(inputs);
}

void StatusItemController::refreshMenu()
{
    StatusMenu menu = makeMenu();
    if (m_hasMenu && menu == m_menu)
        return;
    m_menu = std::move(menu);
    m_hasMenu = true;
    if (m_hasTray)
        m_host.setMenu(m_menu);
}

void StatusItemController::handleClick(StatusItemClick click)
{
    if (click.button == StatusItemClick::Button::secondary || click.control) {
        refreshMenu();
        m_host.showMenu();
        return;
    }
    if (onLeftClick)
        onLeftClick();
}

void StatusItemController::handleMenuAction(StatusMenuAction action)
{
    switch (action) {
    case StatusMenuAction::openPanel:
        if (onOpenPanel)
            onOpenPanel();
        return;
    case StatusMenuAction::openShop:
        if (onOpenTab)
            onOpenTab(PanelTab::shop);
        return;
    case StatusMenuAction::openSettings:
        if (onOpenTab)
            onOpenTab(PanelTab::settings);
        return;
    case StatusMenuAction::openSystemMonitor:
        if (m_actions)
            m_actions->openActivityMonitor();
        return;
    case StatusMenuAction::togglePause:
        m_settings.menuBar.pauseAnimation.set(!m_settings.menuBar.pauseAnimation.peek());
        return;
    case StatusMenuAction::checkForUpdates:
        if (checkForUpdates)
            checkForUpdates();
        else if (const auto driver = m_updates ? m_updates->driver() : nullptr)
            driver->checkForUpdates();
        return;
    case StatusMenuAction::quit:
        if (m_actions)
            m_actions->quitApp();
        return;
    }
}

void StatusItemController::hoverChanged(bool inside)
{
    if (inside != m_mascot.hovering())
        m_mascot.setHovering(inside); // redraws with attention while the pointer is over the item
}

void StatusItemController::visibilityChanged(bool visible)
{
    if (visible == m_isVisible)
        return;
    m_isVisible = visible;
    if (visible && m_pendingFrame) {
        const gfx::Image frame = *m_pendingFrame;
        m_pendingFrame.reset();
        present(frame);
    }
    if (visible)
        pushImage(); // the text may have changed while hidden
}

void StatusItemController::appearanceChanged()
{
    if (m_content.setTint(m_host.textColor()))
        pushImage();
}

} // namespace qelvane
