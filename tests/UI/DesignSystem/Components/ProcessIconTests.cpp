/*
 * Checks the way from an executable's path to a picture: the cache over a counted fake source, the
 * view that draws its result, and the desktop-entry index with an icon theme on disk. The cache
 * tests script a FakeIconSource, move a fixed clock by hand and read the source's counters to tell
 * a remembered answer from a new lookup. The fixture tests write entries and a theme under a
 * temporary root and point Qt's process-wide icon settings at it. Colours identify the answer: red
 * or green for an entry's own icon, blue for the generic one.
 */
#include "Platform/Shell/DesktopEntryIndex.h"
#include "Platform/Shell/DesktopProcessIconSource.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Qt/QtInterop.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "UI/DesignSystem/Components/ProcessIcon.h"
#include "UI/DesignSystem/ProcessIconCache.h"

#include <QIcon>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace qelvane {
namespace {

namespace fs = std::filesystem;

// A source over a table of files and links, counting what it is asked.
struct FakeIconSource final : ProcessIconSource {
    std::set<std::string> files;
    // Maps a link to its target. Lookup takes a single hop, so a link to another link would
    // resolve only to the second link.
    std::map<std::string, std::string> links;
    std::set<std::string> withIcon; // resolved paths whose entry names an icon
    // Calls to resolvedPath are not counted, so a test can't conclude anything about link
    // resolution from these numbers.
    int existsCalls = 0, iconCalls = 0, genericCalls = 0;
    // Holds the paths given to programIcon, in call order, which shows whether the cache passed on
    // the link or its target.
    std::vector<std::string> asked;

    bool fileExists(const std::string& path) override
    {
        ++existsCalls;
        // A link counts as existing even when its target is not listed in files.
        return files.contains(path) || links.contains(path);
    }
    std::string resolvedPath(const std::string& path) override
    {
        const auto it = links.find(path);
        return it == links.end() ? path : it->second;
    }
    // An own icon wins under either fallback. Without one, the generic fallback yields blue and
    // entryOnly yields nothing, which the cache has to treat as a miss.
    std::optional<gfx::Image> programIcon(const std::string& resolved, ProcessIconFallback fallback) override
    {
        ++iconCalls;
        asked.push_back(resolved);
        if (withIcon.contains(resolved))
            return image(gfx::Color{1, 0, 0, 1});
        return fallback == ProcessIconFallback::generic ? image(gfx::Color{0, 0, 1, 1}) : std::nullopt;
    }
    std::optional<gfx::Image> genericIcon() override
    {
        ++genericCalls;
        return image(gfx::Color{0, 0, 1, 1});
    }
    static std::optional<gfx::Image> image(gfx::Color color)
    {
        // The picture is 16 px a side, so the 64 px the first test expects must come from the
        // cache redrawing it.
        QImage q(16, 16, QImage::Format_ARGB32_Premultiplied);
        q.fill(QColor::fromRgbF(color.r, color.g, color.b, color.a));
        return gfx::qt::fromQImage(q);
    }
};

// Member order matters: the cache is built from the source and the clock, so both must be declared
// before it. They are then also destroyed after it.
struct CacheFixture {
    FakeIconSource source;
    FixedClock clock{Date::fromSecondsSinceReferenceDate(1000)};
    ProcessIconCache cache{source, clock};
};

// Samples one pixel in the middle, (32, 32) in a 64 px image, far from edges that scaling could
// blend.
gfx::Color centre(const gfx::Image& image) { return image.pixel(image.widthPx() / 2, image.heightPx() / 2); }

// Covers the hit path: after one lookup the counters must stand still, so a repeated call costs
// neither an existence test nor an icon request.
TEST(ProcessIconCacheTest, SecondCallServesTheSameImageWithoutTheFileSystem)
{
    CacheFixture f;
    f.source.files = {"/usr/bin/editor"};
    f.source.withIcon = {"/usr/bin/editor"};
    const auto first = f.cache.icon("/usr/bin/editor");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->widthPx(), 64);
    EXPECT_EQ(first->heightPx(), 64);
    // The image is 32 points wide at two pixels a point, hence the 64 px above.
    EXPECT_EQ(first->sizePoints(), (gfx::Size{32, 32}));
    EXPECT_NEAR(centre(*first).r, 1, 0.01);
    const auto second = f.cache.icon("/usr/bin/editor");
    // Compares the returned handles and not the pixels, so an identical picture drawn a second
    // time would fail here.
    EXPECT_EQ(second, first);
    EXPECT_EQ(f.source.existsCalls, 1);
    EXPECT_EQ(f.source.iconCalls, 1);
}

