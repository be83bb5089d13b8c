#pragma once

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

namespace qelvane::test {

// With QELVANE_GOLDEN_PRINT naming a file, a golden test adds what it got there, one "name<TAB>JSON text"
// line each, so goldens can be renewed on purpose after a change of format.
inline void printGolden(const std::string& name, const nlohmann::json& got)
{
    const char* path = std::getenv("QELVANE_GOLDEN_PRINT");
    if (!path || !*path)
        return;
    std::ofstream(path, std::ios::app) << name << '\t' << got.dump() << '\n';
}

} // namespace qelvane::test
