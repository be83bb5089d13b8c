#pragma once

#include <functional>

namespace qelvane {

// One on/off setting the desktop keeps, with a notice when it changes. Live: GSettingsSwitch. Main thread.
class DesktopSwitch {
public:
    virtual ~DesktopSwitch() = default;
    virtual bool isOn() = 0;
    // `changed` runs on the main thread after the setting changed; one handler, replacing the last.
    virtual void watch(std::function<void()> changed) = 0;
};

} // namespace qelvane
