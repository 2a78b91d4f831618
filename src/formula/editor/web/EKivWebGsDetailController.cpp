/*
 * Shows the formula editor's page in a web view over a bottom bar of labels and ties both to a
 * KivGsEditBridge, which holds the formula being edited. A navigation in the page goes from
 * GsEditPage through the controller's urlCall to the bridge, together with the address of the page
 * now shown, and the bridge's result decides whether it loads. Answers travel the other way as
 * script text, run through the evaluate callback set in BuildView. Both constructors create the
 * bridge first, because BuildView already uses it. The page has to be destroyed before the bridge.
 */
#include "formula/editor/web/EKivWebGsDetailController.h"

#include <unistd.h>

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "formula/editor/GsEditText.h"
#include "formula/main_calc_interface.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/web/WebProfiles.h"
#include "ui/common/widgets/KivSharedWindowController.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/KivWindowController2.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/PositionInfo.h"

namespace {

constexpr int kBarHeight = 44;
constexpr int kLabelWidth = 100;
constexpr int kLabelHeight = 30;
constexpr int kLabelBottom = 7;
// Appended to the home path with no separator, so that path has to end in a slash.
const QString kEditorFolder = QStringLiteral("webApp/app/mainhtml/kivgsedit");

// The engine's sandbox cannot start for root; the scripts set this too,
// this covers a program started by hand.
void AllowEngineForRoot() {
    // A value already set, even "0", is kept. The variable has to be in place before the engine
    // starts, so BuildView calls this before it makes the profile.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

const QByteArray kCallScheme = QByteArrayLiteral("kiv-frame");

// Without an sdk the store, catalogue and host are all null.
KivGsEditBridge::Services ServicesOf(KIVCoreSDKDelegateios* sdk) {
    if (!sdk) return {};
    return {sdk->GetTCalc(), sdk->GetZbxxInfo(), sdk};
}

// The page's navigations go through the editor first.
class GsEditPage : public QWebEnginePage {
public:
    GsEditPage(EKivWebGsDetailController& owner, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent), m_owner(owner) {}

protected:
    // The URL is passed on still percent-encoded: decoding here would read the GB 18030 bytes of
    // the last part as UTF-8 and could turn encoded characters into part separators. Navigation
    // type and frame are ignored, so subframes follow the same rule.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return m_owner.urlCall(url.toString(QUrl::FullyEncoded)) != 0;
    }
    // Alerts go to the debug log and return at once, so a script is never held up by a dialog.
    void javaScriptAlert(const QUrl&, const QString& message) override {
        qDebug("message '%s'", qUtf8Printable(message));
    }

private:
    EKivWebGsDetailController& m_owner;
};

// A path is split at its first "?" because fromLocalFile would take the mark as part of the file
// name. "/h/a.html?color=x" becomes the file /h/a.html with the query "color=x".
QUrl PageUrl(const QString& address) {
    if (!address.startsWith(QLatin1Char('/'))) return QUrl::fromUserInput(address);
    const qsizetype nQuery = address.indexOf(QLatin1Char('?'));
    QUrl url = QUrl::fromLocalFile(nQuery < 0 ? address : address.left(nQuery));
    if (nQuery >= 0) url.setQuery(address.mid(nQuery + 1));
    return url;
}

}  // namespace

EKivWebGsDetailController::EKivWebGsDetailController(const QRect& frame, KIVCoreSDKDelegateios* sdk, int gsindex,
                                                     int gseditflag, int mainzbflag, QWidget* parent)
    : QWidget(parent),
      m_bridge(std::make_unique<KivGsEditBridge>(ServicesOf(sdk), gsindex, gseditflag, mainzbflag)),
      m_sdk(sdk) {
    BuildView(frame);
}

EKivWebGsDetailController::EKivWebGsDetailController(const QRect& frame, KIVCoreSDKDelegateios* sdk,
                                                     const tag_INDEXINFO* gsinfo, const QString& oldgsname,
                                                     QWidget* parent)
    : QWidget(parent), m_bridge(std::make_unique<KivGsEditBridge>(ServicesOf(sdk), gsinfo, oldgsname)), m_sdk(sdk) {
    BuildView(frame);
}

// Runs while m_bridge still exists. Left to the QWidget base, the view would be deleted only after
// the members were gone.
EKivWebGsDetailController::~EKivWebGsDetailController() {
    // The page calls back into the editor until it is gone, and goes before
    // its profile.
    delete m_webview;
}

// With the home path "/h/" and the skin "x" this gives
// "/h/webApp/app/mainhtml/kivgsedit/indexedit.html?color=x", which LoadHtml splits again. The skin
// folder is inserted unencoded.
QString EKivWebGsDetailController::NewFormulaAddress(const QString& skinFolder) {
    return QStringLiteral("%1%2/%3%4color=%5")
        .arg(KivUtil::GetHomePath(), QStringLiteral("webApp/app/mainhtml"), QStringLiteral("kivgsedit/indexedit.html"),
             QStringLiteral("?"), skinFolder);
}

