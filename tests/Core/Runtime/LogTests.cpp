#include "Core/Runtime/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace log_test {

using namespace qelvane;

namespace {
struct Capture final : LogSink {
    std::vector<LogEntry> entries;
    void write(const LogEntry& entry) override { entries.push_back(entry); }
};
} // namespace

TEST(Log, CaptureReceivesEntriesAndRestoresThePreviousSink)
{
    const bool enabledBefore = Log::isEnabled();
    Capture outer;
    {
        ScopedLogSink installOuter(outer);
        Log::shell("panel open");
        {
            Capture inner;
            ScopedLogSink installInner(inner);
            Log::debug("metrics", "tick cpu");
            EXPECT_EQ(inner.entries, (std::vector<LogEntry>{{"metrics", "tick cpu"}}));
        }
        Log::shell("panel closed");
    }
    EXPECT_EQ(outer.entries, (std::vector<LogEntry>{{"shell", "panel open"}, {"shell", "panel closed"}}));
    EXPECT_EQ(Log::isEnabled(), enabledBefore);
}

TEST(Log, LinesCarryTheirPrefix)
{
    EXPECT_EQ(Log::formatLine({"shell", "hot key registered"}), "qelvane-shell: hot key registered");
    EXPECT_EQ(Log::formatLine({"metrics", "demand menuBar"}), "qelvane-metrics: demand menuBar");
}

} // namespace log_test
