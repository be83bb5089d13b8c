#include "Metrics/Readers/Storage/VolumeHolders.h"

#include "Metrics/Readers/Processes/PidText.h"
#include "Metrics/Readers/Processes/ProcessDisplayName.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace qelvane::VolumeHolders {

namespace volume_holders_detail {

constexpr std::string_view kDeletedMark = " (deleted)";

std::string_view withoutDeletedMark(std::string_view path)
{
    if (path.ends_with(kDeletedMark))
        path.remove_suffix(kDeletedMark.size());
    return path;
}

std::vector<int> processIds(const ProcFs& proc)
{
    std::vector<int> pids;
    for (const std::string& name : proc.entries("")) {
        int pid = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error == std::errc() && end == name.data() + name.size() && pid > 0)
            pids.push_back(pid);
    }
    std::ranges::sort(pids);
    return pids;
}

bool linkIsUnder(const ProcFs& proc, const std::string& relative, std::string_view mountPoint)
{
    const auto target = proc.linkTarget(relative);
    return target && isUnder(withoutDeletedMark(*target), mountPoint);
}

bool mapsSomethingUnder(const ProcFs& proc, int pid, std::string_view mountPoint)
{
    const auto maps = proc.readText(std::to_string(pid) + "/maps");
    if (!maps)
        return false;
    std::string_view rest = *maps;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // The path is the last field; the fields before it hold no slash.
        const auto slash = line.find('/');
        if (slash != std::string_view::npos && isUnder(withoutDeletedMark(line.substr(slash)), mountPoint))
            return true;
    }
    return false;
}

bool holds(const ProcFs& proc, int pid, std::string_view mountPoint)
{
    const std::string dir = std::to_string(pid);
    if (linkIsUnder(proc, dir + "/cwd", mountPoint) || linkIsUnder(proc, dir + "/root", mountPoint))
        return true;
    for (const std::string& fd : proc.entries(dir + "/fd"))
        if (linkIsUnder(proc, dir + "/fd/" + fd, mountPoint))
            return true;
    return mapsSomethingUnder(proc, pid, mountPoint);
}

} // namespace volume_holders_detail

bool isUnder(std::string_view path, std::string_view mountPoint)
{
    while (mountPoint.size() > 1 && mountPoint.ends_with('/'))
        mountPoint.remove_suffix(1);
    if (mountPoint.empty() || !path.starts_with(mountPoint))
        return false;
    return path.size() == mountPoint.size() || mountPoint == "/" || path[mountPoint.size()] == '/';
}

std::optional<int> firstHolder(const ProcFs& proc, std::string_view mountPoint, int self)
{
    for (const int pid : volume_holders_detail::processIds(proc))
        if (pid != self && volume_holders_detail::holds(proc, pid, mountPoint))
            return pid;
    return std::nullopt;
}

std::optional<std::string> processName(const ProcFs& proc, int pid)
{
    const std::string dir = std::to_string(pid);
    std::string name;
    if (const auto exe = proc.linkTarget(dir + "/exe"))
        name = std::string(PidText::lastPathComponent(volume_holders_detail::withoutDeletedMark(*exe)));
    if (name.empty())
        name = proc.readLine(dir + "/comm").value_or("");
    if (name.empty())
        return std::nullopt;
    std::string title = ProcessDisplayName::parts(name).title;
    return title.empty() ? name : title;
}

} // namespace qelvane::VolumeHolders
