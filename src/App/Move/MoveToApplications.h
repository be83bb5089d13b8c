#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qelvane {

// Where the program runs from, and moving a copy of it into an applications folder. Linux has no
// Applications-folder convention for a program, so the live start never offers the move; the path rules,
// the copy and the Trash back the --move-check and --move-copy harnesses.
namespace MoveToApplications {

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

// Never offers the move here: false.
bool promptIfNeeded();

// Whether the system would run `path` from a randomised read-only place: never on Linux.
std::optional<bool> wouldTranslocate(const std::filesystem::path& path);
// A quarantine mark on `path`: Linux downloads carry none.
std::optional<std::string> quarantine(const std::filesystem::path& path);

struct MoveResult {
    std::optional<std::filesystem::path> copy;
    std::string error; // the description when the move failed
};

// Copies `source` into `folder` (the copy keeps the source's name). An older copy of this program there
// goes to the Trash first; anything else of that name stops the move. With `trashOriginal` the source
// goes to the Trash afterwards, unless it sits on a mounted volume.
MoveResult move(const std::filesystem::path& source, const std::filesystem::path& folder, bool trashOriginal);

// Moves `item` into the user's freedesktop Trash ($XDG_DATA_HOME/Trash) with its .trashinfo record.
std::error_code trash(const std::filesystem::path& item);

// Whether `item` is a copy of this program: the program itself, or a folder holding it (or bin/ of it).
bool isThisProgram(const std::filesystem::path& item);

// --move-check and --move-copy: one JSON document on `out`; the exit status.
int runHarness(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err);
int runCopyHarness(const std::string& source, const std::string& folder, std::ostream& out, std::ostream& err);

} // namespace MoveToApplications
} // namespace qelvane
