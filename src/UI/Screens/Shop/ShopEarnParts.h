#pragma once

#include "Toolkit/Views/View.h"

namespace qelvane {

// Small pieces the Earn page's sections share.
namespace ShopEarnParts {

// The card behind the ledger and the achievement tiles: a continuous rounded rectangle of radius 14 in
// the card fill with the card shadow, under a 0.5 pt inside edge fading from the top stroke colour to the
// bottom one.
views::View listCard();

} // namespace ShopEarnParts

} // namespace qelvane
