/*
 * Checks the disk detail page from its pure text and style helpers up to the mounted view. The
 * logic tests call static functions with fixed byte counts and outcomes. The session test drives
 * ejects through a scripted ejector on a virtual loop, so an answer arrives only when the test
 * advances the time. The view tests write volumes into the harness model's metrics and then look
 * for text nodes, or click a frame that the layout log recorded.
 */
#include "UI/PanelRootHarness.h"

#include "Core/Runtime/Log.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/Screens/Details/DiskDetail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

using namespace qelvane;
using namespace std::chrono_literals;

namespace disk_detail_test {

// Answers each eject from a script after a delay on the loop, and records the paths asked.
class ScriptedEjector final : public VolumeEjecting {
public:
    explicit ScriptedEjector(MainLoop& loop) : m_loop(loop) {}
    std::vector<std::string> asked;
    std::deque<std::pair<EjectOutcome, Duration>> answers;

    // The path is recorded at the time of the call, while the completion waits on the loop. This
    // gives the session a stretch in which an eject is pending.
    void eject(const std::string& mountPath, Completion completion) override
    {
        asked.push_back(mountPath);
        // Once the script has run out, an ask is answered ok with no delay. The pair is a copy, so
        // it stays valid after the pop below removes the queue's entry.
        auto [outcome, delay] = answers.empty() ? std::pair{EjectOutcome::ok(), Duration{}} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        // The task holds its own completion and outcome and never touches the ejector. It can
        // therefore run whatever has since been pushed to or popped from the script.
        m_loop.postAfter(delay, [completion = std::move(completion), outcome] { completion(outcome); });
    }

private:
    // Held by reference, so the loop must outlive the ejector.
    MainLoop& m_loop;
};

// Gives 600 of 1000 bytes used. Tests change single fields afterwards to reach the edge cases.
VolumeInfo volume(std::string name, std::string path, bool removable = true)
{
    VolumeInfo v;
    v.name = std::move(name);
    v.path = std::move(path);
    v.totalBytes = 1000;
    v.availableBytes = 400;
    v.isRemovable = removable;
    return v;
}

} // namespace disk_detail_test

using disk_detail_test::ScriptedEjector;
using disk_detail_test::volume;

TEST(DiskDetailLogic, UsedTickerInTheTotalsUnit)
{
    struct Case {
        std::int64_t used;
        std::int64_t total;
        const char* text;
        const char* unit;
    };
    for (const Case& c :
         {Case{312'000'000'000, 494'000'000'000, "312", "GB"}, Case{8'570'000'000, 995'000'000'000, "8.57", "GB"},
          Case{800'000'000, 2'000'000'000'000, "0.00", "TB"}, Case{45'600'000'000, 100'000'000'000, "45.6", "GB"},
          Case{-5, 1'000'000, "0.00", "MB"}}) {
        // The total picks the unit and the used amount follows it: 800 MB on a 2 TB disk is 0.0008
        // TB and reads 0.00, not 800 MB. Three digits are kept, so decimals shrink as the number
        // grows (8.57, 45.6, 312). A negative amount reads as zero.
        const FormatParts parts = DiskDetail::usedParts(c.used, c.total);
        EXPECT_EQ(parts.text, c.text) << c.used;
        EXPECT_EQ(parts.unit, c.unit) << c.used;
    }
}

TEST(DiskDetailLogic, RatesFractionsAndTicks)
{
    // A missing rate and a NaN both give a dash that keeps its unit, so neither can be mistaken
    // for a measured zero.
    EXPECT_EQ(DiskDetail::rateParts(std::nullopt).joined(), "\u2013 KB/s");
    EXPECT_EQ(DiskDetail::rateParts(std::nan("")).joined(), "\u2013 KB/s");
    EXPECT_EQ(DiskDetail::rateParts(3.2 * 1024 * 1024).joined(), "3.2 MB/s");
    VolumeInfo empty = volume("Empty", "/e");
    empty.totalBytes = 0;
    // A total of zero must give a fraction of 0 rather than a division by zero.
    EXPECT_EQ(DiskDetail::usedFraction(empty), 0);
    VolumeInfo odd = volume("Odd", "/o");
    odd.availableBytes = 2000;
    // More bytes available than the total, 2000 against 1000, would make the used amount -1000; it
    // is held at 0.
    EXPECT_EQ(DiskDetail::usedBytes(odd), 0);
    const double idle = niceMax({}, DiskDetail::rateFloor);
    EXPECT_EQ(idle, 1'500'000);
    // Rates are divided by 1024 twice, unlike the decimal volume sizes: 1,500,000 / 1,048,576 is
    // 1.43.
    EXPECT_EQ(DiskDetail::tickLabel(1, idle, idle), "1.4 MB/s");
    // The sign of the tick picks the maximum: positive reads the first, negative the second, and
    // the label itself carries no minus. Here 3,000,000 gives 2.86, shown as 2.9.
    EXPECT_EQ(DiskDetail::tickLabel(-1, idle, 3'000'000), "2.9 MB/s");
    EXPECT_EQ(DiskDetail::tickLabel(0, idle, idle), "0");
}

