// The web page screen puts its page to rest while the page of the layout
// holding it is out of sight, and brings it back when it is shown or
// given a new address; an answer to the page it showed before is never
// taken for the new page's.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "support/ui/TempHome.h"
#include "web/bridge/bridge_fixture.h"
#include "web/page/HiddenPageRest.h"
#include "web/page/KivWebViewController.h"
#include "web/page/page_script.h"

namespace {

const bool kRestEngineReady = [] {
    KivWebViewController::RegisterCallSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

constexpr char kRestFixture[] = "<!DOCTYPE html><html><body><script>window.loaded = true;</script></body></html>";
constexpr int kPastRestMs = HiddenPageRest::kRestDelayMs * 3;

using webpagetest::Evaluate;
using webpagetest::WaitFor;
using webpagetest::WaitForScript;
using RestState = QWebEnginePage::LifecycleState;

class RestingPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kRestEngineReady);
        home.write("webApp/app/test/fixture.html", kRestFixture);
        auto item = std::make_shared<KivItemInfo>();
        item->setType(QStringLiteral("LocalURL"));
        item->setRunTag(QStringLiteral("test/fixture.html"));
        controller =
            std::make_unique<KivWebViewController>(nullptr, item, KivWebViewHelp::Doors{&session, &trade, &app});
        controller->view()->resize(400, 300);
        controller->view()->show();
        ASSERT_TRUE(WaitForScript(page(), "window.loaded === true")) << "the page never loaded";
        // Gone with the page's script state when the page is put to rest.
        Evaluate(page(), "window.mark = 7; true");
    }
    QWebEnginePage& page() { return *controller->m_webView()->page(); }

    kivtest::TempHome home;
    webbridgetest::RecordingSession session;
    webbridgetest::RecordingTrade trade;
    webbridgetest::RecordingApp app;
    std::unique_ptr<KivWebViewController> controller;
};

TEST_F(RestingPage, HiddenPageIsDiscardedAndLoadsAgainWhenShown) {
    const QUrl address = page().url();
    controller->view()->hide();
    ASSERT_TRUE(WaitFor([&] { return page().lifecycleState() == RestState::Discarded; }, kPastRestMs))
        << "a page out of sight kept its renderer";

    controller->view()->show();
    EXPECT_EQ(page().lifecycleState(), RestState::Active);
    ASSERT_TRUE(WaitForScript(page(), "window.loaded === true")) << "the page did not load again";
    EXPECT_EQ(Evaluate(page(), "typeof window.mark"), QVariant("undefined")) << "the page was not loaded anew";
    EXPECT_EQ(page().url(), address);
}

// The screen hides its own view while a new address loads: the page of
// the layout is still in sight and keeps its page.
TEST_F(RestingPage, ViewHiddenInASightPageStaysAlive) {
    controller->m_webView()->hide();
    EXPECT_FALSE(WaitFor([&] { return page().lifecycleState() != RestState::Active; }, kPastRestMs));
    EXPECT_EQ(Evaluate(page(), "window.mark"), QVariant(7));
}

// A security handed over while the page rests is loaded at once, and the
// page goes back to rest when it has loaded out of sight.
TEST_F(RestingPage, AddressGivenAtRestLoadsAndRestsAgain) {
    controller->view()->hide();
    ASSERT_TRUE(WaitFor([&] { return page().lifecycleState() == RestState::Discarded; }, kPastRestMs));

    controller->InitWithGGInfos({QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}});
    ASSERT_TRUE(WaitFor([&] { return page().url().query().contains("code=600000&setcode=1&"); }))
        << page().url().toString().toStdString();
    ASSERT_TRUE(WaitFor([&] { return page().lifecycleState() == RestState::Discarded; }, kPastRestMs))
        << "the page loaded out of sight stayed awake";

    controller->view()->show();
    ASSERT_TRUE(WaitForScript(page(), "window.loaded === true"));
    EXPECT_TRUE(page().url().query().contains("code=600000&setcode=1&"));
}

