// The risk-assessment window's page in the real engine, in both skins: on
// its first question, on its result, and with the sheet that asks before
// the window closes; the demo firm's suitability service and files of the
// local market in this process answer its trading calls and transfers.
#include <memory>

#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "market/Calendar.h"
#include "market/Market.h"
#include "market/TradeDesk.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotSkin.h"
#include "screenshots/screens/PageShotAnswers.h"
#include "market/SuitabilityFiles.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "ui/common/KivUtil.h"
#include "web/page/KivWebViewController_fxcp.h"
#include "web/page/LoginSDXWindowController.h"

namespace risk_window_shots {
namespace {

using kivshots::AnswerLater;
using kivshots::AnswerText;
using kivshots::PageHolds;

constexpr char kAccount[] = "10001";
constexpr QSize kWindowSize(750, 600);

struct SuitabilityDesk {
    std::unique_ptr<market::CMarket> market;
    std::unique_ptr<market::CTradeDesk> desk;
};

SuitabilityDesk& Local() {
    static SuitabilityDesk local;
    if (!local.desk) {
        market::MarketOptions options;
        options.m_strHome = KivUtil::GetHomePath().toStdString();
        options.m_bLive = false;
        const std::int64_t now = market::EpochMsOf(market::MarketTime{20240517, 10 * 3600 + 30 * 60});
        options.m_clock = [now] { return now; };
        options.m_bTrading = false;
        options.m_bPushThread = false;
        local.market = std::make_unique<market::CMarket>(options);
        std::string error;
        if (!local.market->Start(&error)) qWarning("the local market did not start: %s", error.c_str());
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_strRiskLevel = "C2";
        account.m_nRiskDate = 20230512;
        local.desk = std::make_unique<market::CTradeDesk>(local.market->Data(), local.market->Clock(),
                                                          std::vector<market::DemoAccount>{account}, std::string());
        kivshots::finishers().push_back([] {
            local.desk.reset();
            local.market.reset();
        });
    }
    return local;
}

market::CTradeDesk& Desk() { return *Local().desk; }

// The request body's "F<id>=<value>" pairs, as the firm reads them.
std::string BodyField(const QString& body, WORD wField) {
    const QString key = QStringLiteral("F%1=").arg(wField);
    for (const QString& pair : body.split(QLatin1Char('&'))) {
        if (pair.startsWith(key)) return QUrl::fromPercentEncoding(pair.mid(key.size()).toLatin1()).toStdString();
    }
    return {};
}

class ShotDoor final : public KivFxcpPageDoor {
public:
    explicit ShotDoor(QString skin) : m_skin(std::move(skin)) {}
    bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int, const SessionCallParam& callBack) override {
        CTcLoopbackResult result;
        const auto field = [&data](WORD id) { return BodyField(data, id); };
        if (!Desk().Call(static_cast<WORD>(nFuncID), kAccount, field, &result)) return false;
        AnswerLater(callBack, {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), AnswerText(result)}});
        return true;
    }
    // The platform service's file store of the market in this process.
    qint64 DownLoadFile(const QString& local, const QString& remote, int, const SessionCallParam& callBack) override {
        std::string data;
        QFile file(local);
        if (!Local().market->Quotes()->Jobs().GetFile(remote.toStdString(), &data) || !file.open(QIODevice::WriteOnly))
            return 0;
        file.write(data.data(), static_cast<qint64>(data.size()));
        file.close();
        AnswerLater(callBack, {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), remote}});
        return 1;
    }
    qint64 UpLoadFile(const QString&, const QString& remote, bool, int, const SessionCallParam& callBack) override {
        AnswerLater(callBack, {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), remote}});
        return 1;
    }
    int GetMachFlag2() override { return 0; }
    QString GetJY1292(quint64) override { return {}; }
    QVariant CenterobjectForKey(const QString& key) override { return m_store.value(key); }
    void CenterSetObject(const QVariant& object, const QString& key) override { m_store.insert(key, object); }
    QString SkinFolder() override { return m_skin; }

private:
    QString m_skin;
    QVariantMap m_store;
};

void WaitFor(QWebEnginePage& page, const QString& condition) {
    const QDeadlineTimer deadline(20000);
    while (!PageHolds(page, condition) && !deadline.hasExpired()) {
        QEventLoop pause;
        QTimer::singleShot(50, &pause, &QEventLoop::quit);
        pause.exec();
    }
    if (deadline.hasExpired()) qWarning("the risk-assessment page did not reach %s", qPrintable(condition));
}

