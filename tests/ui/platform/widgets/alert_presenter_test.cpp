/*
 * Exercises two presenters that share one contract: present() returns at once and answers later
 * through a callback, while runModal() returns the answer itself. The recording presenter opens no
 * widgets and answers from queued, default or held responses; the message box presenter is driven
 * by finding its visible QMessageBox and clicking a button. Both merge requests with the same
 * cause, or equal requests without one, into one open box, and both answer every joined request
 * when that box is answered or dismissed. Responses count buttons from 1000 in the caller's order.
 */
#include "ui/platform/widgets/AlertPresenter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "support/ui/MessageBoxProbe.h"
#include "support/ui/RenderProbe.h"

namespace kiv::platform {
namespace {

// The informative text mixes a bare \r with \r\n so that a test can see both become a single line
// break. An empty button list is allowed: the box then shows one labelled 确定, which a later test
// presses.
AlertRequest request(const QString& message, QStringList buttons = {}) {
    AlertRequest alert;
    alert.messageText = message;
    alert.informativeText = QString::fromUtf8("第一行\r第二行\r\n第三行");
    alert.buttons = std::move(buttons);
    return alert;
}

// Closed boxes may still exist as widgets, so only visible ones count. The order of allWidgets()
// is unspecified, so with several boxes open the result may be any of them; tests that care which
// one they get make sure a single box is open.
QMessageBox* openBox() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    }
    return nullptr;
}

int openAlertBoxes() {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) ++count;
    return count;
}

// The message is the same for each cause, so requests built here differ only in cause and
// informative text.
AlertRequest alertOfCause(const QString& cause, const QString& text) {
    AlertRequest alert;
    alert.messageText = QString::fromUtf8("行情");
    alert.informativeText = text;
    alert.cause = cause;
    return alert;
}

// Matches the exact label and returns null when no button carries it.
QPushButton* buttonLabelled(QMessageBox* box, const QString& label) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == label) return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

TEST(RecordingAlertPresenter, RecordsAndAnswersOnTheNextTurn) {
    RecordingAlertPresenter presenter;
    // A queued response serves one request: the first gets 1001, and the second falls back to the
    // first button, 1000.
    presenter.queueResponse(kAlertSecondButtonReturn);
    std::vector<int> answers;
    presenter.present(request("one", {"确定", "取消"}), [&](int response) { answers.push_back(response); });
    presenter.present(request("two"), [&](int response) { answers.push_back(response); });
    EXPECT_TRUE(answers.empty()) << "never inside present()";
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, (std::vector<int>{1001, 1000}));
    ASSERT_EQ(presenter.records().size(), 2u);
    EXPECT_EQ(presenter.records()[0].request.messageText, "one");
    EXPECT_EQ(presenter.records()[0].response, 1001);
    EXPECT_FALSE(presenter.records()[0].modal);
}

TEST(RecordingAlertPresenter, HeldAlertsWaitForTheTest) {
    RecordingAlertPresenter presenter;
    presenter.holdResponses(true);
    auto* field = new QLineEdit;
    AlertRequest named = request("name");
    named.accessory = field;
    std::vector<std::pair<int, QString>> answers;
    // The callback reads the field when the answer arrives, not when the alert is presented, so
    // text entered while the alert is held is seen.
    presenter.present(named, [&](int response) { answers.emplace_back(response, field->text()); });
    // Without the hold, this turn of the event loop would deliver the answer.
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(presenter.heldCount(), 1);
    field->setText(QString::fromUtf8("我的分组"));
    EXPECT_TRUE(presenter.respond(kAlertFirstButtonReturn));
    // The held alert was used up by the first respond(), so the second reports false and calls
    // nothing.
    EXPECT_FALSE(presenter.respond(kAlertFirstButtonReturn));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(1000, QString::fromUtf8("我的分组")));
}

