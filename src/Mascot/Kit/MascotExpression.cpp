#include "Mascot/Kit/MascotExpression.h"

#include "Mascot/Kit/PoseHash.h"

#include <string_view>

std::size_t std::hash<qelvane::MascotExpression>::operator()(const qelvane::MascotExpression& expression) const noexcept
{
    const std::hash<std::string_view> text;
    qelvane::PoseHash hash;
    hash.addHash(text(qelvane::rawValue(expression.eyes)));
    hash.addHash(text(qelvane::rawValue(expression.ears)));
    hash.addHash(text(qelvane::rawValue(expression.mouth)));
    hash.add(expression.flush);
    return hash.value();
}
