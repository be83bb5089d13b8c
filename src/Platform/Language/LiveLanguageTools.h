#pragma once

#include "Core/Language/LanguageTools.h"

namespace qelvane {

// The live tools, made on first use and kept for the life of the process.
const LanguageTools& liveLanguageTools();

} // namespace qelvane
