#include "Model/AppInfo.h"

#ifndef QELVANE_VERSION
#define QELVANE_VERSION "0.0.0"
#endif
#ifndef QELVANE_BUILD_NUMBER
#define QELVANE_BUILD_NUMBER "0"
#endif

namespace qelvane {
namespace {

std::string textOr(const nlohmann::json& information, const char* key, std::string fallback)
{
    if (!information.is_object())
        return fallback;
    const auto found = information.find(key);
    if (found == information.end() || !found->is_string())
        return fallback;
    return found->get<std::string>();
}

} // namespace

AppInfo AppInfo::fromInformation(const nlohmann::json& information)
{
    AppInfo info;
    // The plain name is the fallback of the display name.
    info.name = textOr(information, "displayName", textOr(information, "name", "Qelvane"));
    info.version = textOr(information, "version", "0.0.0");
    info.build = textOr(information, "build", "0");
    info.copyright = textOr(information, "copyright", "\u00A9 Qelvane");
    info.minimumSystemVersion = textOr(information, "minimumSystemVersion", "Debian 12");
    info.tagline = "A tiny friend who runs as hard as your computer.";
    info.privacyURL = "https://qelvane.dev/privacy";
    return info;
}

nlohmann::json AppInfo::compiledInformation()
{
    return {{"name", "Qelvane"}, {"version", QELVANE_VERSION}, {"build", QELVANE_BUILD_NUMBER}};
}

const AppInfo& AppInfo::current()
{
    static const AppInfo info = fromInformation(compiledInformation());
    return info;
}

} // namespace qelvane
