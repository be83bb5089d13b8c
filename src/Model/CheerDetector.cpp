#include "Model/CheerDetector.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qelvane {

std::optional<CheerDetector::Episode> CheerDetector::update(double load, const std::optional<std::string>& topProcess,
                                                            Date now)
{
    const double dt = lastUpdate ? std::max(now.secondsSince(*lastUpdate), 0.05) : 1.0;
    lastUpdate = now;
    ema = ema ? *ema + (1 - std::exp(-dt / kSmoothingSeconds)) * (load - *ema) : load;

    if (*ema >= kHeavyLoad) {
        if (!heavySince) {
            heavySince = now;
            culprits.clear();
        }
        lastHeavy = now;
        if (topProcess && !isOwnProcess(*topProcess))
            ++culprits[*topProcess];
        return std::nullopt;
    }
    if (!heavySince || !lastHeavy)
        return std::nullopt;

    const double spell = lastHeavy->secondsSince(*heavySince);
    if (spell < kLongSpellSeconds) {
        if (*ema < kShortSpellDropLoad)
            dropSpell();
        return std::nullopt;
    }
    if (*ema >= kCalmLoad) {
        // Still busy: the spell lingers until two minutes after its last heavy moment.
        if (now.secondsSince(*lastHeavy) > kLongSpellSeconds)
            dropSpell();
        return std::nullopt;
    }
    if (lastCheer && now.secondsSince(*lastCheer) < kCooldownSeconds) {
        dropSpell();
        return std::nullopt;
    }
    lastCheer = now;
    Episode episode{spell, mostFrequentCulprit()};
    dropSpell();
    return episode;
}

bool CheerDetector::isOwnProcess(const std::string& name)
{
    // The kernel lists this program in lower case; the bundle name is capitalised.
    static constexpr std::string_view kOwnName = "qelvane";
    return std::ranges::equal(name, kOwnName,
                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

void CheerDetector::dropSpell()
{
    heavySince.reset();
    lastHeavy.reset();
    culprits.clear();
}

std::optional<std::string> CheerDetector::mostFrequentCulprit() const
{
    // Ties go to the first name in alphabetical order, so the same spell always blames the same process.
    const auto top = std::ranges::max_element(culprits,
                                              [](const auto& a, const auto& b) { return a.second < b.second; });
    if (top == culprits.end())
        return std::nullopt;
    return top->first;
}

} // namespace qelvane
