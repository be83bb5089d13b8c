/*
 * Checks the network detail page at three levels: static text helpers, the session's lookup and
 * copy states, and the mounted view. The session tests run on a virtual loop with scripted HTTP
 * answers, so each state can be read before and after an exact moment. The view tests edit the
 * harness model's network sample, then find text nodes and click their frames. Copies go through a
 * process-wide clipboard hook, which the recorder replaces and puts back.
 */
#include "UI/PanelRootHarness.h"

#include "Core/Net/ScriptedHttpTransport.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/TextField.h"
#include "UI/DesignSystem/Components/ProgressSpinner.h"
#include "UI/Screens/Details/NetworkDetail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qelvane;
using namespace std::chrono_literals;

namespace network_detail_test {

// Puts the clipboard's text in a recording for the test's length.
struct RecordingClipboard {
    // Every text set, in order; reading the clipboard gives the last one, or an empty string
    // before the first copy.
    std::vector<std::string> copies;
    views::Clipboard::Hook previous;
    RecordingClipboard()
    {
        // The hooks capture this object's address, so it must stay in place while installed. Tests
        // declare it before the harness, so it is destroyed after it.
        previous = views::Clipboard::setHook(
            views::Clipboard::Hook{.text = [this] { return copies.empty() ? std::string() : copies.back(); },
                                   .setText = [this](const std::string& text) { copies.push_back(text); },
                                   .image = {},
                                   .setImage = {}});
    }
    // Without this the hook would go on pointing at a destroyed recorder in later tests.
    ~RecordingClipboard() { views::Clipboard::setHook(previous); }
};

NetworkMetrics wifiOn(std::string interface)
{
    NetworkMetrics n;
    n.interface = std::move(interface);
    n.interfaceKind = InterfaceKind::wifi;
    return n;
}

} // namespace network_detail_test

using network_detail_test::RecordingClipboard;
using network_detail_test::wifiOn;

TEST(NetworkDetailLogic, SignalWords)
{
    struct Case {
        std::optional<std::int64_t> rssi;
        std::optional<std::string> word;
    };
    // Each limit is tested from both sides: -55 is still Excellent and -56 is Good, and the same
    // holds at -67 and -75. A reading that is missing gives no word rather than Weak.
    for (const Case& c :
         {Case{-40, "Excellent"}, Case{-55, "Excellent"}, Case{-56, "Good"}, Case{-67, "Good"}, Case{-68, "Fair"},
          Case{-75, "Fair"}, Case{-76, "Weak"}, Case{-95, "Weak"}, Case{std::nullopt, std::nullopt}})
        EXPECT_EQ(NetworkDetail::signalQuality(WiFiInfo{c.rssi, std::nullopt, std::nullopt, std::nullopt}), c.word)
            << c.rssi.value_or(0);
    // No Wi-Fi information at all is treated like information without a signal reading.
    EXPECT_EQ(NetworkDetail::signalQuality(std::nullopt), std::nullopt);
}

TEST(NetworkDetailLogic, InterfaceRowForms)
{
    NetworkMetrics offline = wifiOn("wlan0");
    offline.online = false;
    NetworkMetrics nameless;
    nameless.interfaceKind = InterfaceKind::ethernet;
    NetworkMetrics nothing;
    nothing.online = false;
    struct Case {
        NetworkMetrics network;
        const char* text;
    };
    // The name and kind are joined when both are usable. An offline interface loses its kind, one
    // without a name shows the kind alone, and with neither the row says that nothing is
    // connected.
    for (const Case& c : {Case{wifiOn("wlan0"), "wlan0, Wi-Fi"}, Case{offline, "wlan0"}, Case{nameless, "Ethernet"},
                          Case{nothing, "Not connected"}})
        EXPECT_EQ(NetworkDetail::interfaceRowText(c.network), c.text);
}

