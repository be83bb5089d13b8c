#pragma once

#include "Core/Update/VersionFolders.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qelvane {

// Where the program runs from, and the per-user install: a copy started from Downloads, a temporary folder or
// a removable volume offers to install itself into ~/.local/opt/qelvane/<version>/, points "current" at it,
// adds itself to the desktop's menu and reopens from there. The same code backs the --move-check and
// --move-copy harnesses.
namespace MoveToApplications {

// The stored "Don't ask again".
inline constexpr const char* kSuppressedKey = "moveToApplications.suppressed";
// The desktop's name for this program: its menu entry and its icon.
inline constexpr const char* kDesktopID = "dev.qelvane.app";
// The mark the packaging leaves in the per-user archive's folder. Only a folder with it is offered the move
// or moved: a build tree, say, holds the program too, and must never be copied or sent to the Trash.
inline constexpr const char* kArchiveMark = VersionFolders::kArchiveMark;

enum class Decision { alreadyInApplications, prompt, notNeeded };
std::string_view decisionText(Decision decision);

struct Evaluation {
    std::string path; // after standardisation
    Decision decision = Decision::notNeeded;
    std::string reason;
    bool operator==(const Evaluation&) const = default;
};

// Pure: reads no file. Expands a leading "~" with `home`, drops "." and ".." and a trailing slash.
Evaluation evaluate(std::string_view bundlePath, std::string_view home);
std::string standardized(std::string_view path, std::string_view home);

// What the offer needs of the desktop.
struct OfferWorld {
    std::filesystem::path executable; // the running program
    std::string home;
    std::function<bool()> suppressed;
    std::function<void()> suppress;
    // Shows the offer; true for "Move", and whether "Don't ask again" was ticked. Absent when it could not be
    // shown (no visible display): the start goes on.
    std::function<std::optional<std::pair<bool, bool>>()> ask;
    std::function<void(const std::string& message, const std::string& information)> showFailure;
    // Starts `program` once this process has ended, then quits.
    std::function<void(const std::filesystem::path& program)> relaunch;
    // A line for the debug log about each decision; none: not logged.
    std::function<void(const std::string& line)> log = nullptr;
};

// The per-user install's folder, ~/.local/opt/qelvane.
std::filesystem::path programsFolder(std::string_view home);
// The folder of the running copy: the one holding its launcher, above bin/.
std::filesystem::path copyFolder(const std::filesystem::path& executable);
// Whether `folder` is an unpacked per-user archive: its launcher and the packaging's mark, both plain files.
bool isPerUserArchive(const std::filesystem::path& folder);
// Where the desktop's menu entries, icons and Trash are: $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path userDataHome();

// The offer at start: true when the program installed itself and is relaunching from there.
bool promptIfNeeded(const OfferWorld& world);

// Whether the system would run `path` from a randomised read-only place: never on Linux.
std::optional<bool> wouldTranslocate(const std::filesystem::path& path);
// A quarantine mark on `path`: Linux downloads carry none.
std::optional<std::string> quarantine(const std::filesystem::path& path);

struct MoveResult {
    std::optional<std::filesystem::path> copy;
    std::string error; // the description when the move failed
};

// Copies `source` (an unpacked per-user archive) into `folder`/<this version>/ through a staging folder,
// then points `folder`/current at it and writes the menu entry and the icon under `dataHome`. An older copy
// of this program there goes to the Trash (in `dataHome`) first; anything else of that name stops the move,
// and a failure leaves nothing of the copy behind. With `trashOriginal` the source goes to the Trash
// afterwards, unless it sits on a removable volume.
MoveResult move(const std::filesystem::path& source, const std::filesystem::path& folder, bool trashOriginal,
                const std::filesystem::path& dataHome);

// Moves `item` into the freedesktop Trash of `dataHome` (dataHome/Trash) with its .trashinfo record.
std::error_code trash(const std::filesystem::path& item, const std::filesystem::path& dataHome);

// Whether `item` is a copy of this program: the program itself, or a folder holding it (or bin/ of it).
bool isThisProgram(const std::filesystem::path& item);

// --move-check and --move-copy: one JSON document on `out`; the exit status. --move-copy writes only inside
// the folder it is given: the menu entry, icons and Trash of its move go to `folder`/share.
int runHarness(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err);
int runCopyHarness(const std::string& source, const std::string& folder, std::ostream& out, std::ostream& err);

} // namespace MoveToApplications
} // namespace qelvane