void EKivWebGsDetailController::BuildView(const QRect& frame) {
    AllowEngineForRoot();
    m_bridge->SetPageFolder(KivUtil::GetHomePath() + kEditorFolder);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"),
                                                                                       QStringLiteral("BackColor"))));
    setPalette(palette);

    // A profile of the editor's own: its user agent and call scheme touch no
    // other web view. A scheme with a handler is navigated to like any page,
    // so the page's call URLs reach the navigation callback, which refuses
    // them.
    QWebEngineProfile* profile =
        kiv::web::NewWebProfile(this, QStringLiteral("KivIOS/1.00  KivMacOS/1.00"), {kCallScheme});
    m_webview = new QWebEngineView(this);
    auto* page = new GsEditPage(*this, profile, m_webview);
    m_webview->setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this,
            [](bool ok) { qDebug("%s", ok ? "~~~~~加载完成~~~~~" : "~~~~~加载失败~~~~~"); });
    connect(page, &QWebEnginePage::titleChanged, this,
            [](const QString& title) { qDebug("title ===== %s", qUtf8Printable(title)); });
    // runJavaScript only queues the script, so an answer given inside the navigation callback does
    // not re-enter the page.
    m_bridge->SetEvaluate([page](const QString& script) { page->runJavaScript(script); });

    if (m_bridge->m_bgseditflag()) {
        m_gseditLabel = MakeLabel(QStringLiteral("公式编辑"));
        m_gseditLabel->initWithTarget(this, [this](QObject*) { GotoGsbj(); });
    }
    m_okLabel = MakeLabel(QStringLiteral("确 定"));
    m_okLabel->initWithTarget(this, [this](QObject*) { OnOkGs(); });
    // Comes last because Layout uses the web view and the OK label without a null test.
    setFrame(frame);
}

NSLabel* EKivWebGsDetailController::MakeLabel(const QString& text) {
    auto* label = new NSLabel(this);
    ColourInfo* colours = m_sdk ? m_sdk->GetColorInfo() : nullptr;
    PositionInfo* sizes = m_sdk ? m_sdk->GetPosInfo() : nullptr;
    if (colours) {
        // With no background colour configured the label is clear; with no text colour it keeps
        // its own.
        label->setBackgroundColor(toQColor(colours->GGHQ4_LabBackColor().value_or(kClearColour)));
        if (colours->GGHQ4_LabTxtColor()) label->setTextColor(toQColor(*colours->GGHQ4_LabTxtColor()));
    }
    label->setFont(kivFontOfSize(sizes ? sizes->GGBAR_Font() : 14, sizes && sizes->GGBAR_FontBold() != 0));
    label->setAlignment(2);
    label->setText(text);
    label->setUserInteractionEnabled(true);
    return label;
}

// Resize the view through here: Layout has no other caller, and it reads the size just set.
void EKivWebGsDetailController::setFrame(const QRect& frame) {
    setGeometry(frame);
    Layout();
}

// For a 400 by 800 frame the web view is 756 high, the labels start at y 763 and end 7 above the
// bottom edge, OK starts at x 150 and the edit label at x 295. The two labels stay apart from a
// width of 310 on.
void EKivWebGsDetailController::Layout() {
    const int nWidth = width();
    const int nHeight = height();
    // The web view covers everything above the bottom bar.
    m_webview->setGeometry(0, 0, nWidth, std::max(0, nHeight - kBarHeight));
    const int nLabelY = nHeight - kLabelBottom - kLabelHeight;
    if (m_gseditLabel) m_gseditLabel->setFrame(QRect(nWidth - 105, nLabelY, kLabelWidth, kLabelHeight));
    m_okLabel->setFrame(QRect((nWidth - kLabelWidth) / 2, nLabelY, kLabelWidth, kLabelHeight));
}

void EKivWebGsDetailController::LoadHtml(const QString& address) {
    m_address = address;
    if (m_webview) m_webview->load(PageUrl(address));
}

int EKivWebGsDetailController::urlCall(const QString& url) { return m_bridge->urlCall(url, page()->url()); }

QWebEnginePage* EKivWebGsDetailController::page() const { return m_webview->page(); }

// Sends no save; that is the page's "saveZb" command. The view must outlive CloseWindow, since
// PopView still goes through the bridge.
void EKivWebGsDetailController::OnOkGs() {
    KivWindowController2* controller = KivWindowController2::sharedInstance(nullptr);
    controller->CloseWindow();
    PopView();
}

void EKivWebGsDetailController::OnGsbj() { page()->runJavaScript(QStringLiteral("setParam()")); }

void EKivWebGsDetailController::SetNavTitle(const QString& title) {
    m_navTitle = title;
    // window() is the widget itself when it stands alone; then only the shared controller's window
    // gets the title.
    if (window() != this) window()->setWindowTitle(title);
    KivWindowController2::sharedInstance(nullptr)->SetWindowTitle(title);
}

void EKivWebGsDetailController::OnXmlBlockRecive(const QVariantMap& answer, const QString& callBack) {
    const std::optional<QString> text = kiv::formula::XmlBlockText(answer);
    // No text means no call at all, while an empty text is still passed on to AnswerScript.
    if (!text) return;
    const QString script = kiv::formula::AnswerScript(callBack, *text);
    if (!script.isEmpty()) page()->runJavaScript(script);
}
