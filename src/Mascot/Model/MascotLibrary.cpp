#include "Mascot/Model/MascotLibrary.h"

#include <cassert>
#include <utility>

namespace qelvane {

MascotLibrary::MascotLibrary(std::vector<Factory> roster, Factory fallback)
    : m_factories(std::move(roster)), m_fallbackFactory(std::move(fallback))
{}

const MascotLibrary::Roster& MascotLibrary::characters() const
{
    std::call_once(m_rosterOnce, [this] {
        for (const Factory& make : m_factories) {
            if (CharacterPointer character = make ? make() : nullptr) {
                const MascotID id = character->id();
                m_characters.insert_or_assign(id, std::move(character));
            }
        }
    });
    return m_characters;
}

const MascotLibrary::CharacterPointer& MascotLibrary::fallback() const
{
    std::call_once(m_fallbackOnce, [this] { m_fallback = m_fallbackFactory(); });
    assert(m_fallback && "the fallback factory must build a character");
    return m_fallback;
}

MascotLibrary::CharacterPointer MascotLibrary::sharedCharacter(const MascotID& id) const
{
    const Roster& roster = characters();
    if (const auto it = roster.find(id); it != roster.end())
        return it->second;
    return fallback();
}

void MascotLibrary::releaseMemos() const
{
    for (const auto& [id, character] : characters())
        character->releaseMemos();
    fallback()->releaseMemos();
}

const MascotCharacter& MascotLibrary::character(const MascotID& id) const { return *sharedCharacter(id); }

} // namespace qelvane
