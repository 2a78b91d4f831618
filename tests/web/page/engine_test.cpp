// The web page screen in the real engine, offscreen: a local page calls
// the bridge through hidden frames and receives the answers; call
// addresses never load, ordinary links do.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "support/ui/TempHome.h"
#include "web/bridge/bridge_fixture.h"
#include "web/page/KivWebViewController.h"
#include "web/page/page_script.h"

namespace {

// The call schemes and the shared graphics context are set before the
// application exists; the engine needs no GPU here.
const bool kEngineReady = [] {
    // The initialiser of a namespace-scope constant runs before main, which is how these settings
    // get ahead of the application. Qt WebEngine takes custom URL schemes only until the
    // application object is created, and the share-contexts attribute has the same deadline.
    KivWebViewController::RegisterCallSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Flags already set in the environment win. An empty variable counts as not set, so it is
    // replaced too.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // The value carries no result of the steps above; it gives the tests something to assert
    // before they touch the engine.
    return true;
}();

// The handlers file each answer under its own key of window.answers, which starts empty, so a
// missing answer reads as undefined and a wait on it stays false. call() adds a new frame for each
// address instead of reusing one, so a second call does not cancel a first that is still on its
// way. The link is relative and resolves beside the fixture file.
constexpr char kFixture[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<a id="link" href="other.html">other</a>
<script>
window.answers = {};
function onItem(formId, funcId, code, text) { window.answers.item = [formId, funcId, code, text]; }
function onUinfo(formId, funcId, code, text) { window.answers.uinfo = [formId, funcId, code, text]; }
function call(url) {
  var frame = document.createElement('iframe');
  frame.style.display = 'none';
  frame.src = url;
  document.body.appendChild(frame);
}
</script></body></html>)";

using webpagetest::Evaluate;
using webpagetest::WaitFor;
using webpagetest::WaitForScript;

// The fixture page sends one call through each of the two schemes, then follows its own link. The
// link comes last because it replaces the page, and window.answers goes with it.
TEST(WebPageEngine, PageCallsTheBridgeAndReceivesAnswers) {
    ASSERT_TRUE(kEngineReady);
    kivtest::TempHome home;
    home.write("webApp/app/test/fixture.html", kFixture);
    home.write("webApp/app/test/other.html", "<html><body>other</body></html>");

    // The doors are handed over by address, so they are declared before the controller and outlive
    // it: locals are destroyed in reverse order.
    webbridgetest::RecordingSession session;
    webbridgetest::RecordingTrade trade;
    webbridgetest::RecordingApp app;
    // WEB1 is the ID the page asks for below, and the title set here is the one expected back in
    // the answer.
    app.item->setItemID(QStringLiteral("WEB1"));
    app.item->setTitle(QStringLiteral("资料"));
    auto item = std::make_shared<KivItemInfo>();
    item->setType(QStringLiteral("JyURL"));
    item->setRunTag(QStringLiteral("test/fixture.html"));
    KivWebViewController controller(nullptr, item, {&session, &trade, &app});
    QWidget* view = controller.view();
    view->resize(400, 300);
    QWebEnginePage& page = *controller.m_webView()->page();

    // The fixture defines call() in a script at the end of its body, so finding the function means
    // the whole page has been parsed. The test stops here on failure because every later script
    // needs that function.
    ASSERT_TRUE(WaitForScript(page, "typeof call === 'function'")) << "the page never loaded";
    EXPECT_TRUE(page.url().isLocalFile());
    EXPECT_EQ(page.url().query(), "color=black&qsid=12&refresh=5000");
    // An implication: the web view must be visible if the view around it is. Qt reports a child as
    // not visible while its parent is not shown, so the second half covers a view that stays
    // offscreen.
    EXPECT_TRUE(controller.m_webView()->isVisible() || !view->isVisible()) << "shown once loaded";

    // The fields are parted by ";;": form, function, parameters and the name of the page's
    // handler. The JSON is percent-encoded to survive inside an address. The closing "true" gives
    // the script a simple value to return.
    Evaluate(page,
             "call('kiv-frame:WebCall;;f1;;kivGetUIConfigInfo;;' + "
             "encodeURIComponent('{\"ItemID\":\"WEB1\"}') + ';;onItem'); true");
    // The parameters %5B%5D are an empty JSON array, and onUinfo is the handler that is to receive
    // the answer.
    Evaluate(page, "call('js-frame:Get_Ret;;3;;frm;;uinfo;;%5B%5D;;onUinfo;;s1'); true");
    // Waiting for both answers together leaves their order open. The "!!" matters: the answers are
    // arrays, which would reach C++ as a list, and a list variant converts to false.
    ASSERT_TRUE(WaitForScript(page, "!!(window.answers.item && window.answers.uinfo)")) << "no answers arrived";
    // Evaluate gives an empty optional when the script times out, which never equals a QVariant,
    // so silence fails the check. The three joined values are form, function and code, with 0 for
    // success.
    EXPECT_EQ(Evaluate(page, "window.answers.item.slice(0, 3).join('|')"), QVariant("f1|kivGetUIConfigInfo|0"));
    // The fourth argument is JSON text, not an object, so the page parses it before reading a
    // field.
    EXPECT_EQ(Evaluate(page, "JSON.parse(window.answers.item[3]).Title"), QVariant("资料"));
    EXPECT_EQ(Evaluate(page, "window.answers.uinfo.slice(0, 3).join('|')"), QVariant("frm|uinfo|0"));
    EXPECT_EQ(Evaluate(page, "JSON.parse(window.answers.uinfo[3]).khh"), QVariant("880001"));
    EXPECT_TRUE(page.url().isLocalFile()) << "a call address never replaces the page";

    Evaluate(page, "document.getElementById('link').click(); true");
    // The click returns before the navigation is done, so the address is polled until it changes.
    ASSERT_TRUE(WaitFor([&] { return page.url().fileName() == "other.html"; })) << "an ordinary link loads";
}

// Pages live at once share the engine's one profile, and each page's calls
// reach its own bridge and are answered in that page only.
TEST(WebPageEngine, PagesShareTheProfileAndAnswerThroughTheirOwnBridges) {
    ASSERT_TRUE(kEngineReady);
    kivtest::TempHome home;
    home.write("webApp/app/test/fixture.html", kFixture);

    // Both screens use the same page, item ID and form; the title alone tells which bridge gave an
    // answer.
    const char* const titles[] = {"个股资讯", "个股详情"};
    // The controller is the last member and so is destroyed first, while the doors it points to
    // still exist.
    struct Screen {
        webbridgetest::RecordingSession session;
        webbridgetest::RecordingTrade trade;
        webbridgetest::RecordingApp app;
        std::unique_ptr<KivWebViewController> controller;
    };
    // A fixed array keeps every Screen in place, so the door addresses given to the controllers
    // stay valid.
    Screen screens[std::size(titles)];
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        Screen& screen = screens[i];
        screen.app.item->setItemID(QStringLiteral("WEB1"));
        screen.app.item->setTitle(QString::fromUtf8(titles[i]));
        auto item = std::make_shared<KivItemInfo>();
        item->setType(QStringLiteral("JyURL"));
        item->setRunTag(QStringLiteral("test/fixture.html"));
        // Doors is named here because make_unique cannot deduce a type from a bare braced list.
        screen.controller = std::make_unique<KivWebViewController>(
            nullptr, item, KivWebViewHelp::Doors{&screen.session, &screen.trade, &screen.app});
        screen.controller->view()->resize(400, 300);
    }
    QWebEnginePage& first = *screens[0].controller->m_webView()->page();
    QWebEnginePage& second = *screens[1].controller->m_webView()->page();
    ASSERT_NE(&first, &second);
    EXPECT_EQ(first.profile(), second.profile());