// A miss is stored with its time. It still holds at an age of 29.9 s and has run out at exactly 30
// s, so the limit itself already counts as expired.
TEST(ProcessIconCacheTest, AMissingPathStaysQuietForThirtySeconds)
{
    CacheFixture f;
    EXPECT_EQ(f.cache.icon("/gone/tool"), nullptr);
    EXPECT_EQ(f.source.existsCalls, 1);
    EXPECT_EQ(f.cache.missCount(), 1u);
    f.clock.advanceBySeconds(29.9);
    EXPECT_EQ(f.cache.icon("/gone/tool"), nullptr);
    EXPECT_EQ(f.source.existsCalls, 1) << "not tested again within 30 s";
    f.clock.advanceBySeconds(0.1);
    // The file appears only after the quiet period. Finding it takes a second existence test, and
    // success must also remove the stored miss.
    f.source.files = {"/gone/tool"};
    EXPECT_NE(f.cache.icon("/gone/tool"), nullptr) << "30 s on it is tested again, and now found";
    EXPECT_EQ(f.source.existsCalls, 2);
    EXPECT_EQ(f.cache.missCount(), 0u);
}

// Misses are kept per path and fallback together. If the path alone were the key, the entryOnly
// miss would suppress the generic icon asked for next.
TEST(ProcessIconCacheTest, NothingFoundIsRememberedAsAMissPerFallback)
{
    CacheFixture f;
    f.source.files = {"/usr/bin/daemon"};
    EXPECT_EQ(f.cache.icon("/usr/bin/daemon", ProcessIconFallback::entryOnly), nullptr);
    EXPECT_EQ(f.cache.icon("/usr/bin/daemon", ProcessIconFallback::entryOnly), nullptr);
    EXPECT_EQ(f.source.iconCalls, 1);
    // The generic fallback is asked for on its own.
    const auto generic = f.cache.icon("/usr/bin/daemon");
    ASSERT_TRUE(generic);
    EXPECT_NEAR(centre(*generic).b, 1, 0.01);
    EXPECT_EQ(f.source.iconCalls, 2);
}

// The cache resolves the link before asking the source but stores the image under the path it was
// given. A repeated call with the link therefore hits without another request.
TEST(ProcessIconCacheTest, ASymlinkGetsItsTargetsIconCachedUnderTheLink)
{
    CacheFixture f;
    f.source.files = {"/opt/editor/bin/editor"};
    f.source.links = {{"/usr/bin/edit", "/opt/editor/bin/editor"}};
    f.source.withIcon = {"/opt/editor/bin/editor"};
    const auto viaLink = f.cache.icon("/usr/bin/edit");
    ASSERT_TRUE(viaLink);
    EXPECT_NEAR(centre(*viaLink).r, 1, 0.01);
    EXPECT_EQ(f.source.asked, (std::vector<std::string>{"/opt/editor/bin/editor"}));
    EXPECT_EQ(f.cache.icon("/usr/bin/edit"), viaLink);
    EXPECT_EQ(f.source.iconCalls, 1);
    f.cache.icon("/opt/editor/bin/editor"); // the target is a key of its own
    EXPECT_EQ(f.source.iconCalls, 2);
    EXPECT_EQ(f.cache.count(), 2u);
}

