#include "UI/Screens/Overview/BentoActions.h"

#include "App/Model/AppModel.h"
#include "Core/Runtime/ShellLog.h"
#include "Platform/Views/Transaction.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "UI/Screens/Overview/Layout/LayoutOps.h"
#include "UI/Screens/Overview/Layout/LayoutStore.h"
#include "UI/Screens/Overview/Layout/OverviewCardRegistry.h"

#include <algorithm>
#include <memory>

namespace qelvane {

using views::Animation;
using views::withAnimation;

std::optional<std::string> BentoActions::selectionAfterHiding(const std::string& id, const std::vector<std::string>& reading)
{
    const auto it = std::find(reading.begin(), reading.end(), id);
    if (it == reading.end())
        return std::nullopt;
    const auto i = static_cast<std::size_t>(it - reading.begin());
    if (i + 1 < reading.size())
        return reading[i + 1];
    if (i > 0)
        return reading[i - 1];
    return std::nullopt;
}

BentoActions BentoActions::make(Inputs in)
{
    auto shared = std::make_shared<const Inputs>(std::move(in));
    const bool reduce = shared->reduceMotion;
    const auto chosen = [reduce](const Animation& normal) {
        return FrozenAnimation::whileCapturing(reduce ? Theme::Motion::fade() : normal);
    };
    const Animation reflow = chosen(Theme::Motion::reflow());
    const Animation settle = chosen(Theme::Motion::settle());
    const auto commit = [shared](auto&& operation) {
        LayoutStore store(shared->model->settings());
        store.commit(operation(store.layout()));
    };

    BentoActions a;
    a.beginEditing = [shared, chosen](std::optional<std::string> id) {
        withAnimation(chosen(Theme::Motion::smooth()), [&] {
            PanelNavigation& nav = shared->model->navigation();
            nav.detail.set(std::nullopt);
            nav.editingLayout.set(true);
            shared->session->selectedID.set(std::move(id));
        });
        ShellLog::log([] { return std::string("layout edit begin"); });
    };
    a.endEditing = [shared, chosen] {
        withAnimation(chosen(Theme::Motion::smooth()), [&] {
            shared->session->endInteraction();
            shared->model->navigation().editingLayout.set(false);
        });
        ShellLog::log([] { return std::string("layout edit end"); });
    };
    a.select = [shared](const std::string& id) {
        LayoutEditSession& session = *shared->session;
        withAnimation(Theme::Motion::snappy(), [&] {
            session.selectedID.set(session.selectedID.peek() == id ? std::nullopt : std::optional<std::string>(id));
        });
        if (shared->keyboardFocus)
            shared->keyboardFocus->set(true);
        ShellLog::log([&] { return "layout select " + session.selectedID.peek().value_or("none"); });
    };
    a.setSize = [commit, reflow](const std::string& id, CardSize size) {
        withAnimation(reflow, [&] { commit([&](const OverviewLayout& l) { return LayoutOps::setting(size, id, l); }); });
    };
    a.hide = [shared, commit, reflow](const std::string& id) {
        withAnimation(reflow, [&] {
            LayoutEditSession& session = *shared->session;
            if (session.selectedID.peek() == id)
                session.selectedID.set(selectionAfterHiding(id, shared->result.reading));
            commit([&](const OverviewLayout& l) { return LayoutOps::settingHidden(true, id, l); });
        });
    };
    a.show = [shared, commit, settle](const std::string& id) {
        withAnimation(settle, [&] {
            commit([&](const OverviewLayout& l) { return LayoutOps::settingHidden(false, id, l); });
            shared->session->selectedID.set(id);
        });
    };
    a.step = [shared, reflow](const std::string& id, int delta) {
        LayoutStore store(shared->model->settings());
        const OverviewLayout layout = store.layout();
        MetricsStore& metrics = shared->model->metrics();
        const auto available = [&metrics](const std::string& card) {
            const OverviewCardKind* kind = OverviewCardRegistry::kind(card);
            return kind && kind->available(metrics);
        };
        const std::optional<LayoutOps::Order> order =
            LayoutOps::readingStep(id, delta, layout, available, OverviewCardRegistry::all());
        if (!order)
            return;
        withAnimation(reflow, [&] { store.commit(LayoutOps::applying(*order, layout)); });
        ShellLog::log([&] { return "layout step " + id + " " + std::to_string(delta); });
    };
    a.reset = [shared, reflow] {
        withAnimation(reflow, [&] {
            shared->session->endInteraction();
            LayoutStore(shared->model->settings()).reset();
        });
    };
    return a;
}

} // namespace qelvane