TEST(NetworkDetailLogic, MaximaTicksAndBits)
{
    // A peak above the floor gets headroom, 1,000,000 becoming 1,500,000.
    EXPECT_EQ(niceMax({1'000'000}, NetworkDetail::downloadFloor), 1'500'000);
    const double idleDown = niceMax({}, NetworkDetail::downloadFloor);
    // Samples that are all zero scale like an empty history: the floor decides, so an idle chart
    // still has a usable height.
    const double idleUp = niceMax({0, 0}, NetworkDetail::uploadFloor);
    EXPECT_EQ(idleDown, 80'000);
    EXPECT_EQ(idleUp, 20'000);
    // Bytes are divided by 1024: 80,000 / 1024 is 78.1, and 20,000 / 1024 is 19.5, rounded to 20.
    // The tick above zero reads the download maximum, the one below it the upload maximum.
    EXPECT_EQ(NetworkDetail::tickLabel(1, idleDown, idleUp, false), "78 KB/s");
    EXPECT_EQ(NetworkDetail::tickLabel(-1, idleDown, idleUp, false), "20 KB/s");
    EXPECT_EQ(NetworkDetail::tickLabel(0, idleDown, idleUp, false), "0");
    EXPECT_EQ(NetworkDetail::tickLabel(0, idleDown, idleUp, true), "0");
    // In bits the value is multiplied by 8 and scaled by 1000: 1,500,000 bytes are 12,000,000
    // bits, and 20,000 bytes are 160,000.
    EXPECT_EQ(NetworkDetail::tickLabel(1, 1'500'000, idleUp, true), "12 Mbps");
    EXPECT_EQ(NetworkDetail::tickLabel(-1, idleDown, idleUp, true), "160 Kbps");
}

TEST(NetworkDetailLogic, LinkRateAndRows)
{
    // The fraction is cut off, not rounded, or this would read 867.
    EXPECT_EQ(NetworkDetail::linkRateText(866.9), "866 Mbps");
    EXPECT_EQ(NetworkDetail::linkRateText(std::nan("")), std::nullopt);
    EXPECT_EQ(NetworkDetail::linkRateText(std::numeric_limits<double>::infinity()), std::nullopt);
    // Finite, but far beyond what a 64-bit integer holds, so it is refused like NaN and infinity
    // before a conversion could go wrong.
    EXPECT_EQ(NetworkDetail::linkRateText(1e30), std::nullopt);

    NetworkMetrics bare;
    // These two rows need no data; the others appear only when their value is present.
    EXPECT_EQ(NetworkDetail::rowLabels(bare), (std::vector<std::string>{"Interface", "Public IP"}));
    NetworkMetrics full = wifiOn("wlp3s0");
    full.vpnInterface = "wg0";
    full.localIP = "192.168.1.20";
    full.router = "192.168.1.1";
    full.wifi = WiFiInfo{-50, std::nullopt, 433.3, std::nullopt};
    full.totalDownBytes = 10;
    full.totalUpBytes = 20;
    // The order is fixed, with Public IP staying between Local IP and Router.
    EXPECT_EQ(NetworkDetail::rowLabels(full),
              (std::vector<std::string>{"Interface", "VPN", "Local IP", "Public IP", "Router", "Link rate",
                                        "Received since boot", "Sent since boot"}));
}

TEST(NetworkDetailSession, PublicIPTransitionsWithTryAgain)
{
    using State = NetworkDetail::PublicIPState;
    VirtualMainLoop loop;
    ScriptedHttpTransport transport(loop);
    // A 200 answer can still be a web page, so the status is not enough: the body itself has to be
    // an address.
    transport.enqueue(ScriptedHttpTransport::ok("<html>portal</html>", 200, 1s));
    transport.enqueue(ScriptedHttpTransport::ok("203.0.113.7\n", 200, 1s));
    auto session = std::make_shared<NetworkDetail::Session>();
    EXPECT_EQ(session->publicIP.peek(), State::hidden());

    session->lookUpPublicIP(&transport);
    EXPECT_EQ(session->publicIP.peek(), State::loading());
    loop.advanceBy(1s);
    EXPECT_EQ(session->publicIP.peek(), State::failed("No address in the answer"));

    session->lookUpPublicIP(&transport); // Try again
    // Trying again replaces the failure at once, before the second answer arrives.
    EXPECT_EQ(session->publicIP.peek(), State::loading());
    loop.advanceBy(1s);
    // The newline at the end of the body is trimmed, so the stored text is the bare address.
    EXPECT_EQ(session->publicIP.peek(), State::loaded("203.0.113.7"));
    // One request for each call; the session does not retry by itself. The ASSERT also guards the
    // index below.
    ASSERT_EQ(transport.requests().size(), 2u);
    EXPECT_FALSE(transport.requests()[0].followRedirects);

    // Without a transport the lookup fails at once.
    auto lonely = std::make_shared<NetworkDetail::Session>();
    lonely->lookUpPublicIP(nullptr);
    EXPECT_EQ(lonely->publicIP.peek(), State::failed("No connection"));
}

TEST(NetworkDetailSession, AnAnswerAfterThePageIsGoneIsDropped)
{
    VirtualMainLoop loop;
    ScriptedHttpTransport transport(loop);
    transport.enqueue(ScriptedHttpTransport::ok("203.0.113.7", 200, 2s));
    auto session = std::make_shared<NetworkDetail::Session>();
    session->lookUpPublicIP(&transport);
    std::weak_ptr<NetworkDetail::Session> weak = session;
    session.reset();
    EXPECT_NO_FATAL_FAILURE(loop.advanceBy(3s));
    // After the answer has been handled nothing may still own the session; a callback that kept it
    // alive in a cycle would show up here.
    EXPECT_TRUE(weak.expired());
}

TEST(NetworkDetailSession, CopiedFollowsTheLastClickFor1point2Seconds)
{
    RecordingClipboard clipboard;
    VirtualMainLoop loop;
    auto session = std::make_shared<NetworkDetail::Session>();
    session->copy("Local IP", "192.168.1.20", loop);
    EXPECT_EQ(clipboard.copies, std::vector<std::string>{"192.168.1.20"});
    EXPECT_EQ(session->copied.peek(), "Local IP");
    loop.advanceBy(500ms);
    session->copy("Router", "192.168.1.1", loop);
    EXPECT_EQ(session->copied.peek(), "Router");
    loop.advanceBy(700ms); // the first row's timer ends and leaves the Router mark alone
    EXPECT_EQ(session->copied.peek(), "Router");
    // Now 1199 ms after the Router click; the next millisecond reaches 1.2 s and clears the mark.
    loop.advanceBy(499ms);
    EXPECT_EQ(session->copied.peek(), "Router");
    loop.advanceBy(1ms);
    EXPECT_EQ(session->copied.peek(), std::nullopt);
    EXPECT_EQ(clipboard.copies, (std::vector<std::string>{"192.168.1.20", "192.168.1.1"}));

    // A second click on the same row keeps the mark until 1.2 s after that click.
    session->copy("Local IP", "192.168.1.20", loop);
    loop.advanceBy(1s);
    session->copy("Local IP", "192.168.1.20", loop);
    // This is 1.2 s after the first click, when its timer ends. The label is the same for both
    // clicks, so comparing labels would not be enough to tell the old timer from the new one.
    loop.advanceBy(200ms);
    EXPECT_EQ(session->copied.peek(), "Local IP");
    // Another second makes 1.2 s since the second click.
    loop.advanceBy(1s);
    EXPECT_EQ(session->copied.peek(), std::nullopt);
}

namespace network_detail_test {

// Edits a copy of the current sample and applies only its network part, so the other metrics stay
// as they were. Call settle() afterwards if the page is already mounted.
void changeNetwork(uitest::PanelHarness& h, const std::function<void(NetworkMetrics&)>& edit)
{
    MetricsSnapshot sample = h.model->metrics().snapshot();
    edit(sample.network);
    h.model->metrics().apply(std::move(sample), MetricKinds::network, true);
}

} // namespace network_detail_test

TEST(NetworkDetailView, CopyRowPutsExactlyTheAddressOnTheClipboard)
{
    RecordingClipboard clipboard;
    uitest::PanelHarness h;
    network_detail_test::changeNetwork(h, [](NetworkMetrics& n) {
        n.localIP = "192.168.1.20";
        // Cleared explicitly so that the check for a missing VPN row does not depend on the
        // harness's starting sample.
        n.vpnInterface.reset();
    });
    h.mountAt(views::View(NetworkDetail{HistoryRange::oneMinute}), {352, 1000}, h.env(true));
    views::Node* address = h.text("192.168.1.20");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(h.text("Copied"), nullptr);
    h.clickIn(address->windowFrame());
    EXPECT_EQ(clipboard.copies, std::vector<std::string>{"192.168.1.20"});
    EXPECT_NE(h.text("Copied"), nullptr);
    EXPECT_EQ(h.text("VPN"), nullptr);
    // The Show button starts a lookup; the snapshot model has no transport, so it fails into Try again.
    views::Node* show = h.text("Show");
    ASSERT_NE(show, nullptr);
    h.clickIn(show->windowFrame());
    EXPECT_NE(h.text("Try again"), nullptr);
}

TEST(NetworkDetailView, SignalPillAndBitsFollowTheSample)
{
    uitest::PanelHarness h;
    h.model->settings().monitoring.networkUnit.set(NetworkUnit::bits);
    network_detail_test::changeNetwork(h, [](NetworkMetrics& n) {
        // -70 lies between -68 and -75, hence Fair. The third field is the link rate.
        n.wifi = WiFiInfo{-70, std::nullopt, 866, std::nullopt};
        n.vpnInterface = "utun4";
    });
    h.mountAt(views::View(NetworkDetail{HistoryRange::oneMinute}), {352, 1000}, h.env(true));
    EXPECT_NE(h.text("Fair signal"), nullptr);
    EXPECT_NE(h.text("utun4"), nullptr);
    EXPECT_NE(h.text("866 Mbps"), nullptr);
    network_detail_test::changeNetwork(h, [](NetworkMetrics& n) {
        // Wi-Fi information is still present but empty, so the pill and the link rate row must
        // depend on their own values and not on the struct being there.
        n.wifi = WiFiInfo{std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    });
    h.settle();
    EXPECT_EQ(h.text("Fair signal"), nullptr);
    EXPECT_EQ(h.text("866 Mbps"), nullptr);
}

TEST(NetworkDetailView, TheAddressFoundHasACopyMenu)
{
    RecordingClipboard clipboard;
    uitest::PanelHarness h;
    h.mountAt(views::View(NetworkDetail{HistoryRange::oneMinute}), {352, 1000}, h.env(true));
    auto* detail = h.component<NetworkDetail>();
    ASSERT_NE(detail, nullptr);
    // Puts the found address straight into the mounted page's session, so no transport or loop is
    // needed.
    h.local<NetworkDetail>().session->publicIP.set(NetworkDetail::PublicIPState::loaded("203.0.113.7"));
    h.settle();
    views::Node* address = h.text("203.0.113.7");
    ASSERT_NE(address, nullptr);

    std::optional<views::ContextMenuRequest> menu;
    // Catches the menu request in place of showing a menu, so its items can be examined and run
    // directly.
    h.host->setContextMenuPresenter([&](const views::ContextMenuRequest& r) { menu = r; });
    views::InputEvent right;
    right.kind = views::InputEvent::Kind::pointerDown;
    right.button = views::InputEvent::Button::secondary;
    // Both positions get the same point, the middle of the address text.
    right.position = right.globalPosition = uitest::FormHarness::centre(address->windowFrame());
    h.host->handle(right);
    right.kind = views::InputEvent::Kind::pointerUp;
    h.host->handle(right);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 1u);
    EXPECT_EQ(menu->items[0].title, "Copy");
    // Runs the item as a choice in the menu would; the clipboard must then hold the address alone,
    // without a label.
    menu->items[0].action();
    EXPECT_EQ(clipboard.copies, std::vector<std::string>{"203.0.113.7"});
}

TEST(NetworkDetailView, AFailedLookupSaysWhyBesideTryAgain)
{
    VirtualMainLoop loop;
    ScriptedHttpTransport transport(loop);
    transport.enqueue(ScriptedHttpTransport::ok("Forbidden", 403, 1s));
    uitest::PanelHarness h;
    h.mountAt(views::View(NetworkDetail{HistoryRange::oneMinute}), {352, 1000}, h.env(true));
    ASSERT_NE(h.component<NetworkDetail>(), nullptr);
    // The lookup is started on the page's own session, since the button would use the model, which
    // has no transport.
    h.local<NetworkDetail>().session->lookUpPublicIP(&transport);
    loop.advanceBy(1s);
    h.settle();
    views::Node* why = h.text("Refused (HTTP 403)");
    views::Node* retry = h.text("Try again");
    ASSERT_NE(why, nullptr);
    ASSERT_NE(retry, nullptr);
    // On the Public IP row, before the button, and whole.
    EXPECT_LT(why->windowFrame().x + why->windowFrame().width, retry->windowFrame().x + 1);
    // Compares the vertical centres, allowing 2 points, because the text and the button may differ
    // in height and still share a row.
    EXPECT_NEAR(why->windowFrame().y + why->windowFrame().height / 2,
                retry->windowFrame().y + retry->windowFrame().height / 2, 2);
    EXPECT_EQ(h.text("Forbidden"), nullptr); // a refusal's page is not an address
}
