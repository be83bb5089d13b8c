#pragma once

#include <cstdint>
#include <string>

namespace qelvane {

// One step reported by the updater or its user-driver tap, applied to UpdateStatus.
struct UpdateEvent {
    enum class Kind {
        found, // text: display version
        downloadStarted, // text: display version
        downloadExpectedLength, // bytes
        downloadReceived, // bytes
        readyToInstall, // text: display version
        installing, // text: display version
        failed, // text: one-line message
        checkStarted,
        sessionRefocused,
        notFound,
        skipped,
        scheduledUpdateNotShown,
        userAttention,
        extracting,
        downloadCanceled,
        installCanceled,
        cycleFinished,
        sessionFinished,
    };

    Kind kind = Kind::checkStarted;
    std::string text;
    std::uint64_t bytes = 0;

    static UpdateEvent of(Kind kind) { return UpdateEvent{kind, {}, 0}; }
    static UpdateEvent found(std::string version) { return {Kind::found, std::move(version), 0}; }
    static UpdateEvent downloadStarted(std::string version) { return {Kind::downloadStarted, std::move(version), 0}; }
    static UpdateEvent downloadExpectedLength(std::uint64_t n) { return {Kind::downloadExpectedLength, {}, n}; }
    static UpdateEvent downloadReceived(std::uint64_t n) { return {Kind::downloadReceived, {}, n}; }
    static UpdateEvent readyToInstall(std::string version) { return {Kind::readyToInstall, std::move(version), 0}; }
    static UpdateEvent installing(std::string version) { return {Kind::installing, std::move(version), 0}; }
    static UpdateEvent failed(std::string message) { return {Kind::failed, std::move(message), 0}; }

    bool operator==(const UpdateEvent&) const = default;
};

} // namespace qelvane