TEST(ProcessIconCacheTest, SimulatorAppsAreAPureTestAndGetTheGenericIcon)
{
    struct Case {
        const char* path;
        bool simulator;
    };
    // The check reads the text of the path alone, so none of these need exist. A lower-case
    // coresimulator does not count, neither as a program's name nor as a folder.
    for (const Case& c : std::vector<Case>{
             {"/home/ana/Library/Developer/CoreSimulator/Devices/1A2B/data/Containers/Bundle/Application/X/Game.app",
              true},
             {"/Applications/Xcode.app/Contents/Developer/Platforms/iPhoneSimulator.platform/Developer/Library/Tool",
              true},
             {"/Applications/Editor.app", false},
             {"/usr/bin/coresimulator", false},
             {"/x/coresimulator/y", false}}) {
        EXPECT_EQ(ProcessIconCache::isSimulatorApp(c.path), c.simulator) << c.path;
    }
    CacheFixture f;
    const std::string app = "/home/ana/Library/Developer/CoreSimulator/Devices/1/Game.app";
    f.source.files = {app};
    EXPECT_TRUE(f.cache.icon(app));
    // The generic icon is requested directly and programIcon is bypassed, so no entry is looked up
    // for such an app.
    EXPECT_EQ(f.source.genericCalls, 1);
    EXPECT_EQ(f.source.iconCalls, 0);
}

// Fills the cache to its limit of 200, touches p0 and adds p200. The oldest use is then p1, so p1
// must go; eviction by order of insertion would have dropped p0 instead.
TEST(ProcessIconCacheTest, KeepsTheTwoHundredMostRecentlyUsed)
{
    CacheFixture f;
    // Lists 201 files, p0 to p200. Without p200 the last request would be a miss and would push
    // nothing out.
    for (int i = 0; i <= 200; ++i)
        f.source.files.insert("/bin/p" + std::to_string(i));
    for (int i = 0; i < 200; ++i)
        f.cache.icon("/bin/p" + std::to_string(i));
    f.cache.icon("/bin/p0"); // used again: now the most recent
    f.cache.icon("/bin/p200");
    EXPECT_EQ(f.cache.count(), 200u);
    // The baseline is 201 requests: 200 to fill the cache and one for p200, as the second use of
    // p0 was a hit.
    const int calls = f.source.iconCalls;
    f.cache.icon("/bin/p0");
    EXPECT_EQ(f.source.iconCalls, calls) << "kept";
    f.cache.icon("/bin/p1");
    EXPECT_EQ(f.source.iconCalls, calls + 1) << "the least recently used went";
}

TEST(ProcessIconCacheTest, PurgeEmptiesIconsAndMisses)
{
    CacheFixture f;
    f.source.files = {"/usr/bin/editor"};
    const auto before = f.cache.icon("/usr/bin/editor");
    f.cache.icon("/gone");
    ASSERT_EQ(f.cache.count(), 1u);
    ASSERT_EQ(f.cache.missCount(), 1u);
    f.cache.purge();
    EXPECT_EQ(f.cache.count(), 0u);
    EXPECT_EQ(f.cache.missCount(), 0u);
    EXPECT_NE(f.cache.icon("/usr/bin/editor"), before) << "made afresh";
    f.cache.icon("/gone");
    // Two existence tests before the purge and two after it. A miss that survived the purge would
    // leave the count at 3.
    EXPECT_EQ(f.source.existsCalls, 4) << "the miss is tested again at once";
}

TEST(ProcessIconTest, WithoutAPathThePlaceholderAndNoCacheCall)
{
    CacheFixture f;
    f.source.files = {"/usr/bin/editor"};
    f.source.withIcon = {"/usr/bin/editor"};
    // The view gets this fixture's cache by pointer, so the counters below show whether drawing
    // consulted it.
    const auto placeholder = views::ImageRenderer(
                                 views::View(ProcessIcon{std::nullopt, 20, ProcessIconFallback::generic, &f.cache}))
                                 .scale(2)
                                 .render();
    ASSERT_TRUE(placeholder);
    // A size of 20 points at scale 2 gives 40 px, with or without a path, so a layout doesn't
    // shift when the icon replaces the placeholder.
    EXPECT_EQ(placeholder->widthPx(), 40);
    EXPECT_EQ(f.source.existsCalls, 0);
    const auto icon = views::ImageRenderer(
                          views::View(ProcessIcon{"/usr/bin/editor", 20, ProcessIconFallback::generic, &f.cache}))
                          .scale(2)
                          .render();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->widthPx(), 40);
    EXPECT_NEAR(centre(*icon).r, 1, 0.02);
    EXPECT_FALSE(icon->pixelsEqual(*placeholder));
}

