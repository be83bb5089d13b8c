#include "App/Move/MoveToApplications.h"

#include "Core/Util/JSONOutput.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <ostream>

namespace qelvane::MoveToApplications {

namespace {

constexpr std::string_view kProgramName = "qelvane";

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::string homeDirectory()
{
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

std::filesystem::path trashFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/')
        return std::filesystem::path(data) / "Trash";
    return std::filesystem::path(homeDirectory()) / ".local/share/Trash";
}

std::string localStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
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
    if (startsWith(path, "/Applications/") || startsWith(path, homeText + "/Applications/"))
        return {path, Decision::alreadyInApplications, "inside an Applications folder"};
    if (path.find("/AppTranslocation/") != std::string::npos)
        return {path, Decision::prompt, "App Translocation (quarantined app opened in place)"};
    if (startsWith(path, "/Volumes/"))
        return {path, Decision::prompt, "running from a mounted disk image or volume"};
    if (startsWith(path, homeText + "/Downloads/"))
        return {path, Decision::prompt, "running from Downloads"};
    return {path, Decision::notNeeded, "developer or custom location"};
}

bool promptIfNeeded()
{
    return false;
}

std::optional<bool> wouldTranslocate(const std::filesystem::path&)
{
    return false;
}

std::optional<std::string> quarantine(const std::filesystem::path&)
{
    return std::nullopt;
}

bool isThisProgram(const std::filesystem::path& item)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(item, error))
        return item.filename() == kProgramName;
    return std::filesystem::is_regular_file(item / kProgramName, error)
        || std::filesystem::is_regular_file(item / "bin" / kProgramName, error);
}

std::error_code trash(const std::filesystem::path& item)
{
    std::error_code error;
    const auto folder = trashFolder();
    std::filesystem::create_directories(folder / "files", error);
    std::filesystem::create_directories(folder / "info", error);
    const std::string base = item.filename().string();
    std::string name = base;
    for (int n = 2; std::filesystem::exists(folder / "files" / name) || std::filesystem::exists(folder / "info" / (name + ".trashinfo")); ++n)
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

MoveResult move(const std::filesystem::path& source, const std::filesystem::path& folder, bool trashOriginal)
{
    const auto copy = folder / source.filename();
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(copy, error))) {
        if (!isThisProgram(copy))
            return {std::nullopt, "Another program named " + source.filename().string() + " is already in "
                                      + folder.string() + "."};
        if (const auto trashed = trash(copy))
            return {std::nullopt, trashed.message()};
    }
    std::filesystem::copy(source, copy,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, error);
    if (error)
        return {std::nullopt, error.message()};
    if (wouldTranslocate(copy) == true)
        return {std::nullopt, "Linux still treats " + copy.filename().string() + " in Applications as a new download."};
    const std::string path = source.string();
    if (trashOriginal && path.find("/AppTranslocation/") == std::string::npos && !startsWith(path, "/Volumes/")
        && !startsWith(path, "/media/") && !startsWith(path, "/run/media/"))
        trash(source); // a failure leaves the source where it was; the move still counts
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
    const auto optionalJSON = [](const auto& value) { return value ? nlohmann::json(*value) : nlohmann::json(nullptr); };
    nlohmann::json report = {
        {"source", sourcePath.string()},
        {"sourceQuarantine", optionalJSON(quarantine(sourcePath))},
        {"sourceWouldTranslocate", optionalJSON(wouldTranslocate(sourcePath))},
        {"decision", decisionText(evaluate(sourcePath.string(), homeDirectory()).decision)},
    };
    const MoveResult moved = move(sourcePath, folder, false);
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
        pass = wouldTranslocate(*moved.copy) == false && quarantined == 0;
    }
    report["pass"] = pass;
    return JSONOutput::print(report, JSONFormat::report(), out, err) && pass ? 0 : 1;
}

} // namespace qelvane::MoveToApplications
