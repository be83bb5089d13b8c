#pragma once

#include "Platform/Shell/DesktopEntryIndex.h"
#include "Toolkit/Graphics/ProcessIconSource.h"

#include <memory>
#include <string>
#include <vector>

namespace qelvane::gfx {

// Program icons from the desktop: the program's application entry (indexed once, on first use) names an
// icon of the current icon theme (or a file); without one, the theme's generic executable icon
// ("application-x-executable"). Icons come at 64 × 64 pixels. Needs a GUI application (one is made
// off screen when there is none); main thread only.
class DesktopProcessIconSource final : public ProcessIconSource {
public:
    explicit DesktopProcessIconSource(
        std::vector<std::string> applicationFolders = DesktopEntryIndex::applicationFolders());
    ~DesktopProcessIconSource() override;

    bool fileExists(const std::string& path) override;
    std::string resolvedPath(const std::string& path) override;
    std::optional<Image> programIcon(const std::string& resolvedPath, ProcessIconFallback fallback) override;
    std::optional<Image> genericIcon() override;

    const DesktopEntryIndex& index();
    // A theme icon by name, or an icon file by absolute path, at 64 × 64 pixels.
    static std::optional<Image> themeIcon(const std::string& nameOrPath);

private:
    std::vector<std::string> m_folders;
    std::unique_ptr<DesktopEntryIndex> m_index;
};

} // namespace qelvane::gfx