// Temporary application folders and a fixture icon theme, restored afterwards.
class DesktopIconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt's icons and pixmaps need a GUI application object, so it has to exist before the
        // theme calls below.
        ASSERT_TRUE(gfx::ensureGuiApplication());
        // mkdtemp writes the chosen name over the six X characters, so the pattern must be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/qelvane-icons-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        root = pattern;
        fs::create_directories(root / "user/applications");
        fs::create_directories(root / "system/applications/vendor");
        fs::create_directories(root / "icons/Fixture/64x64/apps");
        fs::create_directories(root / "icons/Fixture/64x64/mimetypes");
        fs::create_directories(root / "bin");
        // Qt looks only in directories that the theme's index lists. An icon folder missing from
        // Directories would not be found, even with the file in place.
        write(root / "icons/Fixture/index.theme",
              "[Icon Theme]\nName=Fixture\nDirectories=64x64/apps,64x64/mimetypes\n\n"
              "[64x64/apps]\nSize=64\nType=Fixed\n\n[64x64/mimetypes]\nSize=64\nType=Fixed\n");
        icon(root / "icons/Fixture/64x64/apps/fixture-editor.png", Qt::red);
        icon(root / "icons/Fixture/64x64/apps/fixture-viewer.png", Qt::green);
        icon(root / "icons/Fixture/64x64/mimetypes/application-x-executable.png", Qt::blue);
        // Both settings belong to the whole process. They are read before being replaced, so that
        // TearDown can hand later tests the state they expect.
        savedPaths = QIcon::themeSearchPaths();
        savedTheme = QIcon::themeName();
        QIcon::setThemeSearchPaths({QString::fromStdString((root / "icons").string())});
        QIcon::setThemeName("Fixture");

        entry("system/applications/editor.desktop",
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=/opt/fixture/bin/fixture-editor "
              "%F\nIcon=fixture-editor\n");
        // The command starts with a shell, so the program's name cannot lead here and the match
        // has to come from StartupWMClass. The icon name carries an extension that must come off
        // before the theme lookup.
        entry("system/applications/viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=sh -c \"exec "
              "viewer-main\"\nStartupWMClass=FixtureViewer\n"
              "Icon=fixture-viewer.png\n");
        // Lies one folder down, so the index finds it only if it scans subfolders.
        entry("system/applications/vendor/tool.desktop",
              "[Desktop Entry]\nType=Application\nExec=env LANG=C fixture-tool --go\nIcon=fixture-editor\n");
        entry("system/applications/gone.desktop",
              "[Desktop Entry]\nType=Application\nExec=fixture-gone\nIcon=fixture-editor\n");
        // Has the same file name as the system entry above and lies in the folder listed first, so
        // its Hidden key masks that entry.
        entry("user/applications/gone.desktop", "[Desktop Entry]\nType=Application\nHidden=true\n");
        entry("system/applications/link.desktop",
              "[Desktop Entry]\nType=Link\nExec=fixture-link\nIcon=fixture-editor\n");
        entry("system/applications/other.desktop",
              "[Desktop Entry]\nType=Application\nTryExec=fixture-try\nExec=fixture-run\nIcon=fixture-viewer\n"
              "[Desktop Action new]\nExec=fixture-action\nIcon=fixture-editor\n");
        // The programs are empty files because they only have to exist; nothing runs them. No
        // entry mentions unknown-tool, which makes it the case for the generic icon.
        for (const char* name : {"fixture-editor", "fixture-viewer", "FixtureViewer", "fixture-tool", "unknown-tool"})
            write(root / "bin" / name, "");
        fs::create_symlink(root / "bin/fixture-editor", root / "bin/edit");
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(savedPaths);
        QIcon::setThemeName(savedTheme);
        std::error_code ec;
        // The overload with an error code keeps a failed removal from throwing out of TearDown.
        fs::remove_all(root, ec);
    }

    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    void entry(const std::string& relative, const std::string& text) { write(root / relative, text); }
    static void icon(const fs::path& path, Qt::GlobalColor color)
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(color);
        // An assertion that ends its function needs a void return type. On failure it leaves this
        // helper only, not SetUp.
        ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
    }
    std::vector<std::string> folders() const
    {
        // The order is the precedence: the user's folder comes first, so its entries override
        // system entries with the same id.
        return {(root / "user/applications").string(), (root / "system/applications").string()};
    }
    std::string bin(const char* name) const { return (root / "bin" / name).string(); }

    fs::path root;
    QStringList savedPaths;
    QString savedTheme;
};

