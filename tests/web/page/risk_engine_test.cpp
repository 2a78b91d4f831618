// The authored risk-assessment page in the real engine, in its window, on a
// temporary home: the questionnaire comes from the demo firm's desk, the
// draft is kept through the file and cache functions, the signed record is
// uploaded under the client's name, and the page's close ends the window
// as passed.
#include <gtest/gtest.h>

#include <filesystem>

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "market/Market.h"
#include "market/TradeDesk.h"
#include "support/ui/TempHome.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "ui/platform/ManualClock.h"
#include "web/page/KivLoginSDXWindowOpener.h"
#include "web/page/KivWebViewController.h"
#include "web/page/page_script.h"

namespace {

// Runs the risk questionnaire page in a real web engine and checks both what the page shows and
// what leaves it. DeskDoor turns the page's trading calls into calls on an in-process desk,
// records transfers, keeps stored values in a map and posts its answers through the event loop.
// The test clicks through ten questions, then compares the upload, the download, the files in the
// home and the page's text. The engine set-up has to run during static initialisation, before the
// application object exists.
const bool kRiskEngineEngineReady = [] {
    KivWebViewController::RegisterCallSchemes();
    // Qt honours this attribute only when it is set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Flags already set in the environment win; the default applies only when the variable is
    // unset or empty.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

// The demo firm's desk in this process answers the trading calls; the
// transfers are recorded and succeed.
class DeskDoor final : public KivFxcpPageDoor {
public:
    explicit DeskDoor(market::CTradeDesk& desk) : m_desk(desk) {}
    // Answers one trading call: the desk runs at once for the fixed account 10001, its result is
    // written out as text, and the callback gets that text later. When the desk refuses the call,
    // the result is false and the callback never runs.
    bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int, const SessionCallParam& callBack) override {
        CTcLoopbackResult result;
        const auto field = [&data](WORD id) {
            // The equals sign is part of the key, so a search for F12 does not stop at F120.
            // Decoding happens after the split, which lets a value carry an encoded ampersand.
            const QString key = QStringLiteral("F%1=").arg(id);
            for (const QString& pair : data.split('&')) {
                if (pair.startsWith(key))
                    return QUrl::fromPercentEncoding(pair.mid(key.size()).toLatin1()).toStdString();
            }
            // A field that is absent reads the same as one sent empty.
            return std::string();
        };
        if (!m_desk.Call(static_cast<WORD>(nFuncID), "10001", field, &result)) return false;
        // The head line holds return code, row count and message: code 0 with two rows and the
        // message ok gives "0|2|ok".
        QString text = QStringLiteral("%1|%2|%3\r\n")
                           .arg(result.m_nReturn)
                           .arg(result.m_rows.size())
                           .arg(QString::fromStdString(result.m_strMessage));
        // One argument fills both places, so field 1217 becomes "F1217|F1217|0|".
        for (const WORD w : result.m_fields) text += QStringLiteral("F%1|F%1|0|").arg(w);
        text += "\r\n";
        for (const auto& row : result.m_rows) {
            for (const std::string& v : row) text += QString::fromStdString(v) + '|';
            text += "\r\n";
        }
        // ERR_CODE is 0 whatever the desk returned; the desk's own code travels in the head line
        // of the text.
        Later(callBack, {{"ERR_CODE", 0}, {"KEY_DATA", text}});
        return true;
    }
    // The firm's confirmation, with markup and a script the page must not
    // take over.
    qint64 DownLoadFile(const QString& local, const QString& remote, int nType,
                        const SessionCallParam& callBack) override {
        // Recorded before the check, so a refused request counts too and the test's size of 1
        // covers every request made.
        downloads << QStringList{local, remote, QString::number(nType)};
        QFile file(local);
        // The name is compared first, so a request for another file never truncates the local one.
        // A refusal returns 0 and queues no answer.
        if (remote != "VOLQ|SDX|agreement.html" || !file.open(QIODevice::WriteOnly)) return 0;
        file.write(QStringLiteral("<html><body><h1>测评结果确认书</h1><p>第一段<b>加粗</b></p>"
                                  "<script>window.injected = 1;</script><p>第二段</p></body></html>")
                       .toUtf8());
        // Closed before the answer is queued, so the whole text is on disk when the callback reads
        // it.
        file.close();
        Later(callBack, {{"ERR_CODE", 0}, {"KEY_DATA", remote}});
        return 1;
    }
    qint64 UpLoadFile(const QString& local, const QString& remote, bool bCover, int nType,
                      const SessionCallParam& callBack) override {
        // Only the names and flags are kept; the local file is not opened here, and the test looks
        // for it on disk itself.
        uploads << QStringList{local, remote, QString::number(bCover), QString::number(nType)};
        Later(callBack, {{"ERR_CODE", 0}, {"KEY_DATA", remote}});
        return 1;
    }
    int GetMachFlag2() override { return 0; }
    QString GetJY1292(quint64) override { return {}; }
    QVariant CenterobjectForKey(const QString& key) override { return store.value(key); }
    void CenterSetObject(const QVariant& object, const QString& key) override { store.insert(key, object); }
    QString SkinFolder() override { return QStringLiteral("white"); }

    QList<QStringList> uploads;
    QList<QStringList> downloads;
    QVariantMap store;

private:
    // Queued so that the calling method returns before its callback runs. The lambda holds copies,
    // since the caller's objects may be gone by then, and Answers() is asked at delivery, not when
    // queuing.
    static void Later(const SessionCallParam& cb, const QVariantMap& answer) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [cb, answer] {
                if (cb.Answers()) cb.Sel(answer, cb.Param);
            },
            Qt::QueuedConnection);
    }
    market::CTradeDesk& m_desk;
};

