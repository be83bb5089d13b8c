#include "App/Move/MoveToApplications.h"

#include "Core/Util/XdgBaseDirectories.h"
#include "Model/AppInfo.h"
#include "Core/Update/VersionFolders.h"
#include "Core/Util/AtomicFileWrite.h"
#include "Core/Util/ISO8601.h"
#include "Core/Util/JSONOutput.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <ostream>

namespace qelvane::MoveToApplications {

namespace {

constexpr std::string_view kProgramName = "qelvane";

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string homeDirectory() { return XdgBaseDirectories::process().home().value_or("").string(); }

bool onRemovableVolume(const std::string& path)
{
    return startsWith(path, "/media/") || startsWith(path, "/run/media/");
}

// Quoted for a desktop entry's Exec key.
std::string execArgument(const std::string& path)
{
    std::string out = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

// The menu entry and the icon of the copy that `folder`/current points at.
std::optional<std::string> writeDesktopEntry(const std::filesystem::path& folder, const std::filesystem::path& copy,
                                             const std::filesystem::path& dataHome)
{
    const std::string entry = "[Desktop Entry]\nType=Application\nName=Qelvane\n"
                              "Comment=A tiny friend who runs as hard as your computer\n"
                              "Exec=" +
        execArgument((folder / VersionFolders::kCurrent / VersionFolders::kLauncher).string()) +
        "\nIcon=" + kDesktopID + "\nTerminal=false\nCategories=System;Monitor;\nStartupNotify=false\n";
    std::error_code error;
    const auto applications = dataHome / "applications";
    std::filesystem::create_directories(applications, error);
    if (!writeFileAtomically(applications / (std::string(kDesktopID) + ".desktop"), std::as_bytes(std::span(entry))))
        return "cannot write the menu entry in " + applications.string();
    // Every size the copy brings, so the menu shows the icon wherever it looks.
    const auto icons = copy / "share/icons/hicolor";
    for (auto it = std::filesystem::directory_iterator(icons, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const auto icon = it->path() / "apps" / (std::string(kDesktopID) + ".png");
        if (!std::filesystem::is_regular_file(icon))
            continue;
        const auto target = dataHome / "icons/hicolor" / it->path().filename() / "apps";
        std::error_code copyError;
        std::filesystem::create_directories(target, copyError);
        const auto temporary = target / (std::string(".") + kDesktopID + ".png.new");
        std::filesystem::copy_file(icon, temporary, std::filesystem::copy_options::overwrite_existing, copyError);
        if (!copyError)
            std::filesystem::rename(temporary, target / (std::string(kDesktopID) + ".png"), copyError);
        if (copyError) {
            std::filesystem::remove(temporary, copyError);
            return "cannot copy the icon to " + target.string();
        }
    }
    return std::nullopt;
}

std::string localStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return ISO8601::wallClock(Date::fromUnixSeconds(static_cast<double>(now)), static_cast<int>(local.tm_gmtoff),
                              ISO8601::Designator::none);
}

// Percent-encodes a path as the Trash's info file expects it.
std::string encodedPath(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string_view decisionText(Decision decision)
{
    switch (decision) {
    case Decision::alreadyInApplications: return "alreadyInApplications";
    case Decision::prompt: return "prompt";
    case Decision::notNeeded: return "notNeeded";
    }
    return "";
}

std::string standardized(std::string_view path, std::string_view home)
{
    std::string text(path);
    if (text == "~" || startsWith(text, "~/"))
        text = std::string(home) + text.substr(1);
    std::string normal = std::filesystem::path(text).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal.empty() ? std::string(".") : normal;
}

Evaluation evaluate(std::string_view bundlePath, std::string_view home)
{
    const std::string path = standardized(bundlePath, home);
    const std::string homeText(home);
    if (startsWith(path, programsFolder(home).string() + "/"))
        return {path, Decision::alreadyInApplications, "inside your programs folder"};
    if (startsWith(path, "/usr/"))
        return {path, Decision::alreadyInApplications, "installed by the system's package manager"};
    if (startsWith(path, homeText + "/Downloads/"))
        return {path, Decision::prompt, "running from Downloads"};
    if (startsWith(path, "/tmp/"))
        return {path, Decision::prompt, "running from a temporary folder"};
    if (onRemovableVolume(path))
        return {path, Decision::prompt, "running from a removable volume"};
    return {path, Decision::notNeeded, "developer or custom location"};
}

std::filesystem::path programsFolder(std::string_view home)
{
    return std::filesystem::path(std::string(home)) / ".local/opt/qelvane";
}

std::filesystem::path copyFolder(const std::filesystem::path& executable)
{
    const auto folder = executable.parent_path();
    return folder.filename() == "bin" ? folder.parent_path() : folder;
}

bool isPerUserArchive(const std::filesystem::path& folder)
{
    std::error_code error;
    return std::filesystem::symlink_status(folder / kArchiveMark, error).type() == std::filesystem::file_type::regular &&
        std::filesystem::is_regular_file(folder / VersionFolders::kLauncher, error);
}

std::filesystem::path userDataHome() { return XdgBaseDirectories::process().dataHome().value_or(".local/share"); }

bool promptIfNeeded(const OfferWorld& world)
{
    const auto log = [&](const std::string& line) {
        if (world.log)
            world.log(line);
    };
    const Evaluation evaluation = evaluate(world.executable.string(), world.home);
    if (evaluation.decision != Decision::prompt || world.suppressed())
        return false;
    const auto source = copyFolder(world.executable);
    if (!isPerUserArchive(source)) {
        log("move offer: " + evaluation.reason + ", but " + source.string() + " is no per-user archive: not offered");
        return false;
    }
    log("move offer: " + evaluation.reason + ": asking");
    const auto answer = world.ask();
    if (!answer) {
        log("move offer: " + evaluation.reason + ", but no visible display to ask on: not shown, starting here");
        return false;
    }
    const auto [accepted, dontAskAgain] = *answer;
    if (dontAskAgain)
        world.suppress();
    if (!accepted)
        return false;
    const auto folder = programsFolder(world.home);
    const MoveResult moved = move(source, folder, true, userDataHome());
    if (!moved.copy) {
        world.showFailure("Qelvane couldn't move itself",
                          moved.error + "\n\nUnpack the Qelvane folder from its archive into " + folder.string() +
                              " instead.");
        return false;
    }
    world.relaunch(folder / VersionFolders::kCurrent / VersionFolders::kLauncher);
    return true;
}

std::optional<bool> wouldTranslocate(const std::filesystem::path&) { return false; }

std::optional<std::string> quarantine(const std::filesystem::path&) { return std::nullopt; }

bool isThisProgram(const std::filesystem::path& item)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(item, error))
        return item.filename() == kProgramName;
    return std::filesystem::is_regular_file(item / kProgramName, error) ||
        std::filesystem::is_regular_file(item / "bin" / kProgramName, error);
}

std::error_code trash(const std::filesystem::path& item, const std::filesystem::path& dataHome)
{
    std::error_code error;
    const auto folder = dataHome / "Trash";
    std::filesystem::create_directories(folder / "files", error);
    std::filesystem::create_directories(folder / "info", error);
    const std::string base = item.filename().string();
    std::string name = base;
    for (int n = 2; std::filesystem::exists(folder / "files" / name) ||
         std::filesystem::exists(folder / "info" / (name + ".trashinfo"));
         ++n)
        name = base + "." + std::to_string(n);
    const auto absolute = std::filesystem::absolute(item, error);
    {
        std::ofstream info(folder / "info" / (name + ".trashinfo"));
        info << "[Trash Info]\nPath=" << encodedPath(absolute.string()) << "\nDeletionDate=" << localStamp() << "\n";
        if (!info)
            return std::make_error_code(std::errc::io_error);
    }
    // Only a rename: the Trash must be on the item's own file system.
    std::filesystem::rename(item, folder / "files" / name, error);
    if (error)
        std::filesystem::remove(folder / "info" / (name + ".trashinfo"));
    return error;
}

MoveResult move(const std::filesystem::path& source, const std::filesystem::path& folder, bool trashOriginal,
                const std::filesystem::path& dataHome)
{
    const std::string version = AppInfo::current().version;
    const VersionFolders folders(folder);
    const auto copy = folders.folder(version);
    if (!VersionFolders::isPlainVersion(version))
        return {std::nullopt, "this program's version " + version + " cannot name a folder"};
    std::error_code error;
    if (!isPerUserArchive(source))
        return {std::nullopt, source.string() + " is not an unpacked Qelvane archive"};
    if (std::filesystem::exists(std::filesystem::symlink_status(copy, error))) {
        if (!isThisProgram(copy))
            return {std::nullopt, "Another program named " + source.filename().string() + " is already in " +
                        folder.string() + "."};
        if (std::filesystem::equivalent(copy, source, error))
            return {std::nullopt, "Qelvane " + version + " already runs from " + copy.string() + "."};
        if (const auto trashed = trash(copy, dataHome))
            return {std::nullopt, trashed.message()};
    }
    // Copied whole into a staging folder first, so a failure never leaves half a version behind.
    const auto staging = folders.makeStaging(error);
    if (!staging)
        return {std::nullopt, "cannot write to " + folder.string() + ": " + error.message()};
    std::filesystem::copy(source, *staging / "copy",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          error);
    if (!error)
        std::filesystem::rename(*staging / "copy", copy, error);
    VersionFolders::discard(*staging);
    if (error) {
        return {std::nullopt, "cannot copy " + source.string() + ": " + error.message()};
    }
    if (const auto pointed = folders.pointCurrentAt(version)) {
        VersionFolders::discard(copy);
        return {std::nullopt, "cannot make " + copy.string() + " current: " + pointed.message()};
    }
    if (const auto problem = writeDesktopEntry(folder, copy, dataHome))
        return {std::nullopt, *problem};
    const std::string path = source.string();
    if (trashOriginal && !onRemovableVolume(path))
        trash(source, dataHome); // a failure leaves the source where it was; the move still counts
    return {copy, {}};
}

int runHarness(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err)
{
    nlohmann::json array = nlohmann::json::array();
    const std::string home = homeDirectory();
    for (const auto& path : paths) {
        const Evaluation evaluation = evaluate(path, home);
        array.push_back({{"path", evaluation.path},
                         {"decision", decisionText(evaluation.decision)},
                         {"reason", evaluation.reason}});
    }
    return JSONOutput::print(array, JSONFormat::report(), out, err) ? 0 : 1;
}

int runCopyHarness(const std::string& source, const std::string& folder, std::ostream& out, std::ostream& err)
{
    const std::filesystem::path sourcePath = standardized(std::filesystem::absolute(source).string(), homeDirectory());
    const auto optionalJSON = [](const auto& value) {
        return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    };
    nlohmann::json report = {
        {"source", sourcePath.string()},
        {"sourceQuarantine", optionalJSON(quarantine(sourcePath))},
        {"sourceWouldTranslocate", optionalJSON(wouldTranslocate(sourcePath))},
        {"decision", decisionText(evaluate(sourcePath.string(), homeDirectory()).decision)},
    };
    // A harness run never touches the user's own menu, icons or Trash.
    const MoveResult moved = move(sourcePath, folder, false, std::filesystem::path(folder) / "share");
    bool pass = false;
    if (!moved.copy) {
        report["error"] = moved.error;
    } else {
        int quarantined = quarantine(*moved.copy) ? 1 : 0;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(*moved.copy, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            quarantined += quarantine(it->path()) ? 1 : 0;
        report["copy"] = moved.copy->string();
        report["copyQuarantine"] = optionalJSON(quarantine(*moved.copy));
        report["copyQuarantinedFiles"] = quarantined;
        report["copyWouldTranslocate"] = optionalJSON(wouldTranslocate(*moved.copy));
        pass = wouldTranslocate(*moved.copy) == false && quarantined == 0 &&
            std::filesystem::is_regular_file(std::filesystem::path(folder) / VersionFolders::kCurrent /
                                             VersionFolders::kLauncher);
    }
    report["pass"] = pass;
    return JSONOutput::print(report, JSONFormat::report(), out, err) && pass ? 0 : 1;
}

} // namespace qelvane::MoveToApplications
