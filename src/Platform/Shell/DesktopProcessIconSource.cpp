#include "Platform/Shell/DesktopProcessIconSource.h"

#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Qt/QtInterop.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <filesystem>

namespace qelvane::gfx {

namespace {

constexpr int kPixels = 64;

} // namespace

DesktopProcessIconSource::DesktopProcessIconSource(std::vector<std::string> applicationFolders)
    : m_folders(std::move(applicationFolders))
{}

DesktopProcessIconSource::~DesktopProcessIconSource() = default;

bool DesktopProcessIconSource::fileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string DesktopProcessIconSource::resolvedPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
    return ec ? path : canonical.string();
}

const DesktopEntryIndex& DesktopProcessIconSource::index()
{
    if (!m_index)
        m_index = std::make_unique<DesktopEntryIndex>(m_folders);
    return *m_index;
}

std::optional<Image> DesktopProcessIconSource::themeIcon(const std::string& nameOrPath)
{
    if (nameOrPath.empty() || !ensureGuiApplication())
        return std::nullopt;
    QIcon icon;
    if (nameOrPath.front() == '/') {
        icon = QIcon(QString::fromStdString(nameOrPath));
    } else {
        // Old entries name their icon with an extension; themes look it up without.
        QString name = QString::fromStdString(nameOrPath);
        for (const char* extension : {".png", ".svg", ".xpm"})
            if (name.endsWith(QLatin1String(extension)))
                name.chop(4);
        icon = QIcon::fromTheme(name);
    }
    if (icon.isNull())
        return std::nullopt;
    QPixmap pixmap = icon.pixmap(QSize(kPixels, kPixels), 1.0);
    if (pixmap.isNull())
        return std::nullopt;
    QImage image = pixmap.toImage();
    image.setDevicePixelRatio(1);
    return qt::fromQImage(image);
}

std::optional<Image> DesktopProcessIconSource::programIcon(const std::string& resolvedPath,
                                                           ProcessIconFallback fallback)
{
    if (const std::optional<std::string> name = index().iconFor(resolvedPath))
        if (std::optional<Image> icon = themeIcon(*name))
            return icon;
    if (fallback == ProcessIconFallback::entryOnly)
        return std::nullopt;
    return genericIcon();
}

std::optional<Image> DesktopProcessIconSource::genericIcon() { return themeIcon("application-x-executable"); }

} // namespace qelvane::gfx
