// EKivWebGsDetailController: the formula editor's view. The editor page
// (home folder, webApp/app/mainhtml/kivgsedit/indexedit.html) fills a web
// view above a 44-point bottom bar with the OK label (and, when the
// indicator chooser opened the editor, the edit label). The page's
// "kiv-frame" navigations are handed to the editor's commands
// (KivGsEditBridge) and never load; every other navigation loads.
//
// Main thread only: the web view calls back there, and the commands run
// inside the navigation callback.
#pragma once

#include <memory>

#include <QRect>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include "formula/editor/KivGsEditBridge.h"

class KIVCoreSDKDelegateios;
class NSLabel;
class QWebEnginePage;
class QWebEngineView;

class EKivWebGsDetailController : public QWidget, public KivGsEditDelegate {
    Q_OBJECT
public:
    // initWithFrame:sdk:gsindex:gseditflag:mainzbflag: a new formula (index
    // below 1) or the stored formula at gsindex of the store's list of all
    // formulas; a nonzero edit flag means the chooser opened the editor.
    EKivWebGsDetailController(const QRect& frame, KIVCoreSDKDelegateios* sdk, int gsindex, int gseditflag,
                              int mainzbflag, QWidget* parent = nullptr);
    // initWithFrame2:sdk:gsinfo:oldgsname: a copy of the record (null: a new
    // formula) that had the name oldgsname.
    EKivWebGsDetailController(const QRect& frame, KIVCoreSDKDelegateios* sdk, const tag_INDEXINFO* gsinfo,
                              const QString& oldgsname, QWidget* parent = nullptr);
    ~EKivWebGsDetailController() override;

    // The address of the editor page for a new formula, with the skin
    // folder as its "color" parameter.
    static QString NewFormulaAddress(const QString& skinFolder);

    // Loads the page at the address (a file path, with a query after "?",
    // or a URL).
    void LoadHtml(const QString& address);
    void setFrame(const QRect& frame);
    // 0 for a call URL of the page (the navigation is dropped), 1 for any
    // other URL (it loads).
    int urlCall(const QString& url);

    void OnOkGs();
    void PopView() override { m_bridge->PopView(); }
    // Asks the page to run its "setParam()".
    void OnGsbj();
    void GotoGsbj() {}
    void SetNavTitle(const QString& title);
    void FetchXmlBlock() {}
    // An answer holding a GB 18030 text of the length at byte 23 from byte
    // 27 on, handed to the script function.
    void OnXmlBlockRecive(const QVariantMap& answer, const QString& callBack);

    void SetFxtDelegate(KivFxtZbDelegate* chooser) { m_bridge->SetFxtDelegate(chooser); }
    KivGsEditBridge& bridge() { return *m_bridge; }
    QWebEnginePage* page() const;
    const QString& m_title() const { return m_navTitle; }
    const QString& m_html() const { return m_address; }

private:
    void BuildView(const QRect& frame);
    void Layout();
    NSLabel* MakeLabel(const QString& text);

    std::unique_ptr<KivGsEditBridge> m_bridge;
    KIVCoreSDKDelegateios* m_sdk = nullptr;
    QWebEngineView* m_webview = nullptr;
    NSLabel* m_gseditLabel = nullptr;
    NSLabel* m_okLabel = nullptr;
    QString m_navTitle;
    QString m_address;
};
