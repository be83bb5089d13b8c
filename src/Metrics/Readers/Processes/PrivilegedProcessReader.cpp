#include "Metrics/Readers/Processes/PrivilegedProcessReader.h"

#include "Core/Runtime/SerialExecutor.h"
#include "Metrics/Readers/Processes/PidText.h"

#include <set>
#include <unistd.h>

namespace qelvane {

PrivilegedProcessReader::Setup PrivilegedProcessReader::Setup::live()
{
    Setup setup;
    setup.selfUID = static_cast<uint32_t>(::getuid());
    return setup;
}

PrivilegedProcessReader::PrivilegedProcessReader(Setup setup)
    : m_setup(std::move(setup)), m_directory(m_setup.proc.root())
{}

PrivilegedProcessReader::~PrivilegedProcessReader() = default;

std::vector<uint32_t> PrivilegedProcessReader::realUIDs(const std::vector<int32_t>& pids)
{
    std::set<uint32_t> uids;
    std::string buffer;
    for (int32_t pid : pids) {
        std::optional<uint32_t> uid;
        if (m_directory.read(pid, "status", buffer) == PidDirectory::Read::ok) {
            if (const auto owner = PidText::parseOwner(buffer))
                uid = owner->realUID;
        }
        if (!uid)
            uid = m_directory.folderOwner(pid);
        if (uid && *uid != m_setup.selfUID)
            uids.insert(*uid);
    }
    return {uids.begin(), uids.end()};
}

void PrivilegedProcessReader::read(std::vector<uint32_t> uids, Completion completion)
{
    if (!m_worker)
        m_worker = std::make_unique<SerialExecutor>("qelvane-ps", SerialExecutor::Priority::utility);
    m_worker->submit([uids = std::move(uids), completion = std::move(completion), options = m_setup.options,
                      accountName = m_setup.accountName] {
        completion(PrivilegedProcesses::readSync({uids.begin(), uids.end()}, accountName, options));
    });
}

} // namespace qelvane
