// Page trust: which pages may reach the account, trading and server calls,
// the allow-list of trading functions, and the confirmation of those that
// change an account.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "support/ui/TempHome.h"
#include <QUrl>
#include "web/bridge/bridge_fixture.h"

namespace {

using kiv::web::PageTrust;
using webbridgetest::Bridge;

// Drives the web bridge from both ends: addresses are turned into a trust level, and call URLs are
// then run under a given level to see what gets through. The address tests share a temporary home
// folder holding a local page, a page outside the web folder, a link between the two and an
// allow-list file. The call tests skip that folder, fill the allow-list in memory and pass it to a
// fresh Bridge. They judge the outcome by what its session, scripts and delegate have recorded.
class TrustHome {
public:
    TrustHome() {
        m_home.write("webApp/app/a/page.html", "<html></html>");
        m_home.write("outside/page.html", "<html></html>");
        // The link lies under webApp/app but its target does not, so only a check on the resolved
        // path can tell it from a real local page. It comes after the page writes because its
        // parent folder must already exist.
        std::filesystem::create_symlink(m_home.home() + "outside", m_home.home() + "webApp/app/link");
        // Of the three origins only the first is a bare https one; the second is plain http and
        // the third carries a path, so both must be dropped on loading.
        m_home.write("syscfg/webbridge.json",
                     R"({"origins":["https://pages.example.com","http://plain.example.com","https://x.com/path"],)"
                     R"("tradeFunctions":[1114,202],"optionFunctions":["kivqq_query"],"confirmFunctions":[202]})");
    }
    QString home() const { return QString::fromStdString(m_home.home()); }
    // The relative part is appended without a separator, so the home path has to end in a slash.
    // The query is set separately because fromLocalFile would take a question mark as part of the
    // file name.
    QUrl file(const std::string& relative, const QString& query = {}) const {
        QUrl url = QUrl::fromLocalFile(QString::fromStdString(m_home.home() + relative));
        if (!query.isEmpty()) url.setQuery(query);
        return url;
    }

private:
    kivtest::TempHome m_home;
};

TEST(WebBridgeTrust, AllowListReadsOnlyHttpsOrigins) {
    TrustHome home;
    const kiv::web::WebBridgeAllowList allow = kiv::web::WebBridgeAllowList::Load(home.home());
    EXPECT_EQ(allow.origins, QStringList{"https://pages.example.com"});
    EXPECT_EQ(allow.tradeFunctions, (std::set<int>{1114, 202}));
    EXPECT_EQ(allow.optionFunctions, QStringList{"kivqq_query"});
    EXPECT_EQ(allow.confirmFunctions, std::set<int>{202});

    // A home without the file must give empty lists rather than an error, so nothing is allowed by
    // default.
    const kiv::web::WebBridgeAllowList none = kiv::web::WebBridgeAllowList::Load(QStringLiteral("/nonexistent/"));
    EXPECT_TRUE(none.origins.isEmpty());
    EXPECT_TRUE(none.tradeFunctions.empty());
}

TEST(WebBridgeTrust, AChangedAllowListIsReadAfresh) {
    TrustHome home;
    const std::string path = home.home().toStdString() + "syscfg/webbridge.json";
    const auto write = [&path](const char* text, bool old) {
        // The stream is a temporary, closed at the end of this statement; the time is set only
        // afterwards, since a later flush would move it forward again.
        std::ofstream(path, std::ios::trunc) << text;
        if (old)
            std::filesystem::last_write_time(path,
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    const auto trade = [&home] { return kiv::web::WebBridgeAllowList::Load(home.home()).tradeFunctions; };

    write(R"({"tradeFunctions":[202]})", true);
    EXPECT_EQ(trade(), std::set<int>{202});
    EXPECT_EQ(trade(), std::set<int>{202}) << "read again unchanged";
    write(R"({"tradeFunctions":[203]})", false);
    EXPECT_EQ(trade(), std::set<int>{203}) << "rewritten at once, same size";
    // All three texts have the same length, so size never reveals a change. Here the file time
    // also goes back, from now to an hour ago, so a reload made only for newer files would still
    // answer 203.
    write(R"({"tradeFunctions":[204]})", true);
    EXPECT_EQ(trade(), std::set<int>{204}) << "rewritten with its time set back";
    std::filesystem::remove(path);
    EXPECT_TRUE(trade().empty()) << "a removed list allows nothing";
}

TEST(WebBridgeTrust, PageTrustByAddress) {
    TrustHome home;
    const kiv::web::WebBridgeAllowList allow = kiv::web::WebBridgeAllowList::Load(home.home());
    struct Row {
        const char* name;
        QUrl url;
        PageTrust trust;
    };
    // Local needs an existing file whose resolved path stays under the web folder; the query plays
    // no part. AllowListed needs the same scheme, host and port as a listed origin, whatever the
    // path, so 8443 fails against the default https port.
    const Row rows[] = {
        {"a page under the web folder", home.file("webApp/app/a/page.html", "color=white"), PageTrust::Local},
        {"climbing out with ..", home.file("webApp/app/../outside/page.html"), PageTrust::Other},
        {"a symlink out of it", home.file("webApp/app/link/page.html"), PageTrust::Other},
        {"a file that is not there", home.file("webApp/app/a/missing.html"), PageTrust::Other},
        {"an allow-listed origin", QUrl("https://pages.example.com/trade/a.html?x=1"), PageTrust::AllowListed},
        {"an unlisted origin", QUrl("https://evil.example.com/"), PageTrust::Other},
        {"a listed host over http", QUrl("http://pages.example.com/"), PageTrust::Other},
        {"a listed host on another port", QUrl("https://pages.example.com:8443/"), PageTrust::Other},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(kiv::web::PageTrustOf(row.url, home.home(), allow), row.trust) << row.name;
    }
}

TEST(WebBridgeTrust, CallsByTrust) {
    struct Row {
        const char* url;
        PageTrust trust;
        bool reaches;  // a session call or an answer
    };
    // Fields are split by a double semicolon and their JSON is percent-encoded, so %5B%5D is an
    // empty array. Function 1115 is refused even to a Local page because only 1114 is listed,
    // while the last two rows show calls that work for a page of trust Other.
    const Row rows[] = {
        {"js-frame:Get_Ret;;1;;f;;uinfo;;%5B%5D;;cb;;s", PageTrust::Other, false},
        {"js-frame:Get_Ret;;1;;f;;uinfo;;%5B%5D;;cb;;s", PageTrust::AllowListed, true},
        {"js-frame:Get_Ret;;1;;f;;1114;;%5B%5D;;cb;;s", PageTrust::Other, false},
        {"js-frame:Get_Ret;;1;;f;;1114;;%5B%5D;;cb;;s", PageTrust::AllowListed, true},
        {"js-frame:Get_Ret;;1;;f;;1115;;%5B%5D;;cb;;s", PageTrust::Local, false},
        {"js-frame:showBlock;;0;;;;HY;;x;;y;;z", PageTrust::Other, false},
        {"js-frame:showBlock;;0;;;;HY;;x;;y;;z", PageTrust::Local, true},
        {"kiv-frame:CallTQL;;f;;CMS.1040;;%7B%22TQLParam%22%3A%22x%22%7D;;cb", PageTrust::Other, false},
        {"kiv-frame:CallTQL;;f;;CMS.1040;;%7B%22TQLParam%22%3A%22x%22%7D;;cb", PageTrust::Local, true},
        {"kiv-frame:WebCall;;f;;kivXgslReq;;%7B%22OpenParam%22%3A%7B%7D%7D;;cb", PageTrust::Other, false},
        {"kiv-frame:WebCall;;f;;kivEnumTradeAcc;;%7B%7D;;cb", PageTrust::Other, false},
        {"kiv-frame:WebCall;;f;;kivEnumTradeAcc;;%7B%7D;;cb", PageTrust::AllowListed, true},
        {"kiv-frame:WebCall;;f;;kivSdxCheckUp;;%7B%7D;;cb", PageTrust::Other, false},
        {"kiv-frame:WebCall;;f;;kivSetWebviewSize;;%7B%22Height%22%3A300%7D;;cb", PageTrust::Other, true},
        {"kiv-frame:WebCall;;f;;kivGetUIConfigInfo;;%7B%7D;;cb", PageTrust::Other, true},
    };
    kiv::web::WebBridgeAllowList allow;
    allow.tradeFunctions = {1114};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        // A new bridge for each row keeps one row's recorded calls from counting for the next.
        Bridge bridge(allow);
        bridge.help.urlCall(QString::fromUtf8(row.url), row.trust);
        Bridge::Turn();
        // Any trace counts as reaching: a session call, a script sent to the page or a delegate
        // message. A refused call must therefore leave all three empty.
        const bool bReached =
            !bridge.session.calls.empty() || !bridge.scripts.isEmpty() || !bridge.delegate.messages.empty();
        EXPECT_EQ(bReached, row.reaches);
    }
}

TEST(WebBridgeTrust, AccountChangingCallsWaitForTheUsersConfirmation) {
    for (const bool bConfirmed : {true, false}) {
        SCOPED_TRACE(bConfirmed ? "confirmed" : "cancelled");
        kiv::web::WebBridgeAllowList allow;
        // The function stands in both lists: the first permits it at all, the second makes it wait
        // for an answer.
        allow.tradeFunctions = {202};
        allow.confirmFunctions = {202};
        Bridge bridge(allow);
        std::vector<WebTradeConfirmation> asked;
        std::function<void(bool)> answer;
        // The handler only stores the callback and returns, which holds the request open so the
        // test can look at the state before any answer.
        bridge.help.setConfirm([&](const WebTradeConfirmation& confirmation, std::function<void(bool)> done) {
            asked.push_back(confirmation);
            answer = std::move(done);
        });
        // The order fields arrive as separate objects, with keys both with and without the leading
        // F, and the numbers 10.5 and 200 must come out as text in the confirmation.
        bridge.help.urlCall(QStringLiteral("js-frame:Get_Ret;;1;;f;;202;;") +
                                QUrl::toPercentEncoding(R"([{"F140":"600000"},{"145":10.5},{"F144":200}])") +
                                QStringLiteral(";;cb;;s"),
                            PageTrust::Local);
        // Stops the test here if nothing was asked, since the lines below index the first entry
        // and call the stored answer.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].funcId, 202);
        EXPECT_EQ(asked[0].code, "600000");
        EXPECT_EQ(asked[0].price, "10.5");
        EXPECT_EQ(asked[0].quantity, "200");
        EXPECT_TRUE(bridge.session.calls.empty()) << "nothing goes before the answer";
        answer(bConfirmed);
        if (bConfirmed) {
            ASSERT_EQ(bridge.session.calls.size(), 1u);
            EXPECT_TRUE(bridge.scripts.isEmpty());
        } else {
            EXPECT_TRUE(bridge.session.calls.empty());
            ASSERT_EQ(bridge.scripts.size(), 1);
            // A cancelled order still answers the page: its callback cb gets the "f" field, the
            // last field "s" joined to the function number as "s:202", and "-1".
            EXPECT_TRUE(bridge.scripts[0].startsWith(R"(cb("f","s:202","-1",[)")) << bridge.scripts[0].toStdString();
            EXPECT_TRUE(bridge.scripts[0].contains("用户取消"));
        }
    }
}

// No confirm handler is set, so although 202 is listed and the page is Local, the call must be
// dropped instead of going out unasked.
TEST(WebBridgeTrust, AccountChangingCallWithoutAConfirmationIsRefused) {
    kiv::web::WebBridgeAllowList allow;
    allow.tradeFunctions = {202};
    allow.confirmFunctions = {202};
    Bridge bridge(allow);
    bridge.help.urlCall(QStringLiteral("js-frame:Get_Ret;;1;;f;;202;;%5B%5D;;cb;;s"), PageTrust::Local);
    EXPECT_TRUE(bridge.session.calls.empty());
}

}  // namespace
