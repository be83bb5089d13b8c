#pragma once

namespace qelvane {

class AppModel;

// Renames the model's two busiest processes after a browser's helper processes (no bundle, no
// executable path), in both top lists, so scenes show names the display-name rules must shorten alone.
void withHelperCulprits(AppModel& model);

} // namespace qelvane