    // Both calls go out before either answer is read, so an answer sent to the wrong page would
    // show up in the loop below.
    for (QWebEnginePage* page : {&first, &second}) {
        ASSERT_TRUE(WaitForScript(*page, "typeof call === 'function'")) << "a page never loaded";
        Evaluate(*page,
                 "call('kiv-frame:WebCall;;f1;;kivGetUIConfigInfo;;' + "
                 "encodeURIComponent('{\"ItemID\":\"WEB1\"}') + ';;onItem'); true");
    }
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        QWebEnginePage& page = *screens[i].controller->m_webView()->page();
        ASSERT_TRUE(WaitForScript(page, "!!window.answers.item")) << titles[i] << ": no answer arrived";
        EXPECT_EQ(Evaluate(page, "JSON.parse(window.answers.item[3]).Title"), QVariant(QString::fromUtf8(titles[i])));
    }
}

// The view asks the engine for nothing while the page that holds it is
// built; the event loop starts one load, of the address built last: a
// security handed over before then is the page that comes.
TEST(WebPageEngine, FirstLoadWaitsForTheEventLoopAndTakesTheLatestAddress) {
    ASSERT_TRUE(kEngineReady);
    kivtest::TempHome home;
    home.write("webApp/app/test/fixture.html", kFixture);

    webbridgetest::RecordingSession session;
    webbridgetest::RecordingTrade trade;
    webbridgetest::RecordingApp app;
    auto item = std::make_shared<KivItemInfo>();
    // For this type the address is expected to carry the security, as the query check below shows.
    item->setType(QStringLiteral("LocalURL"));
    item->setRunTag(QStringLiteral("test/fixture.html"));
    KivWebViewController controller(nullptr, item, {&session, &trade, &app});
    controller.view()->resize(400, 300);
    QWebEnginePage& page = *controller.m_webView()->page();
    // Nothing has run the event loop yet, so a requested address here could only come from the
    // constructor or the resize.
    EXPECT_TRUE(page.requestedUrl().isEmpty()) << "a load started during the build";
    int starts = 0;
    // Connected before the event loop first runs, so the very first load is counted.
    QObject::connect(&page, &QWebEnginePage::loadStarted, [&starts] { ++starts; });

    // The second address is built here, still ahead of the event loop, and must replace the one
    // from construction.
    controller.InitWithGGInfos({QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}});
    ASSERT_TRUE(WaitForScript(page, "typeof call === 'function'")) << "the page never loaded";
    // The closing "&" keeps a longer number, such as setcode=10, from matching.
    EXPECT_TRUE(page.url().query().contains("code=600000&setcode=1&")) << page.url().toString().toStdString();
    EXPECT_EQ(starts, 1);
    // loadCount counts addresses built, not loads by the engine: two here, against the one start
    // above.
    EXPECT_EQ(controller.loadCount(), 2) << "both addresses are built";
}

}  // namespace

