#pragma once

namespace qelvane {

class LowPowerModeSource;
class ReduceMotionSource;
class SessionPauseSource;
class UserIdleSource;

// What the mascot knows of the desktop (the shop asks the same idle source); none of them: idle unknown,
// never paused, motion as the QA switch says, no low-power mode.
struct AppDesktop {
    UserIdleSource* userIdle = nullptr;
    SessionPauseSource* sessionPause = nullptr;
    ReduceMotionSource* reduceMotion = nullptr;
    LowPowerModeSource* lowPower = nullptr;
};

} // namespace qelvane
