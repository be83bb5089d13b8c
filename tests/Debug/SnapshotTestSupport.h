#pragma once

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Snapshot/SnapshotContext.h"
#include "Debug/SceneRendering.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qelvane::test {

// A QA root model on a loop of its own, for the scene context.
struct QAModel {
    explicit QAModel(MetricsFixture fixture = MetricsFixture::normal, std::vector<std::string> arguments = {})
        : fixture(fixture), model(AppModel::snapshot(fixture, loop, arguments))
    {}
    SnapshotContext context() { return {*model, fixture}; }

    VirtualMainLoop loop;
    MetricsFixture fixture;
    std::unique_ptr<AppModel> model;
};

// A transparent image with one opaque black pixel at (x, y), y counted from the top.
inline gfx::Image imageWithDot(int width, int height, std::optional<std::pair<int, int>> dot)
{
    gfx::Image image = *gfx::Image::create(width, height);
    if (dot) {
        gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
        canvas.setAntialias(false);
        canvas.fillRect({double(dot->first), double(dot->second), 1, 1}, gfx::Color::black());
    }
    return image;
}

inline gfx::Image opaqueImage(int width, int height)
{
    gfx::Image image = *gfx::Image::create(width, height);
    image.fill(gfx::Color::white());
    return image;
}

// A scene whose drawing hands back an opaque image of the given size and remembers nothing itself.
inline SnapshotScene imageScene(std::string name, std::vector<SnapshotAppearance> appearances, int width = 4,
                                int height = 3)
{
    return SnapshotScene::image(std::move(name), std::move(appearances), 1,
                                [width, height](std::optional<SnapshotAppearance>) {
                                    return std::optional<gfx::Image>(opaqueImage(width, height));
                                });
}

// Records every render it is asked for and answers with the scene's own drawing.
class RecordingRenderer final : public SceneRendering {
public:
    struct Call {
        std::string scene;
        std::optional<SnapshotAppearance> appearance;
        bool operator==(const Call&) const = default;
    };

    std::optional<gfx::Image> render(const SnapshotScene& scene, std::optional<SnapshotAppearance> appearance) override
    {
        calls.push_back({scene.name, appearance});
        return scene.drawImage<gfx::Image>(appearance);
    }

    std::vector<Call> calls;
};

// A scratch folder removed with its contents at the end of the test.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() /
                 ("qelvane-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(s_next++)))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // The names in the folder, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    static inline int s_next = 0;
    std::filesystem::path m_path;
};

inline std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace qelvane::test