namespace {

// The authored trading page in the engine: it shows the account from
// "uinfo" and the holdings table from the 1114 answer.
TEST(WebPageEngine, AuthoredTradingPageShowsAccountAndHoldings) {
    ASSERT_TRUE(kEngineReady);
    kivtest::TempHome home;
    const std::filesystem::path pages = "webApp/app";
    // The recursive copy creates its target directory but not missing parents, so the path is made
    // first.
    std::filesystem::create_directories(home.home() / pages);
    std::filesystem::copy(std::filesystem::path(KIV_SOURCE_DIR) / "home" / pages, home.home() / pages,
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(std::filesystem::path(KIV_SOURCE_DIR) / "home/syscfg/webbridge.json",
                               home.home() + "syscfg/webbridge.json");

    webbridgetest::RecordingSession session;
    webbridgetest::RecordingTrade trade;
    webbridgetest::RecordingApp app;
    trade.client->setGdinfo({std::make_shared<GDInfo>()});
    // Category 1 is what the page is expected to label 沪A in the check of "gddm" below.
    trade.client->gdinfo()[0]->setZhlb(1);
    trade.client->gdinfo()[0]->setGddm(QStringLiteral("A123456789"));
    auto item = std::make_shared<KivItemInfo>();
    item->setType(QStringLiteral("JyURL"));
    item->setRunTag(QStringLiteral("works/stock/holdings.html"));
    KivWebViewController controller(nullptr, item, {&session, &trade, &app});
    controller.view()->resize(600, 400);
    QWebEnginePage& page = *controller.m_webView()->page();

    // The funds (104) and the holdings (1114).
    ASSERT_TRUE(WaitFor([&] { return session.calls.size() == 2; })) << "the page never asked for its holdings";
    // The two queries may come in either order, so the index is worked out: with the funds at 0
    // the holdings are at 1, and the other way round.
    const bool fundsFirst = session.calls[0].name == "104";
    EXPECT_EQ(session.calls[fundsFirst ? 0 : 1].name, "104");
    EXPECT_EQ(session.calls[fundsFirst ? 1 : 0].name, "1114");
    // The funds query stays unanswered, so the holdings table must show without it. The second
    // line of the text names the eight columns as id, title and a number; the third is the one
    // holding. Its figures agree: 1000 at 9.80 is 9800.00, and 0.30 gained on each makes 300.00.
    // Note that F205 stands before F204.
    session.calls[fundsFirst ? 1 : 0].Answer(
        {{"ERR_CODE", 0},
         {"KEY_DATA", QString::fromUtf8("0|1||\r\nF140|证券代码|0|F141|证券名称|0|F200|股份余额|0|"
                                        "F201|可用|0|F202|成本|0|F203|当前价|0|F205|市值|0|"
                                        "F204|浮动盈亏|0|\r\n"
                                        "600000|浦发银行|1000|800|9.50|9.80|9800.00|300.00|\r\n")}});
    // One holding of eight columns makes eight cells.
    ASSERT_TRUE(WaitForScript(page, "document.querySelectorAll('#holdings tr td').length === 8"))
        << "the holdings table never showed";
    EXPECT_EQ(Evaluate(page, "document.querySelector('#holdings td').textContent"), QVariant("600000"));
    EXPECT_EQ(Evaluate(page, "document.querySelectorAll('#holdings td')[1].textContent"), QVariant("浦发银行"));
    ASSERT_TRUE(WaitForScript(page, "!!window.accountInfo"));
    EXPECT_EQ(Evaluate(page, "document.getElementById('account').textContent.indexOf('880001') >= 0"), QVariant(true));
    EXPECT_EQ(Evaluate(page, "document.getElementById('gddm').textContent"), QVariant("沪A：A123456789"));
    EXPECT_EQ(Evaluate(page, "document.body.className"), QVariant("skin-black"));
}

}  // namespace

namespace {

// The block information text of a Stock_GLHQ answer: its 27-byte head with
// the text's length, then the text.
QByteArray BlockAnswer(const QByteArray& text) {
    QByteArray block(27, '\0');
    // The length goes into one byte at offset 23 and the rest of the head stays zero, so the text
    // must be at most 255 bytes. The 37-byte Blocks text used below gives a byte of 37 and an
    // answer of 64 bytes.
    block[23] = static_cast<char>(text.size());
    return block + text;
}

// One of the authored pages of the shipped home, copied into a temporary
// one, on the page screen for a Shanghai security.
class AuthoredPage : public ::testing::Test {
protected:
    // The tag is a path below webApp/app, such as stock/info.html. Call this through
    // ASSERT_NO_FATAL_FAILURE: a failed ASSERT inside leaves this method but not the test, which
    // would go on with a null controller.
    void Open(const char* runTag) {
        ASSERT_TRUE(kEngineReady);
        const std::filesystem::path pages = "webApp/app";
        std::filesystem::create_directories(home.home() / pages);
        std::filesystem::copy(std::filesystem::path(KIV_SOURCE_DIR) / "home" / pages, home.home() / pages,
                              std::filesystem::copy_options::recursive);
        auto item = std::make_shared<KivItemInfo>();
        item->setType(QStringLiteral("LocalURL"));
        item->setRunTag(QString::fromLatin1(runTag));
        controller =
            std::make_unique<KivWebViewController>(nullptr, item, KivWebViewHelp::Doors{&session, &trade, &app});
        // Set before the event loop runs, and so before the page loads, so that its calls are made
        // for this security.
        controller->m_webhelp().setCurcode(QStringLiteral("600000"));
        controller->m_webhelp().setCursetcode(1);
        controller->view()->resize(600, 400);
    }
    // Valid only after Open has made the controller.
    QWebEnginePage& page() { return *controller->m_webView()->page(); }
    // The calls of a kind the page sent, in order.
    std::vector<const webbridgetest::SentCall*> callsOf(const char* kind) const {
        std::vector<const webbridgetest::SentCall*> calls;
        for (const auto& call : session.calls) {
            // The pointers lead to the recorded entries themselves, so Answer acts on the real
            // call. Collect them again after a wait, since the page may have added calls
            // meanwhile.
            if (call.kind == kind) calls.push_back(&call);
        }
        return calls;
    }
    const webbridgetest::SentCall* callOf(const char* kind) const {
        const auto calls = callsOf(kind);
        // Null means not sent yet, which lets a wait use the result as its condition. The tests
        // dereference it once such a wait has succeeded.
        return calls.empty() ? nullptr : calls.front();
    }

