#include "Mascot/Characters/MascotRoster.h"

#include "Mascot/Characters/Cat/Cat.h"
#include "Mascot/Characters/Shiba/Shiba.h"

#include <memory>

namespace qelvane {

namespace {

template <class Character, class... Args>
MascotLibrary::Factory make(Args... args)
{
    return [=] { return std::make_shared<const Character>(args...); };
}

} // namespace

std::vector<MascotLibrary::Factory> MascotRoster::factories()
{
    // Roster order: one line per character.
    return {
        make<Cat>(Cat::Variant::vadiz),
        make<Cat>(Cat::Variant::golden),
        make<Shiba>(),
    };
}

MascotLibrary::Factory MascotRoster::fallback() { return make<Cat>(Cat::Variant::vadiz); }

const MascotLibrary& MascotRoster::library()
{
    static const MascotLibrary shared(factories(), fallback());
    return shared;
}

} // namespace qelvane
