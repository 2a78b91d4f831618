// KivWebViewController: the screen of one web page of the screen layout
// (item types "JyURL", "LocalURL", "NetURL", and "LocalURL2" in the pop-up
// page window). It builds the page's address from the item and the user
// settings, loads it in a Qt WebEngine view whose every navigation goes
// through the page's script bridge first, keeps the page's background in
// the skin's grid colour, and reloads when the security or the colour
// scheme changes. The first load starts once the event loop runs after
// the view is made, with the address last built by then.
//
// The engine's call schemes ("js-frame", "kiv-frame") must be registered
// before the application object exists: call RegisterCallSchemes() first
// thing in main.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include "ui/common/KivMainWindowScreens.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "web/bridge/KivWebViewHelp.h"

class CustomSetting;
class KivWebAppWiring;
class KivWebSessionWiring;
class KivWebTradeWiring;
class QWebEngineView;

class KivWebViewController : public KivMacBaseViewController,
                             public KivDetailWebScreen,
                             public KivGGInfosReceiver,
                             public KivMacGGViewMarker {
    Q_OBJECT
public:
    KivWebViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param);
    // Tests: the doors given, instead of the program's.
    KivWebViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const KivWebViewHelp::Doors& doors);
    ~KivWebViewController() override;

    static void RegisterCallSchemes();
    static void ActiveController() {}

    // Builds the address and loads it; an override of 1 or more replaces
    // the firm id.
    void LoadRequestWeb(std::int32_t firmOverride);
    void RefreshView() override { LoadRequestWeb(-1); }
    void InitWithGGInfos(const QVariantList& ggInfos) override;
    void InitWithGGInfos2(const QVariantList& infos) override;
    void OnPushVC(const QVariantMap& msg) override;
    void ReInitItem(const KivItemInfoPtr& item) override;
    void changeScheme() override;
    void ResetViewSize();
    void viewDidLayout() override { ResetViewSize(); }

    KivWebViewHelp& m_webhelp() { return *m_bridge; }
    QWebEngineView* m_webView() const { return m_view; }
    // The last address built (unencoded) and how many loads were asked.
    const QString& lastAddress() const { return m_address; }
    int loadCount() const { return m_nLoads; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void PaintBackground();
    void StartQueuedLoad();
    void StoreSecurity(const QVariantMap& security);
    std::int64_t FirmId(std::int32_t firmOverride) const;

    std::unique_ptr<KivWebSessionWiring> m_sessionWiring;
    std::unique_ptr<KivWebTradeWiring> m_tradeWiring;
    std::unique_ptr<KivWebAppWiring> m_appWiring;
    KivWebViewHelp::Doors m_doors;
    std::unique_ptr<KivWebViewHelp> m_bridge;
    KivItemInfoPtr m_item;
    CustomSetting* m_custom = nullptr;
    QWebEngineView* m_view = nullptr;
    QString m_address;
    int m_nLoads = 0;
    // The first load, until the event loop starts it.
    bool m_loadQueued = false;
    QUrl m_queuedUrl;
};
