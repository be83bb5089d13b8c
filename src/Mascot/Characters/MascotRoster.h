#pragma once

#include "Mascot/Model/MascotLibrary.h"

#include <vector>

namespace qelvane {

// The characters the app ships, as the library's factories in roster order, with the ginger cat as the
// fallback for any identifier the roster lacks.
struct MascotRoster {
    static std::vector<MascotLibrary::Factory> factories();
    static MascotLibrary::Factory fallback();

    // The one library of the process, built from the roster on first use.
    static const MascotLibrary& library();
};

} // namespace qelvane