TEST(RecordingAlertPresenter, OneBoxPerCauseAndEqualRequestsJoinTheOpenBox) {
    RecordingAlertPresenter presenter;
    presenter.holdResponses(true);
    std::vector<int> answers;
    const auto answer = [&](int response) { answers.push_back(response); };
    // Four requests make two boxes: records 0 and 1 share the cause "link", records 2 and 3 are
    // equal and have no cause. The differing text of the second request does not open a new box;
    // it replaces the text of the first.
    presenter.present(alertOfCause("link", "断开"), answer);
    presenter.present(alertOfCause("link", "仍然断开"), answer);
    presenter.present(request("委托结果未知"), answer);
    presenter.present(request("委托结果未知"), answer);
    EXPECT_EQ(presenter.records().size(), 4u) << "every request is recorded";
    ASSERT_EQ(presenter.openCount(), 2);
    EXPECT_EQ(presenter.openRequests()[0].informativeText, QString::fromUtf8("仍然断开")) << "the newest word";
    // joined holds the index of the record whose box was open already, so record 1 points to 0 and
    // record 3 to 2.
    EXPECT_EQ(presenter.records()[1].joined, 0u);
    EXPECT_EQ(presenter.records()[3].joined, 2u);
    presenter.dismiss("link");
    // Dismissing answers both requests of the cause straight away, with no event processing, using
    // a value (0) that no button returns. A caller can thus tell a cause that ended from a choice.
    EXPECT_EQ(answers, (std::vector<int>{kAlertDismissedReturn, kAlertDismissedReturn}));
    EXPECT_TRUE(presenter.records()[0].dismissed);
    EXPECT_EQ(presenter.openCount(), 1);
    EXPECT_TRUE(presenter.respond(kAlertFirstButtonReturn));
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 1000, 1000})) << "one answer for the joined requests";
    EXPECT_EQ(presenter.openCount(), 0);
    presenter.dismiss("link");
    EXPECT_EQ(answers.size(), 4u) << "nothing left to dismiss";
    // A box once answered no longer takes requests: the next opens anew.
    presenter.present(alertOfCause("link", "断开"), answer);
    EXPECT_EQ(presenter.openCount(), 1);
}

TEST(RecordingAlertPresenter, ModalRunsAnswerAtOnce) {
    RecordingAlertPresenter presenter;
    presenter.setDefaultResponse(kAlertThirdButtonReturn);
    EXPECT_EQ(presenter.runModal(request("modal")), 1002);
    EXPECT_TRUE(presenter.records().back().modal);
    // The presenter is a local, so it must be uninstalled before the test returns.
    AlertPresenter::install(&presenter);
    EXPECT_EQ(&AlertPresenter::current(), &presenter);
    AlertPresenter::install(nullptr);
}

// The real presenter, offscreen: a sheet on a window, plain text, the
// caller's button order, the response of the button pressed.
TEST(MessageBoxAlertPresenter, ShowsASheetAndReportsTheButton) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    MessageBoxAlertPresenter presenter;
    AlertRequest alert = request("<b>委托</b>", {"确定", "取消", "详情"});
    alert.window = &window;
    alert.accessory = new QLineEdit;
    std::vector<int> answers;
    presenter.present(alert, [&](int response) { answers.push_back(response); });

    // The box is already visible when present() returns; only the answer needs the event loop.
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->textFormat(), Qt::PlainText) << "server texts are never rich text";
    EXPECT_EQ(box->text(), "<b>委托</b>");
    // The \r\n pair must become one break; replacing each character separately would leave an
    // empty line.
    EXPECT_EQ(box->informativeText(), QString::fromUtf8("第一行\n第二行\n第三行"));
    ASSERT_EQ(box->buttons().size(), 3);
    EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8("确定"));
    // The accessory is found among the box's descendants, so presenting moved it into the box.
    EXPECT_NE(box->findChild<QLineEdit*>(), nullptr);
    // The second button gives 1001 because of its place in the caller's list, not because of its
    // meaning.
    buttonLabelled(box, QString::fromUtf8("取消"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, (std::vector<int>{1001}));
}

TEST(MessageBoxAlertPresenter, OneBoxPerCauseUpdatedThenClosedWhenTheCauseEnds) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    MessageBoxAlertPresenter presenter;
    std::vector<int> answers;
    const auto answer = [&](int response) { answers.push_back(response); };
    AlertRequest first = alertOfCause("link", QString::fromUtf8("连接已断开"));
    first.window = &window;
    presenter.present(first, answer);
    // The copy keeps cause and window, so only the text changes in the box already on screen.
    AlertRequest again = first;
    again.informativeText = QString::fromUtf8("连接超时");
    presenter.present(again, answer);
    EXPECT_EQ(openAlertBoxes(), 1);
    ASSERT_NE(openBox(), nullptr);
    EXPECT_EQ(openBox()->informativeText(), QString::fromUtf8("连接超时"));
    // Two equal boxes without a cause are one too.
    presenter.present(request("委托结果未知"), answer);
    presenter.present(request("委托结果未知"), answer);
    EXPECT_EQ(openAlertBoxes(), 2);
    EXPECT_EQ(presenter.openCount(), 2);
    presenter.dismiss("link");
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, (std::vector<int>{kAlertDismissedReturn, kAlertDismissedReturn}));
    EXPECT_EQ(openAlertBoxes(), 1);
    // The dismissed box has closed, so the one found here must be that of the joined requests, and
    // one click answers both.
    QMessageBox* left = openBox();
    ASSERT_NE(left, nullptr);
    buttonLabelled(left, QString::fromUtf8("确定"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 1000, 1000}));
    EXPECT_EQ(openAlertBoxes(), 0);
}

