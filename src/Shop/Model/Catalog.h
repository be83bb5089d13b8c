#pragma once

#include "Shop/Model/CatalogItem.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The thirteen mascots the economy knows; built into the program.
namespace Catalog {

const std::vector<CatalogItem>& all();

// The row whose id text equals `id` exactly (case-sensitive, no trimming), or nullptr.
const CatalogItem* item(const MascotID& id);

// What the user reads for a mascot: its catalogue name, else its id with each word capitalised.
std::string displayName(const MascotID& id);

} // namespace Catalog

} // namespace qelvane
