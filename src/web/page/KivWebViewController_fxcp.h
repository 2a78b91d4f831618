// KivWebViewController_fxcp: the risk-assessment page in a Qt WebEngine
// view of 750 x 600. Every navigation goes through the page's native side
// (KivFxcpPageCalls) first; the engine's own callbacks only write log
// lines, and the page's script alerts are never shown.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineView>

#include "web/bridge/KivFxcpPageCalls.h"

class QWidget;

class KivWebViewController_fxcp : public QObject {
public:
    // The page below the web application folder, the client being logged
    // in and the doors; without engine the view stays empty (tests of the
    // window).
    KivWebViewController_fxcp(const QString& url, std::shared_ptr<KivTC50ClientInfo> client, KivFxcpPageDoor& door,
                              bool engine = true);
    ~KivWebViewController_fxcp() override;

    // The page's view, built on first use: the web view at 750 x 600, the
    // page loaded, with the door's skin in its fragment ("#color=white").
    QWidget* view();
    bool urlCall(const QString& url) { return m_calls.urlCall(url); }
    void OnPushVC(const QVariantMap&) {}

    void setVcdelegate(KivFxcpPageCalls::PushVC target) { m_calls.setVcdelegate(std::move(target)); }
    bool hasVcdelegate() const { return m_calls.hasVcdelegate(); }
    void setM_clientinfo(std::shared_ptr<KivTC50ClientInfo> client) { m_calls.setClientInfo(std::move(client)); }
    const std::shared_ptr<KivTC50ClientInfo>& m_clientinfo() const { return m_calls.clientInfo(); }
    KivFxcpPageCalls& calls() { return m_calls; }
    QWebEngineView* m_webView() const { return m_webview; }
    const QString& m_url() const { return m_page; }

    // "%1/home/webApp/app/%2" of the caches folder and the page.
    static QString PageAddress(const QString& cachesFolder, const QString& page);

private:
    void viewDidLoad();
    void Evaluate(const QString& script);

    QString m_page;
    bool m_engine;
    KivFxcpPageDoor& m_door;
    KivFxcpPageCalls m_calls;
    QPointer<QWidget> m_view;
    QPointer<QWebEngineView> m_webview;
    unsigned m_tradeindex = 0;
};
