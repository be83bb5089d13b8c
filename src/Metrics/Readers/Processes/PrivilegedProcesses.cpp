/*
 * Builds a ps command for a set of user ids, runs it as a child process and turns the printed text
 * into process rows. readSync() ties the steps together: command() wraps arguments(), the output
 * is made valid UTF-8, and parse() reads it line by line. The column order asked for and the field
 * positions parse() reads must stay in step. Nothing is kept between calls.
 */
#include "Metrics/Readers/Processes/PrivilegedProcesses.h"

#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/Processes/PidText.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <unicode/unistr.h>

#include <cmath>
#include <map>

namespace qelvane::PrivilegedProcesses {

namespace {

// The command must stay last: it is the one column that may hold spaces, and splitFive() hands
// over the rest of the line as the fifth field.
constexpr const char* kColumns = "pid=,ruid=,pcpu=,rss=,comm=";

// Splits at runs of spaces into four fields and the rest of the line (spaces kept) as a fifth.
bool splitFive(std::string_view line, std::string_view (&fields)[5])
{
    for (size_t i = 0; i < 4; ++i) {
        while (line.starts_with(' '))
            line.remove_prefix(1);
        const size_t end = line.find(' ');
        // A line that stops within the first four fields is refused: in "12 0 0.0 100" no space
        // follows the 100, so there is no command.
        if (line.empty() || end == std::string_view::npos)
            return false;
        fields[i] = line.substr(0, end);
        line.remove_prefix(end);
    }
    while (line.starts_with(' '))
        line.remove_prefix(1);
    fields[4] = line;
    return !line.empty();
}

std::string decodedUTF8(std::string_view bytes)
{
    // Invalid sequences become U+FFFD.
    std::string text;
    icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size()))).toUTF8String(text);
    return text;
}

} // namespace

std::vector<std::string> arguments(const std::set<uint32_t>& uids)
{
    std::string list;
    // The set yields each id once and in ascending order, so 1000 and 0 give "0,1000".
    for (uint32_t uid : uids) {
        if (!list.empty())
            list += ',';
        list += std::to_string(uid);
    }
    return {"-U", list, "-o", kColumns};
}

ChildProcess::Command command(const std::set<uint32_t>& uids, const Options& options)
{
    ChildProcess::Command command;
    command.executable = options.executable;
    command.arguments = arguments(uids);
    command.environment = {"LC_ALL=C"};
    command.timeout = options.timeout;
    return command;
}

std::vector<ProcessRow> parse(std::string_view output, const AccountNameLookup& accountName)
{
    std::vector<ProcessRow> rows;
    std::map<uint32_t, std::string> users;
    std::string_view line;
    while (TextScan::nextLine(output, line)) {
        std::string_view fields[5];
        if (line.empty() || !splitFive(line, fields))
            continue;
        const auto pid = TextScan::int64(fields[0]);
        const auto uid = TextScan::uint64(fields[1]);
        const auto cpu = TextScan::real(fields[2]);
        const auto rssKiB = TextScan::uint64(fields[3]);
        // The ranges are tested before the narrowing casts below, which would wrap: uid 4294967296
        // would turn into 0 and its row would be shown as the system's. An infinite or NaN CPU
        // figure would upset later sorting.
        if (!pid || *pid < 1 || *pid > INT32_MAX || !uid || *uid > UINT32_MAX || !cpu || !std::isfinite(*cpu) ||
            !rssKiB)
            continue;
        const std::string_view commandText = trimmed(fields[4], TrimSet::blanks);

        ProcessRow row;
        row.pid = static_cast<int32_t>(*pid);
        row.name = std::string(PidText::lastPathComponent(commandText));
        if (row.name.empty())
            row.name = "pid " + std::to_string(row.pid);
        row.cpuPercent = std::round(*cpu * 10.0) / 10.0;
        // Saturates rather than wraps: no real process comes near 16 EiB.
        row.memoryBytes = *rssKiB > UINT64_MAX / 1024 ? UINT64_MAX : *rssKiB * 1024;
        const auto ruid = static_cast<uint32_t>(*uid);
        auto known = users.find(ruid);
        // The "uid <n>" fallback is stored as well, so a uid without an account does not cause a
        // new lookup on every line.
        if (known == users.end()) {
            auto name = accountName ? accountName(ruid) : std::nullopt;
            known = users.emplace(ruid, name ? *name : "uid " + std::to_string(ruid)).first;
        }
        row.user = known->second;
        row.canQuit = false;
        row.lock = ruid == 0 ? ProcessLock::system : ProcessLock::otherUser;
        // Only text starting with a slash is taken as a path; a bare command name leaves
        // executablePath unset.
        if (commandText.starts_with('/'))
            row.executablePath = std::string(commandText);
        row.isPrivileged = true;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ProcessRow> readSync(const std::set<uint32_t>& uids, const AccountNameLookup& accountName,
                                 const Options& options)
{
    if (uids.empty())
        return {};
    const auto output = ChildProcess::run(command(uids, options));
    if (!output)
        return {};
    return parse(decodedUTF8(*output), accountName);
}

} // namespace qelvane::PrivilegedProcesses