// A box whose window is hidden (the login window after the start) or that
// names none shows over the main window, in front of it, and does not
// block it.
TEST(MessageBoxAlertPresenter, ABoxWithoutAShownWindowStaysInFrontOfTheMainWindow) {
    QWidget main;
    main.resize(800, 600);
    main.show();
    QWidget hidden;
    AlertPresenter::setMainWindow(&main);
    MessageBoxAlertPresenter presenter;
    // The cast gives both list elements the type QWidget*; a bare nullptr would stop the list's
    // type from being deduced.
    for (QWidget* window : {&hidden, static_cast<QWidget*>(nullptr)}) {
        AlertRequest alert = request("交易连接已断开");
        alert.window = window;
        presenter.present(alert, nullptr);
        QMessageBox* box = openBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), &main);
        // A window handle exists only once the native window has been created, and the transient
        // parent is read from it.
        ASSERT_NE(box->windowHandle(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), main.windowHandle()) << "kept in front of it";
        EXPECT_EQ(box->windowModality(), Qt::NonModal) << "the main window stays usable";
        // The box has to be gone before the next round, or openBox() could return the old one.
        box->close();
        QCoreApplication::processEvents();
    }
    // A request that names no window falls back to the registered main window. Once that is
    // cleared and the widget hidden, no owner is left.
    EXPECT_EQ(alertOwner(request("x")), &main);
    AlertPresenter::setMainWindow(nullptr);
    main.hide();
    EXPECT_EQ(alertOwner(request("x")), nullptr);
}

// A box is as tall as the lines of its text that show: the empty lines a
// text ends with (an order's confirmation ends in several) leave no more
// room above the buttons than a text of one line has, and a long text
// still shows whole.
TEST(MessageBoxAlertPresenter, TheButtonsFollowTheLastLineOfTheText) {
    QWidget window;
    window.resize(700, 500);
    window.show();
    MessageBoxAlertPresenter presenter;
    // Presents, measures and closes one box. Measuring comes before close(), while the layout is
    // on screen, and the event turn afterwards lets the box finish before the next one opens.
    const auto shown = [&](const QString& text) {
        AlertRequest alert = request(QString::fromUtf8("交易确认"), {"确定", "取消"});
        alert.informativeText = text;
        alert.window = &window;
        presenter.present(alert, nullptr);
        QMessageBox* box = openBox();
        const kivtest::MessageBoxFit fit = box ? kivtest::measureMessageBox(*box) : kivtest::MessageBoxFit{};
        if (box) box->close();
        QCoreApplication::processEvents();
        return fit;
    };
    const kivtest::MessageBoxFit oneLine = shown(QString::fromUtf8("委托已提交"));
    // The one-line box is the yardstick for the cases below, so its measurements must be sound
    // before anything is compared with them.
    ASSERT_GT(oneLine.lineSpacing, 0);
    ASSERT_GT(oneLine.band, 0) << "the line runs into the buttons";
    ASSERT_TRUE(oneLine.wholeTextShown);
    ASSERT_EQ(openBox(), nullptr);

    QString longText;
    // Sixteen short lines, one unbroken run of 160 characters and four line breaks at the end
    // cover height, wrapping and trailing empty lines in one text.
    for (int line = 1; line <= 16; ++line) longText += QString::fromUtf8("第%1行\r").arg(line);
    longText += QString(160, QChar(0x59D4)) + QString::fromUtf8("\r\r\r\r");
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"confirmation",
         QString::fromUtf8("请确认以下信息:\r\r操作类别:   融资买入\r股票代码:   600000 浦发银行\r委托数量:   100股\r"
                           "\r(如果股东代码有误，请选择正确的股东代码.)\r\r\r\r\r\r")},
        {"warning", QString::fromUtf8("买入数量大于最大可买,\r\n交易可能不会成功!\r\r\r\r")},
        {"one empty line", QString::fromUtf8("委托已提交\r\n")},
        {"long", longText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kivtest::MessageBoxFit fit = shown(c.text);
        // Half a line absorbs rounding yet still catches a single leftover empty line: with a
        // spacing of 18 px the limit is 9, while such a line would add about 18.
        EXPECT_LE(std::abs(fit.band - oneLine.band), oneLine.lineSpacing / 2)
            << fit.band << " px above the buttons, " << oneLine.band << " px under a text of one line";
        EXPECT_TRUE(fit.wholeTextShown);
        ASSERT_EQ(openBox(), nullptr);
    }
}

TEST(MessageBoxAlertPresenter, RunModalReturnsTheButtonPressed) {
    MessageBoxAlertPresenter presenter;
    // runModal() blocks, so the click is queued beforehand and runs inside the box's own event
    // loop. Without it nothing would press a button and the call would not return.
    QTimer::singleShot(0, [] {
        if (QMessageBox* box = openBox()) buttonLabelled(box, QString::fromUtf8("详情"))->click();
    });
    EXPECT_EQ(presenter.runModal(request("modal", {"确定", "取消", "详情"})), 1002);
}

}  // namespace
}  // namespace kiv::platform