TEST(DiskDetailLogic, LockAndReadOnlyBars)
{
    VolumeInfo image = volume("Installer", "/media/image");
    image.isReadOnly = true;
    VolumeInfo root = volume("Root", "/", false);
    root.isRoot = true;
    root.isReadOnly = true;
    // Both volumes are read-only, so that flag alone does not decide the lock: the root volume is
    // exempt and keeps the ordinary bar below.
    EXPECT_TRUE(VolumeRow::showsLock(image));
    EXPECT_FALSE(VolumeRow::showsLock(root));
    const auto locked = VolumeRow::barStyle(image, true);
    // Colours are compared by address, so the style has to point at the palette's own object and
    // not at an equal copy.
    EXPECT_EQ(locked.color, &Theme::Palette::readOnlyBar());
    EXPECT_EQ(locked.thresholds, std::nullopt);
    for (const bool dark : {false, true}) {
        const auto plain = VolumeRow::barStyle(root, dark);
        EXPECT_EQ(plain.color, dark ? &Theme::Palette::disk() : &Theme::Palette::diskBarLight());
        EXPECT_EQ(plain.thresholds, (Thresholds{0.85, 0.95, false}));
    }
}

TEST(DiskDetailLogic, EjectFailureMessages)
{
    EXPECT_EQ(DiskDetail::ejectFailure("Backup", EjectOutcome::busy(4242, "Files")),
              "\u201CBackup\u201D is in use by Files and wasn't ejected. Quit it and try again.");
    // The wording depends on the name, not the number: without a name it asks to quit the apps in
    // general, as it does when neither is known.
    EXPECT_EQ(DiskDetail::ejectFailure("Backup", EjectOutcome::busy(4242, std::nullopt)),
              "\u201CBackup\u201D is in use and wasn't ejected. Quit the apps using it and try again.");
    EXPECT_EQ(DiskDetail::ejectFailure("Backup", EjectOutcome::busy()),
              "\u201CBackup\u201D is in use and wasn't ejected. Quit the apps using it and try again.");
    // A failure's own message is passed through unchanged, without the volume's name.
    EXPECT_EQ(DiskDetail::ejectFailure("Backup", EjectOutcome::failed("Not authorized to perform operation")),
              "Not authorized to perform operation");
}