TEST_F(DesktopIconsTest, EntriesMatchByProgramNameAndWindowClass)
{
    const gfx::DesktopEntryIndex index(folders());
    struct Case {
        const char* path;
        std::optional<std::string> icon;
    };
    for (const Case& c : std::vector<Case>{{"/usr/bin/fixture-editor", "fixture-editor"}, // Exec's program, any folder
                                           {"/x/fixtureviewer", "fixture-viewer.png"}, // StartupWMClass, ignoring case
                                           {"/x/sh", std::nullopt}, // a launcher names no program
                                           {"/x/fixture-tool", "fixture-editor"}, // after env and its settings
                                           {"/x/fixture-gone", std::nullopt}, // hidden by the user's entry of that id
                                           {"/x/fixture-link", std::nullopt}, // not an application
                                           {"/x/fixture-try", "fixture-viewer"}, // TryExec
                                           {"/x/fixture-run", "fixture-viewer"},
                                           {"/x/fixture-action", std::nullopt}, // only the [Desktop Entry] group counts
                                           {"/x/unknown-tool", std::nullopt}}) {
        // iconFor returns the Icon value as written, extension included. Turning it into a theme
        // name is left to the icon source.
        EXPECT_EQ(index.iconFor(c.path), c.icon) << c.path;
    }
    // The four are editor, viewer, tool and other. Both gone files and the link entry are left
    // out.
    EXPECT_EQ(index.size(), 4u);
}

TEST_F(DesktopIconsTest, IconsThroughTheThemeWithTheirFallbacks)
{
    gfx::DesktopProcessIconSource source(folders());
    FixedClock clock{Date()};
    ProcessIconCache cache(source, clock);

    const auto editor = cache.icon(bin("fixture-editor"));
    ASSERT_TRUE(editor);
    EXPECT_NEAR(centre(*editor).r, 1, 0.02);
    EXPECT_NEAR(centre(*editor).g, 0, 0.02);
    EXPECT_EQ(cache.icon(bin("fixture-editor")), editor);

    const auto viewer = cache.icon(bin("FixtureViewer"));
    ASSERT_TRUE(viewer);
    EXPECT_NEAR(centre(*viewer).g, 1, 0.02) << "by window class, with the extension taken off";

    const auto generic = cache.icon(bin("unknown-tool"));
    ASSERT_TRUE(generic);
    EXPECT_NEAR(centre(*generic).b, 1, 0.02) << "the theme's generic executable icon";
    // The generic image cached for this path just before must not answer an entryOnly request.
    EXPECT_EQ(cache.icon(bin("unknown-tool"), ProcessIconFallback::entryOnly), nullptr) << "the entry's own only";

    const auto viaLink = cache.icon(bin("edit"));
    ASSERT_TRUE(viaLink);
    EXPECT_NEAR(centre(*viaLink).r, 1, 0.02) << "the link's target names the entry";
    EXPECT_EQ(cache.icon(bin("missing")), nullptr);

    // A theme without the generic icon: none, and the view draws its placeholder.
    fs::remove(root / "icons/Fixture/64x64/mimetypes/application-x-executable.png");
    // Switching the theme away and back makes Qt look the theme up again, so it does not answer
    // from what it knew before the file was removed.
    QIcon::setThemeName("hicolor");
    QIcon::setThemeName("Fixture");
    // Asks the source directly, because the cache still holds the generic image made earlier.
    EXPECT_FALSE(source.genericIcon());
}

} // namespace
} // namespace qelvane
