#include "Mascot/Model/MascotMood.h"

namespace qelvane {

std::string_view rawValue(MascotMood mood)
{
    switch (mood) {
    case MascotMood::panic: return "panic";
    case MascotMood::overheated: return "overheated";
    case MascotMood::lowBattery: return "lowBattery";
    case MascotMood::offline: return "offline";
    case MascotMood::sleeping: return "sleeping";
    case MascotMood::sitting: return "sitting";
    case MascotMood::celebrating: return "celebrating";
    case MascotMood::running: return "running";
    }
    return "running";
}

std::optional<MascotMood> mascotMoodFromRawValue(std::string_view text)
{
    for (MascotMood mood : allMascotMoods) {
        if (rawValue(mood) == text)
            return mood;
    }
    return std::nullopt;
}

} // namespace qelvane
