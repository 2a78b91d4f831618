// The risk-assessment window offscreen, with the page's native side but no
// engine: its size and title, the closing sheet, the one outcome it sends
// and the modal run it ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "support/ui/TempHome.h"
#include "trade/core/KivLoginSDXWindowRegistry.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "web/page/KivLoginSDXWindowOpener.h"
#include "web/page/LoginSDXWindowController.h"

namespace {

using kiv::platform::kAlertFirstButtonReturn;
using kiv::platform::kAlertSecondButtonReturn;
using kiv::platform::RecordingAlertPresenter;

// Each call returns at once with false, zero or an empty value, so whatever the tests observe
// comes from the window itself and not from a trade answer.
class NoDoor : public KivFxcpPageDoor {
public:
    bool TCJYCall5xHJob(quint32, const QString&, int, const SessionCallParam&) override { return false; }
    qint64 DownLoadFile(const QString&, const QString&, int, const SessionCallParam&) override { return 0; }
    qint64 UpLoadFile(const QString&, const QString&, bool, int, const SessionCallParam&) override { return 0; }
    int GetMachFlag2() override { return 0; }
    QString GetJY1292(quint64) override { return {}; }
    QVariant CenterobjectForKey(const QString&) override { return {}; }
    void CenterSetObject(const QVariant&, const QString&) override {}
};

// Opens the window in its constructor and records what comes back. The callbacks capture this, so
// a Login has to stay where it was built; a copied or moved one would leave them writing into the
// old object.
struct Login {
    Login() {
        // The recorder goes in before the window opens, so that the closing sheet is caught by it.
        kiv::platform::AlertPresenter::install(&alerts);
        // Sheets stay unanswered until a test calls respond(), which lets it look at the window
        // while the question is still pending.
        alerts.holdResponses(true);
        client->setSessionid(3);
        opener.Open(client, [this](const QVariantMap& msg) {
            messages.push_back(msg);
            // The outcome arrives while the window is still open.
            openAtOutcome.push_back(opener.window() && opener.window()->mainWindow()->isVisible());
        });
        // Counts the ends of the modal run. With this code set, the outcome test can still read
        // login.window() after the close; the last test sets none and finds the opener's window
        // null once the deferred deletes have run.
        opener.window()->setSessionCode([this] { ++ended; });
    }
    // The destructor body runs before the members are destroyed, so the installed pointer is
    // dropped while alerts still exists.
    ~Login() { kiv::platform::AlertPresenter::install(nullptr); }

    LoginSDXWindowController& window() { return *opener.window(); }
    // Takes the page's own route in: a call address whose parts are separated by double
    // semicolons, carrying the call name kivCloseMacDialog and an empty argument object. No sheet
    // is asked for on this path.
    void PageCallsClose() {
        window().fxcpvc().urlCall(QStringLiteral("kiv-frame:WebCall;;f;;kivCloseMacDialog;;{};;cb"));
    }