// The block information text of an answer: its 27-byte head with the
// text's length, then the text.
QByteArray RestBlockAnswer(const QByteArray& text) {
    QByteArray block(27, '\0');
    block[23] = static_cast<char>(text.size());
    return block + text;
}

// The shipped detail page, put to rest, woken by its page of the layout
// coming back and then handed another security: the page woken on its old
// address asks for the old security's blocks, and that answer comes after
// the page of the new security has asked for its own.
TEST(RestingDetailPage, AnAnswerToThePageBeforeTheNewSecurityIsNotShownForIt) {
    ASSERT_TRUE(kRestEngineReady);
    kivtest::TempHome home;
    const std::filesystem::path pages = "webApp/app";
    std::filesystem::create_directories(home.home() / pages);
    std::filesystem::copy(std::filesystem::path(KIV_SOURCE_DIR) / "home" / pages, home.home() / pages,
                          std::filesystem::copy_options::recursive);
    webbridgetest::RecordingSession session;
    webbridgetest::RecordingTrade trade;
    webbridgetest::RecordingApp app;
    auto item = std::make_shared<KivItemInfo>();
    item->setType(QStringLiteral("LocalURL"));
    item->setRunTag(QStringLiteral("stock/detail.html"));
    KivWebViewController controller(nullptr, item, KivWebViewHelp::Doors{&session, &trade, &app});
    controller.view()->resize(600, 400);
    controller.view()->show();
    controller.InitWithGGInfos({QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}});
    QWebEnginePage& page = *controller.m_webView()->page();
    const auto blockCalls = [&] {
        std::vector<const webbridgetest::SentCall*> calls;
        for (const auto& call : session.calls)
            if (call.kind == "Redirect") calls.push_back(&call);
        return calls;
    };
    const auto shown = [&] {
        return Evaluate(page, "document.getElementById('blocks').textContent").value_or(QVariant()).toString();
    };
    ASSERT_TRUE(WaitFor([&] { return !blockCalls().empty() && page.url().query().contains("code=600000&"); }));
    blockCalls().back()->Answer({{"ERR_CODE", 0}, {"KEY_DATA", RestBlockAnswer("[[0,1,\"880471\",\"old\",10,10]]")}});
    ASSERT_TRUE(WaitFor([&] { return shown() == "old"; }));

    controller.view()->hide();
    ASSERT_TRUE(WaitFor([&] { return page.lifecycleState() == RestState::Discarded; }, kPastRestMs));
    const std::size_t asked = blockCalls().size();
    controller.view()->show();
    ASSERT_TRUE(WaitFor([&] { return blockCalls().size() > asked; })) << "the woken page did not ask";
    const webbridgetest::SentCall oldCall = *blockCalls().back();

    controller.InitWithGGInfos({QVariantMap{{"ZQCODE", "000001"}, {"ZQSETCODE", 0}}});
    ASSERT_TRUE(WaitFor([&] {
        return blockCalls().size() > asked + 1 &&
               blockCalls().back()->bytes == KivWebViewHelp::BlockInfoRequest(0, "000001", "Stock_GLHQ");
    })) << "the page of the new security did not ask";
    ASSERT_TRUE(page.url().query().contains("code=000001&")) << page.url().toString().toStdString();
    const webbridgetest::SentCall newCall = *blockCalls().back();
    oldCall.Answer({{"ERR_CODE", 0}, {"KEY_DATA", RestBlockAnswer("[[0,1,\"880471\",\"old\",10,10]]")}});
    newCall.Answer({{"ERR_CODE", 0}, {"KEY_DATA", RestBlockAnswer("[[0,0,\"880472\",\"new\",10,10]]")}});
    // Well within the page's own refresh (5 s), which would ask again.
    EXPECT_TRUE(WaitFor([&] { return shown() == "new"; }, 3000)) << "shown: " << shown().toStdString();
}

}  // namespace
