/*
 * Checks how LiveUpdater::classify sorts an executable's path, given the home folder, into the
 * user's install, the packaged copy or neither.
 */
#include "App/Live/LiveUpdater.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace live_updater_test {

TEST(LiveUpdater, OnlyTheUserInstallUpdatesItselfAndThePackagedCopyIsTheSystems)
{
    using Copy = LiveUpdater::Copy;
    struct Case {
        const char* executable;
        Copy copy;
    };
    // The path through current/.. counts as 0.2.0 under the install folder, while qelvane-other
    // shares only leading text with it, so whole path components must match.
    for (const Case& c : std::initializer_list<Case>{
             {"/home/ann/.local/opt/qelvane/0.2.0/bin/qelvane", Copy::perUser},
             {"/home/ann/.local/opt/qelvane/current/../0.2.0/bin/qelvane", Copy::perUser},
             {"/usr/bin/qelvane", Copy::packaged},
             {"/usr/local/bin/qelvane", Copy::elsewhere},
             {"/home/ann/.local/opt/qelvane-other/bin/qelvane", Copy::elsewhere},
             {"/home/ann/Downloads/qelvane-0.2.0-linux-x86_64/bin/qelvane", Copy::elsewhere},
             {"/home/ann/src/qelvane/build/qelvane", Copy::elsewhere},
             {"/usr", Copy::elsewhere},
         })
        EXPECT_EQ(LiveUpdater::classify(c.executable, "/home/ann"), c.copy) << c.executable;
    // With an empty home, even the path accepted above is elsewhere.
    EXPECT_EQ(LiveUpdater::classify("/home/ann/.local/opt/qelvane/0.2.0/bin/qelvane", ""), Copy::elsewhere);
}

} // namespace live_updater_test
} // namespace qelvane
