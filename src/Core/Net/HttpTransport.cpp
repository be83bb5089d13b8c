#include "Core/Net/HttpTransport.h"

namespace qelvane {

std::string HttpTransport::userAgent(std::string_view appVersion)
{
    return "Qelvane/" + std::string(appVersion.empty() ? "0.0.0" : appVersion) + " (Linux tray app)";
}

} // namespace qelvane
