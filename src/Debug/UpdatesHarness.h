#pragma once

#include "Model/Updates/UpdateEvent.h"
#include "Model/Updates/UpdateStatus.h"
#include "Ports/UpdaterBackend.h"
#include "Model/Updates/WhatsNew.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// --updates-check: twenty scripted sessions through the update state machine, the updater's short error
// messages, twelve What's New decisions and the release notes of the running version, as one JSON report.
// No network, window or installer; the user's defaults are never touched.
namespace UpdatesHarness {

struct Session {
    std::string name;
    std::vector<UpdateEvent> events;
    UpdateStatus::Phase phase;
    bool attention = false;
    std::optional<std::string> checkFailure;
    std::optional<std::string> offerStaysWhileChecking;
    std::optional<int> maxProgressUpdates; // present: a progress session
};

std::vector<Session> sessions();
std::string describe(const UpdateEvent& event);
std::string describe(const UpdateStatus::Phase& phase);

nlohmann::json sessionRow(const Session& session);
nlohmann::json sessionRows();
nlohmann::json errorRows();
nlohmann::json whatsNewRows();
// The row for `notes` of `version`; the short failing row without notes.
nlohmann::json releaseNotesRow(const std::string& version, const std::optional<ReleaseNotes>& notes);
nlohmann::json releaseNotesRow();

// Every session, error and What's New row and the release-notes row pass; a row without a boolean
// "pass" fails.
bool verdict(const nlohmann::json& report);
nlohmann::json report();
// Prints the report; 0 when it printed and passed, else 1.
int run(std::ostream& out, std::ostream& err);

} // namespace UpdatesHarness
} // namespace qelvane
