#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// The release notes of one version, as written under its heading in CHANGELOG.md.
struct ReleaseNotes {
    struct Section {
        std::optional<std::string> title; // none: bullets written before any sub-heading
        std::vector<std::string> items; // inline marks left as written
        bool operator==(const Section&) const = default;
    };

    std::string version; // the version asked for
    std::optional<std::string> date; // the heading's date text as written
    std::vector<std::string> intro; // paragraphs before any section
    std::vector<Section> sections;

    // The notes of `version` in `text`; none when the text has no heading for it.
    static std::optional<ReleaseNotes> parse(std::string_view text, const std::string& version);
    // The notes of `version` in the CHANGELOG.md compiled into this build; none when it has none (or the
    // text is not valid UTF-8).
    static std::optional<ReleaseNotes> bundled(const std::string& version);
    // The same over a resource's bytes.
    static std::optional<ReleaseNotes> fromResource(std::string_view bytes, const std::string& version);
    // What the sheet shows when the changelog has nothing for `version`.
    static ReleaseNotes fallback(const std::string& version);

    bool operator==(const ReleaseNotes&) const = default;
};

// The What's New content waiting to be shown.
struct WhatsNew {
    std::string version;
    ReleaseNotes notes;

    bool operator==(const WhatsNew&) const = default;
};

} // namespace qelvane
