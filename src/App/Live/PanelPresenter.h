#pragma once

#include "Core/Runtime/Log.h"

#include <string_view>

namespace qelvane {

// Who asked the panel to move.
enum class PanelTrigger { statusItem, hotkey, menu, launch };

// The panel as the live start drives it. The tray item and panel window fill this in; until they exist
// the live app runs with HeadlessPanel, which only remembers and logs what was asked.
class PanelPresenter {
public:
    virtual ~PanelPresenter() = default;
    virtual void open(PanelTrigger trigger) = 0;
    virtual void toggle(PanelTrigger trigger) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

class HeadlessPanel final : public PanelPresenter {
public:
    void open(PanelTrigger trigger) override
    {
        m_open = true;
        Log::shell(std::string("panel open (") + name(trigger) + ")");
    }
    void toggle(PanelTrigger trigger) override
    {
        if (m_open)
            close();
        else
            open(trigger);
    }
    void close() override
    {
        m_open = false;
        Log::shell("panel closed");
    }
    bool isOpen() const override { return m_open; }

    static const char* name(PanelTrigger trigger)
    {
        switch (trigger) {
        case PanelTrigger::statusItem: return "statusItem";
        case PanelTrigger::hotkey: return "hotkey";
        case PanelTrigger::menu: return "menu";
        case PanelTrigger::launch: return "launch";
        }
        return "";
    }

private:
    bool m_open = false;
};

} // namespace qelvane