    // Members are destroyed in reverse order, so the home, the alerts and the door all outlive the
    // opener declared below them.
    kivtest::TempHome home;
    RecordingAlertPresenter alerts;
    NoDoor door;
    KivLoginSDXWindowOpener opener{door, false};
    std::shared_ptr<KivTC50ClientInfo> client = std::make_shared<KivTC50ClientInfo>();
    std::vector<QVariantMap> messages;
    std::vector<bool> openAtOutcome;
    int ended = 0;
};

TEST(RiskWindow, OpensCentredAtItsSizeWithItsTitle) {
    Login login;
    QWidget* window = login.window().mainWindow();
    EXPECT_EQ(window->size(), QSize(750, 600));
    EXPECT_EQ(window->windowTitle(), "风险测评");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Equal minimum and maximum sizes are what make the window impossible to resize.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Integer centres may differ by a rounding step. In an area 801 wide the centre is 400, while
    // a window 750 wide placed at 25 has its centre at 399; the tolerance of 2 covers one such
    // step in each direction.
    EXPECT_LE((window->geometry().center() - area.center()).manhattanLength(), 2);
    EXPECT_EQ(login.window().m_clientinfo(), login.client);
    EXPECT_EQ(login.window().fxcpvc().m_clientinfo(), login.client);
    EXPECT_TRUE(login.window().fxcpvc().hasVcdelegate());
    EXPECT_EQ(login.window().fxcpvc().m_url(), "sdx/fxcp.html");
}

TEST(RiskWindow, ClosingAsksAndContinuingKeepsTheWindow) {
    Login login;
    // close() returns false because the request is held back: the sheet is shown first, and the
    // answer to it decides.
    EXPECT_FALSE(login.window().mainWindow()->close());
    ASSERT_EQ(login.alerts.records().size(), 1u);
    const auto& request = login.alerts.records()[0].request;
    EXPECT_EQ(request.messageText, "提示");
    EXPECT_EQ(request.informativeText, "是否关闭适当性评测窗口？");
    EXPECT_EQ(request.buttons, (QStringList{"继续评测", "关闭"}));
    EXPECT_EQ(request.window, login.window().mainWindow());
    EXPECT_EQ(request.style, kiv::platform::AlertRequest::Style::Informational);
    // The first button is 继续评测. The true result shows that a sheet was waiting, and after it
    // nothing may have been sent or ended.
    ASSERT_TRUE(login.alerts.respond(kAlertFirstButtonReturn));
    EXPECT_TRUE(login.window().mainWindow()->isVisible());
    EXPECT_TRUE(login.messages.empty());
    EXPECT_EQ(login.ended, 0);
    EXPECT_FALSE(login.window().m_checkok());
}

// Both ways out give one message, but a different one: the confirmed sheet sends kivSDXCheckErr
// after one question, the page's call sends kivSDXCheckOK after none.
TEST(RiskWindow, OutcomesAreSentOnceBeforeTheWindowCloses) {
    struct Row {
        const char* name;
        bool byPage;
        const char* outcome;
        std::size_t sheets;
    };
    const Row rows[] = {{"closed and confirmed", false, "kivSDXCheckErr", 1},
                        {"the page is done", true, "kivSDXCheckOK", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Login login;
        // A guarded pointer, because closing may delete the widget. The check further down accepts
        // either a deleted widget or a hidden one.
        QPointer<QWidget> window = login.window().mainWindow();
        if (row.byPage) {
            login.PageCallsClose();
        } else {
            login.window().mainWindow()->close();
            ASSERT_TRUE(login.alerts.respond(kAlertSecondButtonReturn));
        }
        EXPECT_EQ(login.alerts.records().size(), row.sheets);
        ASSERT_EQ(login.messages.size(), 1u);
        EXPECT_EQ(login.messages[0], (QVariantMap{{"MSGTYPE", row.outcome}}));
        EXPECT_EQ(login.openAtOutcome, std::vector<bool>{true});
        EXPECT_FALSE(window && window->isVisible());
        EXPECT_EQ(login.ended, 1);
        // After the outcome the page has lost its delegate, and page and window have both let go
        // of the client. That leaves later calls without a target.
        EXPECT_FALSE(login.window().fxcpvc().hasVcdelegate());
        EXPECT_EQ(login.window().fxcpvc().m_clientinfo(), nullptr);
        EXPECT_EQ(login.window().m_clientinfo(), nullptr);
        // Nothing more: another close request, another page call.
        login.PageCallsClose();
        // Pushes the success message directly, past the page's call handling, to show that the
        // window itself sends no second outcome.
        login.window().OnPushVC({{"MSGTYPE", "kivSDXCheckOK"}});
        EXPECT_EQ(login.messages.size(), 1u);
        EXPECT_EQ(login.ended, 1);
        EXPECT_EQ(login.alerts.records().size(), row.sheets);
    }
}

TEST(RiskWindow, OtherMessagesAndATargetlessWindowSendNothing) {
    Login login;
    // The window sends this type itself on a confirmed close, but when it is pushed in from the
    // page it is neither passed on nor closes the window. A message without MSGTYPE is ignored as
    // well.
    login.window().OnPushVC({{"MSGTYPE", "kivSDXCheckErr"}});
    login.window().OnPushVC({});
    EXPECT_TRUE(login.messages.empty());
    EXPECT_TRUE(login.window().mainWindow()->isVisible());
    // Without a target the page's close still ends the modal run once; just the message is
    // dropped.
    login.window().setVcdelegate({});
    login.PageCallsClose();
    EXPECT_TRUE(login.messages.empty());
    EXPECT_EQ(login.ended, 1);
}

TEST(RiskWindow, TheLoginFindsTheRegisteredWindow) {
    NoDoor door;
    KivLoginSDXWindowOpener opener(door, false);
    RegisterLoginSDXWindow(&opener);
    EXPECT_EQ(RegisteredLoginSDXWindow(), &opener);
    // Registering null empties the registry, so it does not keep the address of an opener that is
    // local to this test.
    RegisterLoginSDXWindow(nullptr);
    EXPECT_EQ(RegisteredLoginSDXWindow(), nullptr);

    // The opener's own modal run lets the window go once it has closed.
    std::vector<QVariantMap> messages;
    opener.Open(std::make_shared<KivTC50ClientInfo>(), [&](const QVariantMap& msg) { messages.push_back(msg); });
    opener.window()->fxcpvc().urlCall(QStringLiteral("kiv-frame:WebCall;;f;;kivCloseMacDialog;;{};;cb"));
    EXPECT_EQ(messages.size(), 1u);
    // A deleteLater() object waits for an event loop, and none runs here, so the deferred deletes
    // are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opener.window(), nullptr);
}

}  // namespace
