#include "Platform/Linux/DesktopClockFormat.h"

#include "Core/Runtime/DesktopSession.h"
#include "Core/Util/PosixFile.h"
#include "Platform/Linux/DesktopPortalSettings.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QXmlStreamReader>
#include <QtDBus/QDBusConnection>

#include <cstdlib>
#include <string>

namespace qelvane::DesktopClockFormat {

namespace {

// Xfce's digital clock: 2 is digital mode (its default), 2 the date-only layout.
constexpr int kDigitalMode = 2;
constexpr int kDateOnlyLayout = 2;

bool isXfce() { return DesktopSession::process().runsDesktop("XFCE"); }

std::optional<bool> fromXfce()
{
    // The user's panel file, or the system's before the panel first wrote one.
    for (const QString& path :
         QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation,
                                   QStringLiteral("xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"))) {
        const std::string bytes = PosixFile::readRegular(path.toStdString(), 1 << 20, PosixFile::Links::follow).bytes;
        if (!bytes.empty())
            return xfcePanel24Hour(bytes);
    }
    return std::nullopt;
}

std::optional<bool> fromPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    const auto value =
        DesktopPortalSettings::read(bus, QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("clock-format"));
    if (!value || !value->canConvert<QString>())
        return std::nullopt;
    const QString form = value->toString();
    if (form == QLatin1String("24h"))
        return true;
    if (form == QLatin1String("12h"))
        return false;
    return std::nullopt;
}

} // namespace

std::optional<bool> strftime24Hour(std::string_view pattern)
{
    std::optional<bool> form;
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        std::size_t k = i + 1;
        // Flags and widths between the % and the conversion ("%-H", "%_I", "%02H", "%EH", "%OI").
        while (k < pattern.size() && std::string_view("-_0^#EO123456789").find(pattern[k]) != std::string_view::npos)
            ++k;
        if (k >= pattern.size())
            break;
        switch (pattern[k]) {
        case 'H':
        case 'k':
        case 'R':
        case 'T': form = form.value_or(true); break;
        case 'I':
        case 'l':
        case 'p':
        case 'P':
        case 'r': form = false; break;
        default: break;
        }
        i = k;
    }
    return form;
}

std::optional<bool> xfcePanel24Hour(std::string_view xml)
{
    QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
    int clockDepth = -1;
    int depth = 0;
    int mode = kDigitalMode;
    int layout = -1;
    std::optional<std::string> format;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (reader.name() != QLatin1String("property"))
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString name = attributes.value(QStringLiteral("name")).toString();
            const QString value = attributes.value(QStringLiteral("value")).toString();
            if (clockDepth < 0) {
                if (name.startsWith(QLatin1String("plugin-")) && value == QLatin1String("clock"))
                    clockDepth = depth;
                continue;
            }
            if (depth != clockDepth + 1)
                continue;
            if (name == QLatin1String("mode"))
                mode = value.toInt();
            else if (name == QLatin1String("digital-layout"))
                layout = value.toInt();
            else if (name == QLatin1String("digital-time-format") || name == QLatin1String("digital-format"))
                format = value.toStdString();
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == clockDepth)
                break; // the first clock is read
            --depth;
        }
    }
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError && clockDepth < 0)
        return std::nullopt;
    if (clockDepth < 0 || mode != kDigitalMode || layout == kDateOnlyLayout)
        return std::nullopt;
    return strftime24Hour(format.value_or("%R"));
}

std::optional<bool> read()
{
    if (isXfce())
        return fromXfce();
    return fromPortal();
}

} // namespace qelvane::DesktopClockFormat