TEST(DiskDetailSession, EjectOutcomesAndTheSharedPath)
{
    VirtualMainLoop loop;
    ScriptedEjector ejector(loop);
    auto session = std::make_shared<DiskDetail::Session>();
    const VolumeInfo backup = volume("Backup", "/media/user/Backup");
    const VolumeInfo stick = volume("Stick", "/media/user/Stick");

    ejector.answers.push_back({EjectOutcome::busy(77, "bash"), 2s});
    session->eject(backup, &ejector);
    EXPECT_EQ(session->ejecting.peek(), "/media/user/Backup");
    loop.advanceBy(2s);
    EXPECT_EQ(session->ejecting.peek(), std::nullopt);
    ASSERT_TRUE(session->ejectNote.peek());
    EXPECT_EQ(session->ejectNote.peek()->path, "/media/user/Backup");
    EXPECT_EQ(session->ejectNote.peek()->text,
              "\u201CBackup\u201D is in use by bash and wasn't ejected. Quit it and try again.");

    // The next eject, of any volume, clears the note; a second eject moves the indicator, and the first
    // answer clears it.
    ejector.answers.push_back({EjectOutcome::ok(), 3s});
    ejector.answers.push_back({EjectOutcome::failed("The drive is gone."), 5s});
    session->eject(stick, &ejector);
    EXPECT_EQ(session->ejectNote.peek(), std::nullopt);
    loop.advanceBy(1s);
    // One second after the stick's eject, so the stick answers at 3 s and the backup at 6 s on the
    // same clock.
    session->eject(backup, &ejector);
    EXPECT_EQ(session->ejecting.peek(), "/media/user/Backup");
    loop.advanceBy(2s); // the stick answers ok
    EXPECT_EQ(session->ejecting.peek(), std::nullopt);
    EXPECT_EQ(session->ejectNote.peek(), std::nullopt);
    // Two seconds remained for the backup's answer. Its note still appears although the indicator
    // had already been cleared.
    loop.advanceBy(4s);
    ASSERT_TRUE(session->ejectNote.peek());
    EXPECT_EQ(session->ejectNote.peek()->text, "The drive is gone.");
    EXPECT_EQ(ejector.asked,
              (std::vector<std::string>{"/media/user/Backup", "/media/user/Stick", "/media/user/Backup"}));

    // No disk service at all.
    session->eject(stick, nullptr);
    // With no ejector nothing is pending, so the note is there at once, without advancing the
    // loop.
    EXPECT_EQ(session->ejecting.peek(), std::nullopt);
    EXPECT_EQ(session->ejectNote.peek(), (DiskDetail::EjectNote{"/media/user/Stick", VolumeEjecting::kNoDiskService}));

    // An answer after the page has gone changes nothing.
    ejector.answers.push_back({EjectOutcome::busy(), 1s});
    session->eject(stick, &ejector);
    // Drops the test's only owner while the answer is still a second away.
    session.reset();
    EXPECT_NO_FATAL_FAILURE(loop.advanceBy(2s));
}

namespace disk_detail_test {

struct QuietLog final : LogSink {
    void write(const LogEntry&) override {}
};

// Replaces just the volumes in a copy of the current sample and applies it as a volumes change. A
// page already mounted needs settle() before its text is read.
void setVolumes(uitest::PanelHarness& h, std::vector<VolumeInfo> volumes)
{
    MetricsSnapshot sample = h.model->metrics().snapshot();
    sample.disks.volumes = std::move(volumes);
    h.model->metrics().apply(std::move(sample), MetricKinds::volumes, true);
}

} // namespace disk_detail_test

TEST(DiskDetailView, SingleVolumeTextAndEmptyList)
{
    uitest::PanelHarness h;
    VolumeInfo root = volume("Root", "/", false);
    root.isRoot = true;
    root.isInternal = true;
    disk_detail_test::setVolumes(h, {root});
    h.mountAt(views::View(DiskDetail{HistoryRange::oneMinute}), {352, 1000}, h.env(true));
    EXPECT_NE(h.text("No other volumes are mounted."), nullptr);
    EXPECT_NE(h.text("Root"), nullptr);

    // A second volume removes the hint, which belongs to a list of exactly one.
    disk_detail_test::setVolumes(h, {root, volume("Backup", "/media/user/Backup")});
    h.settle();
    EXPECT_EQ(h.text("No other volumes are mounted."), nullptr);

    disk_detail_test::setVolumes(h, {});
    h.settle();
    EXPECT_NE(h.text("No volumes are mounted."), nullptr);
}

TEST(DiskDetailView, EjectButtonReportsItsFrameAndShowsTheNote)
{
    disk_detail_test::QuietLog quiet;
    ScopedLogSink scope(quiet); // the debug log on, so eject buttons report their frames
    // The frames are kept in a registry shared by the whole process. Clearing it here and at the
    // end keeps entries of one test from satisfying another.
    LayoutQA::clear();
    uitest::PanelHarness h;
    VolumeInfo root = volume("Root", "/", false);
    root.isRoot = true;
    disk_detail_test::setVolumes(h, {root, volume("Backup", "/media/user/Backup")});
    h.mountAt(views::View(DiskDetail{HistoryRange::oneMinute}), {352, 1000}, h.env(true));
    ASSERT_TRUE(LayoutQA::frames().contains("eject.Backup"));
    EXPECT_FALSE(LayoutQA::frames().contains("eject.Root"));
    // The snapshot model has no ejector: the click fails as the disk service missing.
    h.clickIn(LayoutQA::frames().at("eject.Backup"));
    EXPECT_NE(h.text(VolumeEjecting::kNoDiskService), nullptr);
    LayoutQA::clear();
}
