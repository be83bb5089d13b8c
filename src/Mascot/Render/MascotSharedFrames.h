#pragma once

#include "Mascot/Model/MascotLibrary.h"
#include "Mascot/Render/MascotFrameKey.h"
#include "Mascot/Render/MascotFrameList.h"

#include <cstddef>
#include <optional>

namespace qelvane {

// Finished frame lists shared by every MascotRenderer of the process, for runs that make many short-lived
// models (snapshot captures build a model per scene): a list one model's renderer drew is not drawn again
// for the next. Off unless switched on; the live app keeps its one renderer's cache only. An entry holds
// its character, so a list is never handed to another character that took the same address. Thread-safe.
namespace MascotSharedFrames {

inline constexpr std::size_t capacity = 48; // lists, the least recently used going first

void setEnabled(bool enabled); // switching off forgets every list
bool enabled();

std::optional<MascotFrameList> find(const MascotLibrary::CharacterPointer& character, const MascotFrameKey& key);
void keep(const MascotLibrary::CharacterPointer& character, const MascotFrameKey& key, const MascotFrameList& frames);

std::size_t size();

} // namespace MascotSharedFrames
} // namespace qelvane