// The window's page; answered through to the result when asked.
class RiskWindowShot : public QWidget {
public:
    RiskWindowShot(bool bResult, const QString& skin) : m_door(skin) {
        kivshots::UseSkin(skin);
        // Each shot starts from the questionnaire, not a draft of another.
        QFile::remove(KivUtil::GetHomePath() + QStringLiteral("user/fxcp/draft.json"));
        auto client = KivTC50ClientInfo::create();
        JYInputSave input;
        input.setAccount(QString::fromLatin1(kAccount));
        client->setInputsave(input);
        m_page = std::make_unique<KivWebViewController_fxcp>(QStringLiteral("sdx/fxcp.html"), client, m_door);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page->view());
        resize(kWindowSize);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        QWebEnginePage& page = *m_page->m_webView()->page();
        WaitFor(page, QStringLiteral("!!document.getElementById('paper') && !document.getElementById('paper').hidden"));
        if (bResult) {
            for (int i = 0; i < 10; ++i) {
                page.runJavaScript(QStringLiteral("document.querySelectorAll('#options li')[%1].click();"
                                                  "document.getElementById('next').click();")
                                       .arg(i % 3 == 0 ? 2 : 1));
                WaitFor(page, QStringLiteral("true"));
            }
            WaitFor(page,
                    QStringLiteral("!!document.getElementById('done') && !document.getElementById('done').disabled"));
        }
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
    }

private:
    ShotDoor m_door;
    std::unique_ptr<KivWebViewController_fxcp> m_page;
};

// The window as the login opens it, with the sheet its close button
// brings while the assessment is open. The presenter's sheet opens as a
// window of its own, which a rendering leaves out: its picture is drawn
// where the sheet opens, at the top of the window and centred.
class RiskWindowSheetShot : public QWidget {
public:
    explicit RiskWindowSheetShot(const QString& skin) : m_door(skin) {
        kivshots::UseSkin(skin);
        QFile::remove(KivUtil::GetHomePath() + QStringLiteral("user/fxcp/draft.json"));
        auto client = KivTC50ClientInfo::create();
        JYInputSave input;
        input.setAccount(QString::fromLatin1(kAccount));
        client->setInputsave(input);
        m_window = std::make_unique<LoginSDXWindowController>(client, m_door);
        QWidget* window = m_window->mainWindow();
        window->setParent(this);
        window->move(0, 0);
        resize(kWindowSize);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        window->show();
        WaitFor(*m_window->fxcpvc().m_webView()->page(),
                QStringLiteral("!!document.getElementById('paper') && !document.getElementById('paper').hidden"));
        m_window->windowShouldClose();
        if (auto* box = findChild<QMessageBox*>()) {
            box->adjustSize();
            auto* sheet = new QLabel(this);
            sheet->setFrameShape(QFrame::Box);
            sheet->setPixmap(box->grab());
            sheet->adjustSize();
            sheet->move((width() - sheet->width()) / 2, 0);
            sheet->raise();
            sheet->show();
            delete box;
        }
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
    }

private:
    ShotDoor m_door;
    std::unique_ptr<LoginSDXWindowController> m_window;
};

}  // namespace

KIV_SCREENSHOT(risk_window_question, "risk-window-question", kWindowSize) {
    return std::make_unique<RiskWindowShot>(false, QStringLiteral("black"));
}
KIV_SCREENSHOT(risk_window_result, "risk-window-result", kWindowSize) {
    return std::make_unique<RiskWindowShot>(true, QStringLiteral("black"));
}
KIV_SCREENSHOT(risk_window_question_white, "risk-window-question-white", kWindowSize) {
    return std::make_unique<RiskWindowShot>(false, QStringLiteral("white"));
}
KIV_SCREENSHOT(risk_window_result_white, "risk-window-result-white", kWindowSize) {
    return std::make_unique<RiskWindowShot>(true, QStringLiteral("white"));
}
KIV_SCREENSHOT(risk_window_closing_sheet, "risk-window-closing-sheet", kWindowSize) {
    return std::make_unique<RiskWindowSheetShot>(QStringLiteral("black"));
}
KIV_SCREENSHOT(risk_window_closing_sheet_white, "risk-window-closing-sheet-white", kWindowSize) {
    return std::make_unique<RiskWindowSheetShot>(QStringLiteral("white"));
}

}  // namespace risk_window_shots
