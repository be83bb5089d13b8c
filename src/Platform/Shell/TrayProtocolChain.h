#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelvane {

// Which of the two tray protocols the item speaks, from the first link of a short chain that takes the
// desktop as it is. A StatusNotifierItem host fetches every new picture over the bus, decodes and scales it
// and redraws its button: a millisecond or two of the host's per frame, several times the item's own cost.
// An XEmbed icon draws into a window of its own, which a tray that embeds it leaves to the X server. So
// where one process is both the StatusNotifierItem host and the XEmbed tray (Xfce's status tray) and it
// draws no text beside icons, the item goes into its XEmbed tray; elsewhere a StatusNotifierItem host is
// preferred, as KDE's XEmbed tray is a proxy that copies each icon's window into a StatusNotifierItem
// of its own, and GNOME's host draws the metric text as a label. Plain C++, so it can be tested alone.
class TrayProtocolChain final {
public:
    enum class Protocol { statusNotifierItem, xembed };

    struct Desktop {
        bool statusNotifierHost = false;
        // The program that owns the StatusNotifierWatcher and its process; empty or absent when unknown.
        std::string statusNotifierHostProgram;
        std::optional<long> statusNotifierHostPid;
        bool xembedTray = false;
        // The process that owns the XEmbed tray selection (its window's _NET_WM_PID), when it says.
        std::optional<long> xembedTrayPid;
        // Hosts that draw the StatusNotifierItem's label beside its icon (TrayLabelHosts).
        std::function<bool(std::string_view program)> drawsLabel;
    };

    struct Choice {
        Protocol protocol;
        const char* why; // for the log
    };

    // The first link that takes the desktop; none without any tray. `forced` (a QA run measuring one
    // protocol) wins whenever that protocol's tray is there.
    static std::optional<Choice> choose(const Desktop& desktop, std::optional<Protocol> forced = std::nullopt)
    {
        if (forced == Protocol::xembed && desktop.xembedTray)
            return Choice{Protocol::xembed, "asked for"};
        if (forced == Protocol::statusNotifierItem && desktop.statusNotifierHost)
            return Choice{Protocol::statusNotifierItem, "asked for"};
        for (const Link& link : links())
            if (link.takes(desktop))
                return Choice{link.protocol, link.why};
        return std::nullopt;
    }

    // The choice, then what stands in when its icon cannot be made: a StatusNotifierItem the bus refuses gives
    // way to an XEmbed tray when there is one. Empty without any tray.
    static std::vector<Choice> candidates(const Desktop& desktop, std::optional<Protocol> forced = std::nullopt)
    {
        std::vector<Choice> out;
        const std::optional<Choice> chosen = choose(desktop, forced);
        if (!chosen)
            return out;
        out.push_back(*chosen);
        if (chosen->protocol == Protocol::statusNotifierItem && desktop.xembedTray)
            out.push_back({Protocol::xembed, "the StatusNotifierItem could not be made"});
        return out;
    }

    // The icon of the first candidate that `make` makes (a null result: it could not), as UserIdleChain takes
    // the first probe that answers; null when none is made.
    template <class Make>
    static auto first(const Desktop& desktop, std::optional<Protocol> forced, Make&& make)
        -> decltype(make(std::declval<const Choice&>()))
    {
        for (const Choice& choice : candidates(desktop, forced))
            if (auto made = make(choice))
                return made;
        return {};
    }

    // "xembed" or "statusNotifierItem" (any case), none for anything else.
    static std::optional<Protocol> parse(std::string_view name)
    {
        std::string lower(name);
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower == "xembed")
            return Protocol::xembed;
        if (lower == "statusnotifieritem" || lower == "sni")
            return Protocol::statusNotifierItem;
        return std::nullopt;
    }

private:
    struct Link {
        Protocol protocol;
        const char* why;
        std::function<bool(const Desktop&)> takes;
    };

    static const std::vector<Link>& links()
    {
        static const std::vector<Link> kLinks = {
            {Protocol::xembed, "the StatusNotifierItem host is also the XEmbed tray and draws no text beside icons",
             [](const Desktop& d) {
                 return d.statusNotifierHost && d.xembedTray && d.statusNotifierHostPid && d.xembedTrayPid &&
                     *d.statusNotifierHostPid == *d.xembedTrayPid &&
                     !(d.drawsLabel && d.drawsLabel(d.statusNotifierHostProgram));
             }},
            {Protocol::statusNotifierItem, "a StatusNotifierItem host", [](const Desktop& d) { return d.statusNotifierHost; }},
            {Protocol::xembed, "an XEmbed tray", [](const Desktop& d) { return d.xembedTray; }},
        };
        return kLinks;
    }
};

} // namespace qelvane
