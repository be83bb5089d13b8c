#pragma once

#include "Toolkit/Graphics/SymbolRegistry.h"

// The built-in symbol drawings by what they draw, registered into the shared registry. Not part of the
// drawing API.
namespace qelvane::gfx::symboldrawings {

void addArrowSymbols(SymbolRegistry& registry);
void addControlSymbols(SymbolRegistry& registry);
void addWindowSymbols(SymbolRegistry& registry);
void addHardwareSymbols(SymbolRegistry& registry);
void addNetworkSymbols(SymbolRegistry& registry);
void addWeatherSymbols(SymbolRegistry& registry);
void addTimeSymbols(SymbolRegistry& registry);
void addBadgeSymbols(SymbolRegistry& registry);
void addCreatureSymbols(SymbolRegistry& registry);
void addObjectSymbols(SymbolRegistry& registry);

} // namespace qelvane::gfx::symboldrawings
