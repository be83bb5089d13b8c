#pragma once

#include "Model/AppModel.h"

#include <memory>
#include <span>
#include <string>

namespace qelvane {

struct LaunchOptions;

// The running application's model, made from the launch options: the machine's readers, the user's files
// and the launch options belong to the process, so they build with it and not with the model the screens read.
namespace LiveAppModel {

// Which metrics provider a launch asks for: a fixture wins over --mock, which wins over the machine.
enum class ProviderKind { fixture, mockLive, system };
ProviderKind providerKind(const LaunchOptions& options);

// The model, unstarted: settings in the user's defaults, or in memory with onboarding done for
// --skip-onboarding; the provider the options choose; the save file, or the mid-game demo in memory for
// --skip-onboarding; the wall clock; the forecast service with the weather file (none for --skip-onboarding
// unless QELVANE_WEATHER_CACHE names one) and the netlink network watch.
std::unique_ptr<AppModel> make(const LaunchOptions& options, MainLoop& loop,
                               std::span<const std::string> launchArguments,
                               std::unique_ptr<ShopPersistence> shopPersistence = nullptr,
                               AppDesktop desktop = AppDesktop{});

// The settings store a live launch uses: in memory (seeded from the launch arguments' settings keys) for
// --skip-onboarding, else the user's defaults file.
std::shared_ptr<DefaultsStore> settingsStore(const LaunchOptions& options,
                                             std::span<const std::string> launchArguments);

} // namespace LiveAppModel

} // namespace qelvane
