#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Mascot/Model/MascotCharacter.h"

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qelvane {

// The one roster of characters, and the only way to turn a MascotID into a character. Characters are
// costly to build, so each is made exactly once, on first use, and shared read-only afterwards.
class MascotLibrary {
public:
    using CharacterPointer = std::shared_ptr<const MascotCharacter>;
    using Factory = std::function<CharacterPointer()>;
    using Roster = std::unordered_map<MascotID, CharacterPointer>;

    // `roster` builds the characters in order, each keyed by its own id; `fallback` builds the plain cat
    // that answers for any identifier the roster lacks.
    MascotLibrary(std::vector<Factory> roster, Factory fallback);

    // The roster entry for `id`, else the fallback. Never fails; builds nothing once both exist.
    const MascotCharacter& character(const MascotID& id) const;
    CharacterPointer sharedCharacter(const MascotID& id) const;

    // Every roster character, for callers that walk them all.
    const Roster& characters() const;

    // Every character built so far drops its drawing memos (MascotCharacter::releaseMemos).
    void releaseMemos() const;

private:
    const CharacterPointer& fallback() const;

    std::vector<Factory> m_factories;
    Factory m_fallbackFactory;
    mutable std::once_flag m_rosterOnce;
    mutable std::once_flag m_fallbackOnce;
    mutable Roster m_characters;
    mutable CharacterPointer m_fallback;
};

} // namespace qelvane
