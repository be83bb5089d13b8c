#include "Shop/Model/SingleKeyEnum.h"

#include <algorithm>

namespace qelvane::SingleKeyEnum {

ReadResult<Case> read(const nlohmann::json& value, std::span<const std::string_view> caseNames)
{
    if (!value.is_object())
        return ReadError{"Expected an object holding one case."};
    Case found;
    int count = 0;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (std::find(caseNames.begin(), caseNames.end(), it.key()) == caseNames.end())
            continue;
        ++count;
        found.name = it.key();
        found.payload = &*it;
    }
    if (count != 1)
        return ReadError{std::string(kWrongKeyCount), count == 0 && !value.empty()};
    if (!found.payload->is_object())
        return ReadError{"The value of case \"" + found.name + "\" is not an object."};
    return found;
}

nlohmann::json write(std::string_view name, nlohmann::json payload)
{
    nlohmann::json object = nlohmann::json::object();
    object[std::string(name)] = std::move(payload);
    return object;
}

} // namespace qelvane::SingleKeyEnum
