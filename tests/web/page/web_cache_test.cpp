// The cache clearing of the started program: once the shell has started,
// KivUtil::deleteCache leaves none of the web views' profiles (the web
// pages', the risk questionnaire's, an open formula editor's) holding the
// cookie a page set or the answer it cached, and an editor closed before
// the clearing is no longer touched.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "app/KivAppDelegate.h"
#include "formula/editor/web/EKivWebGsDetailController.h"
#include "support/ui/TempHome.h"
#include "support/ui/WebProbeServer.h"
#include "trade/core/KivLoginSDXWindowRegistry.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "ui/common/KivUtil.h"
#include "web/page/KivLoginSDXWindowOpener.h"
#include "web/page/KivWebViewController.h"
#include "web/page/KivWebViewController_fxcp.h"

namespace {

const bool kCacheEngineReady = [] {
    KivWebViewController::RegisterCallSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

// The shell's start-up up to the unpacking of the home folder; what comes
// after needs a market and changes nothing here.
class StartedShell : public KivAppDelegate {
public:
    void OnUnZipOK() override {}
};

// A page of the profile set a cookie and cached an answer, and both are
// there when the page comes again: there is something to clear.
void Visit(QWebEngineProfile* profile, kivtest::WebProbeServer& server) {
    ASSERT_TRUE(kivtest::LoadIn(profile, server.url("/cookie")));
    ASSERT_TRUE(kivtest::LoadIn(profile, server.url("/cached")));
    ASSERT_TRUE(kivtest::LoadIn(profile, server.url("/cookie")));
    ASSERT_TRUE(kivtest::LoadIn(profile, server.url("/cached")));
    ASSERT_TRUE(server.lastCookieRequestCarried()) << "the page's cookie is kept";
    ASSERT_EQ(server.cachedFetches(), 1) << "the cached answer is used again";
}

TEST(WebCacheClearing, AfterStartUpTheCacheClearingEmptiesEveryWebProfile) {
    ASSERT_TRUE(kCacheEngineReady);
    kivtest::TempHome home;
    StartedShell shell;
    shell.setHomeArchivePath(QString::fromStdString(home.caches() + "/../no-archive.zip"));
    shell.applicationDidFinishLaunching();

    // The screens as the program makes them: a web page from the view
    // factory, the questionnaire the login opens, the formula editor.
    auto item = std::make_shared<KivItemInfo>();
    item->setType(QStringLiteral("LocalURL"));
    item->setRunTag(QStringLiteral("test/empty.html"));
    std::unique_ptr<KivMacBaseViewController> screen =
        shell.viewFactory().CreateViewController(&shell, item, std::nullopt);
    auto* page = dynamic_cast<KivWebViewController*>(screen.get());
    ASSERT_NE(page, nullptr);
    page->view()->resize(400, 300);
    auto* risk = dynamic_cast<KivLoginSDXWindowOpener*>(RegisteredLoginSDXWindow());
    ASSERT_NE(risk, nullptr) << "the start-up registers the questionnaire";
    risk->Open(KivTC50ClientInfo::create(), [](const QVariantMap&) {});
    ASSERT_NE(risk->window(), nullptr);
    auto editor = std::make_unique<EKivWebGsDetailController>(QRect(0, 0, 400, 600), nullptr, 0, 0, 0);
    auto closed = std::make_unique<EKivWebGsDetailController>(QRect(0, 0, 400, 600), nullptr, 0, 0, 0);

    struct Profile {
        const char* name;
        QWebEngineProfile* profile;
    };
    const Profile profiles[] = {
        {"web page", page->m_webView()->page()->profile()},
        {"questionnaire", risk->window()->fxcpvc().m_webView()->page()->profile()},
        {"formula editor", editor->page()->profile()},
    };
    std::vector<std::unique_ptr<kivtest::WebProbeServer>> servers;
    for (const Profile& p : profiles) {
        SCOPED_TRACE(p.name);
        servers.push_back(std::make_unique<kivtest::WebProbeServer>(QByteArray("visit=") + p.name));
        ASSERT_TRUE(servers.back()->listening());
        Visit(p.profile, *servers.back());
    }
    closed.reset();

    KivUtil::deleteCache();

    // The engine clears on its threads and then starts the profile's
    // network afresh, which cuts off a load begun meanwhile: the pages come
    // again until one shows each profile emptied.
    for (std::size_t i = 0; i < std::size(profiles); ++i) {
        SCOPED_TRACE(profiles[i].name);
        kivtest::WebProbeServer& server = *servers[i];
        bool bCookieGone = false, bCacheGone = false;
        const QDeadlineTimer deadline(15000);
        while (!(bCookieGone && bCacheGone) && !deadline.hasExpired()) {
            const int nRequests = server.cookieRequests();
            if (kivtest::LoadIn(profiles[i].profile, server.url("/cookie"), 3000) &&
                server.cookieRequests() > nRequests && !server.lastCookieRequestCarried())
                bCookieGone = true;
            if (kivtest::LoadIn(profiles[i].profile, server.url("/cached"), 3000) && server.cachedFetches() > 1)
                bCacheGone = true;
        }
        EXPECT_TRUE(bCookieGone) << "the cookie is deleted";
        EXPECT_TRUE(bCacheGone) << "the cached answer is gone";
    }
    KivUtil::SetWebCacheClearer({});
}

}  // namespace
