/*
 * Makes web engine profiles and remembers them in one list so that their cookies and caches can be
 * cleared together. The list holds guarded pointers and owns nothing: a profile dies with its
 * parent, and its entry is swept out later. Clearing through KivUtil works only after
 * InstallWebCacheClearer has run.
 */
#include "ui/common/web/WebProfiles.h"

#include <vector>

#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

#include "ui/common/KivUtil.h"

namespace kiv::web {
namespace {

// Fails each request at once, so a call address that gets as far as loading yields no content.
class CallSchemeRefusal : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// A destroyed profile leaves a null pointer, dropped at the next clearing
// or making.
std::vector<QPointer<QWebEngineProfile>>& Profiles() {
    static std::vector<QPointer<QWebEngineProfile>> profiles;
    return profiles;
}

void ForgetDestroyed() {
    std::erase_if(Profiles(), [](const QPointer<QWebEngineProfile>& p) { return p.isNull(); });
}

}  // namespace

QWebEngineProfile* NewWebProfile(QObject* parent, const QString& agentSuffix, const QList<QByteArray>& callSchemes) {
    auto* profile = new QWebEngineProfile(parent);
    // The engine does not take ownership of a handler, so each one is made a child of the profile
    // and lives as long as it does.
    for (const QByteArray& scheme : callSchemes)
        profile->installUrlSchemeHandler(scheme, new CallSchemeRefusal(profile));
    profile->setHttpUserAgent(profile->httpUserAgent() + ' ' + agentSuffix);
    // Sweeping here keeps dead entries from piling up when views come and go without a clearing.
    ForgetDestroyed();
    Profiles().emplace_back(profile);
    return profile;
}

void ClearWebProfiles() {
    // With the null entries gone, the loop can use each pointer without testing it.
    ForgetDestroyed();
    for (const QPointer<QWebEngineProfile>& profile : Profiles()) {
        profile->cookieStore()->deleteAllCookies();
        profile->clearHttpCache();
    }
}

void InstallWebCacheClearer() { KivUtil::SetWebCacheClearer(&ClearWebProfiles); }

}  // namespace kiv::web
