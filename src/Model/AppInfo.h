#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace qelvane {

// Facts about the running application, for the About screen, the usage text, the update status and
// the single-instance lock. Every field has a fixed fallback so tools and tests behave like the app.
struct AppInfo {
    std::string name;
    std::string version;
    std::string build;
    std::string copyright;
    std::string minimumSystemVersion;
    std::string tagline;
    std::string privacyURL;

    // Reads an information dictionary: "displayName", "name", "version", "build", "copyright",
    // "minimumSystemVersion". A key counts only when its value is text (empty text included).
    static AppInfo fromInformation(const nlohmann::json& information);

    // The values compiled into this build, read once.
    static const AppInfo& current();

    // The information dictionary of this build.
    static nlohmann::json compiledInformation();

    bool operator==(const AppInfo&) const = default;
};

} // namespace qelvane