    kivtest::TempHome home;
    webbridgetest::RecordingSession session;
    webbridgetest::RecordingTrade trade;
    webbridgetest::RecordingApp app;
    // Declared last so that it is destroyed before the doors it was given.
    std::unique_ptr<KivWebViewController> controller;
};

// The authored security page in the engine: block information, new-issue
// counts and its TQL call go out for the page's security, and their
// answers show.
TEST_F(AuthoredPage, SecurityPageShowsItsAnswers) {
    ASSERT_NO_FATAL_FAILURE(Open("stock/info.html"));
    QWebEnginePage& page = this->page();
    // The three calls are told apart by kind, so their order does not matter.
    ASSERT_TRUE(WaitFor([&] { return callOf("Redirect") && callOf("XGNum") && callOf("TQLGBK"); }))
        << "the page did not send its three calls";
    EXPECT_EQ(callOf("Redirect")->bytes, KivWebViewHelp::BlockInfoRequest(1, "600000", "Stock_GLHQ"));
    EXPECT_EQ(callOf("XGNum")->request.value("GetGG"), "0") << "Shanghai counts for a Shanghai security";
    EXPECT_EQ(callOf("TQLGBK")->name, "CMS.1040");
    EXPECT_EQ(callOf("TQLGBK")->type, 0);

    // 银行 in GB 18030
    callOf("Redirect")
        ->Answer({{"ERR_CODE", 0}, {"KEY_DATA", BlockAnswer("<Blocks><Block Name=\"\xD2\xF8\xD0\xD0\"/></Blocks>")}});
    callOf("XGNum")->Answer({{"ERR_CODE", 0}, {"KEY_DATA", QVariantMap{{"SGSL", 2}, {"XGSL", 1}, {"ZQSL", 0}}}});
    callOf("TQLGBK")->Answer({{"ERR_CODE", 0}, {"KEY_DATA", "ok"}});
    // All three answers are awaited before any element is read, since each fills a different part
    // of the page.
    ASSERT_TRUE(WaitForScript(page, "!!(window.blockText && window.ipoCounts && window.tqlText)"));
    EXPECT_EQ(Evaluate(page, "document.getElementById('blocks').textContent"), QVariant("银行"));
    EXPECT_EQ(Evaluate(page, "document.getElementById('ipo').textContent.indexOf('今日申购：2') >= 0"), QVariant(true));
    EXPECT_EQ(Evaluate(page, "document.getElementById('service').textContent"), QVariant("服务正常"));
}

// The authored detail page asks its security's blocks again while it is
// shown, and the table shows the newer quotes.
TEST_F(AuthoredPage, DetailPageRefreshesItsBlockQuotes) {
    ASSERT_NO_FATAL_FAILURE(Open("stock/detail.html"));
    // Open leaves the view hidden, and the page repeats its request only while it is shown.
    controller->view()->show();
    QWebEnginePage& page = this->page();
    // Looks the calls up afresh on each use, so the second request is seen when it comes.
    const auto blockCalls = [&] { return callsOf("Redirect"); };
    const QString lastCell = QStringLiteral("document.querySelectorAll('#quotes td')[2].textContent");
    ASSERT_TRUE(WaitFor([&] { return blockCalls().size() == 1; })) << "the page did not ask its blocks";
    // The last two numbers of a row are the price and the base it is compared with.
    blockCalls()[0]->Answer({{"ERR_CODE", 0}, {"KEY_DATA", BlockAnswer("[[0,1,\"880471\",\"yh\",1520.5,1500]]")}});
    ASSERT_TRUE(WaitForScript(page, lastCell + " === '1520.50'"));
    // 1520.5 against 1500 is a gain of 20.5, or 1.3667 percent, shown rounded and with its sign.
    EXPECT_EQ(Evaluate(page, "document.querySelectorAll('#quotes td')[4].textContent"), QVariant("+1.37%"));

    // Ten seconds instead of the usual thirty, so the repeat has to come reasonably soon.
    ASSERT_TRUE(WaitFor([&] { return blockCalls().size() == 2; }, 10000)) << "the blocks were not asked again";
    EXPECT_EQ(blockCalls()[1]->bytes, KivWebViewHelp::BlockInfoRequest(1, "600000", "Stock_GLHQ"));
    blockCalls()[1]->Answer({{"ERR_CODE", 0}, {"KEY_DATA", BlockAnswer("[[0,1,\"880471\",\"yh\",1485,1500]]")}});
    ASSERT_TRUE(WaitForScript(page, lastCell + " === '1485.00'"));
    // 1485 less 1500: the change must be worked out again from the new answer, not kept from the
    // first.
    EXPECT_EQ(Evaluate(page, "document.querySelectorAll('#quotes td')[3].textContent"), QVariant("-15.00"));
}

}  // namespace