TEST(RiskPageEngine, QuestionnaireRunsThroughToAPassedAssessment) {
    ASSERT_TRUE(kRiskEngineEngineReady);
    kivtest::TempHome home;
    const std::filesystem::path source = std::filesystem::path(KIV_SOURCE_DIR) / "home/webApp/app";
    // The recursive copy creates its target folder but not the parents of it.
    std::filesystem::create_directories(home.home() + "webApp");
    std::filesystem::copy(source, home.home() + "webApp/app", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(home.home() + "user");

    market::MarketOptions options;
    options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
    options.m_bLive = false;
    options.m_bTrading = false;
    options.m_bPushThread = false;
    market::CMarket m(options);
    std::string error;
    ASSERT_TRUE(m.Start(&error)) << error;
    market::DemoAccount account = market::CMarket::DefaultAccount();
    account.m_strRiskState = "3";
    // The desk is built on the market's data and clock, the door on the desk and the opener on the
    // door, so this order of declaration also tears them down safely in reverse.
    market::CTradeDesk desk(m.Data(), m.Clock(), {account}, std::string());

    // A fixed time makes the upload's name predictable: it becomes 20240102030405 there.
    kiv::platform::ManualClock clock(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    kiv::platform::Clock::install(&clock);
    DeskDoor door(desk);
    KivLoginSDXWindowOpener opener(door);
    auto client = KivTC50ClientInfo::create();
    JYInputSave input;
    input.setAccount("10001");
    client->setInputsave(input);
    std::vector<QVariantMap> outcomes;
    opener.Open(client, [&](const QVariantMap& msg) { outcomes.push_back(msg); });
    // Belongs to the opener's window, so it must not be used once the window has closed.
    QWebEnginePage& page = *opener.window()->fxcpvc().m_webView()->page();

    // The first half guards against a null element while the document is still loading.
    ASSERT_TRUE(webpagetest::WaitForScript(
        page, "!!document.getElementById('paper') && !document.getElementById('paper').hidden"));
    // The page, without a query, in the program's skin.
    EXPECT_FALSE(page.url().hasQuery());
    EXPECT_EQ(page.url().fileName(), "fxcp.html");
    EXPECT_EQ(webpagetest::Evaluate(page, "document.body.className"), QVariant("skin-white"));
    // Two answers, then the draft and the step are where the page keeps them.
    for (int i = 0; i < 2; ++i) {
        webpagetest::Evaluate(
            page, "document.querySelectorAll('#options li')[3].click(); document.getElementById('next').click(); true");
    }
    ASSERT_TRUE(webpagetest::WaitFor([&] { return door.store.value("fxcp.step").toInt() == 2; }));
    ASSERT_TRUE(webpagetest::WaitFor([&] { return std::filesystem::exists(home.home() + "user/fxcp/draft.json"); }));
    // The eight questions left after the two above, ten in all.
    for (int i = 2; i < 10; ++i) {
        webpagetest::Evaluate(
            page, "document.querySelectorAll('#options li')[3].click(); document.getElementById('next').click(); true");
    }
    ASSERT_TRUE(webpagetest::WaitForScript(
        page, "!!document.getElementById('done') && !document.getElementById('done').disabled"));
    EXPECT_EQ(webpagetest::Evaluate(page, "document.getElementById('level').textContent")->toString(), "C5");
    ASSERT_EQ(door.uploads.size(), 1);
    EXPECT_EQ(door.uploads[0][1], "VOLQ|SDX|10001_20240102030405.html");
    // Skips the local path and the remote name: what remains is the cover flag, 1, and the
    // transfer type, 6.
    EXPECT_EQ(door.uploads[0].mid(2), (QStringList{"1", "6"}));
    EXPECT_TRUE(std::filesystem::exists(home.home() + "user/fxcp/record.html"));
    // The firm's confirmation came down on the platform session and shows
    // as text only.
    ASSERT_EQ(door.downloads.size(), 1);
    EXPECT_EQ(door.downloads[0].mid(1), (QStringList{"VOLQ|SDX|agreement.html", "6"}));
    EXPECT_EQ(webpagetest::Evaluate(page, "document.getElementById('agreementTitle').textContent"),
              QVariant("测评结果确认书"));
    // Joining with a bar checks the number of paragraphs and their order in one comparison; the
    // bold part stays as plain text inside the first.
    EXPECT_EQ(webpagetest::Evaluate(page,
                                    "Array.prototype.map.call(document.querySelectorAll('#agreement p'),"
                                    " function (p) { return p.textContent; }).join('|')"),
              QVariant("第一段加粗|第二段"));
    // Needed beside the next check, because a script element inserted as markup need not run and
    // would leave no trace in window.
    EXPECT_EQ(webpagetest::Evaluate(page, "document.querySelectorAll('#agreement b, #agreement script').length"),
              QVariant(0));
    EXPECT_EQ(webpagetest::Evaluate(page, "window.injected === undefined"), QVariant(true));
    QFile record(QString::fromStdString(home.home() + "user/fxcp/record.html"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // The title between the brackets is the heading of the file DownLoadFile wrote.
    EXPECT_TRUE(QString::fromUtf8(record.readAll()).contains("本人已阅读《测评结果确认书》"));

    // Nothing but the questionnaire loads in the window: a file outside the
    // web application is refused and the page stays.
    const QUrl questionnaire = page.url();
    // This file exists, as it was read just above, so a page that stays put is not explained by a
    // missing target.
    const QString outside =
        QUrl::fromLocalFile(QString::fromStdString(home.home() + "user/fxcp/record.html")).toString();
    webpagetest::Evaluate(page, QStringLiteral("location.href = '%1'; true").arg(outside));
    // Expected to time out, so a passing run spends the full 1.5 seconds here.
    EXPECT_FALSE(webpagetest::WaitFor([&] { return page.url() != questionnaire; }, 1500));
    EXPECT_TRUE(webpagetest::Evaluate(page, "!!document.getElementById('done')")->toBool());

    webpagetest::Evaluate(page, "document.getElementById('done').click(); true");
    ASSERT_TRUE(webpagetest::WaitFor([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, (std::vector<QVariantMap>{{{"MSGTYPE", "kivSDXCheckOK"}}}));
    // Carries out deletions posted with deleteLater now, so that the window is gone for the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opener.window(), nullptr);

    CTcLoopbackResult state;
    // Asks the same desk the page talked to. The account started with state "3", so the "5" below
    // shows that the submitted answers reached it.
    desk.Call(
        140, "10001", [](WORD id) { return id == 1217 ? std::string("SDX.CHECK_RISK_ACCOUNT,") : std::string(); },
        &state);
    ASSERT_EQ(state.m_rows.size(), 1u);
    EXPECT_EQ(state.m_rows[0][0], "5");
    kiv::platform::Clock::install(nullptr);
}

}  // namespace
