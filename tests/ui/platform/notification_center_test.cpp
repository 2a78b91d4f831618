/*
 * Checks how NotificationCenter registers observers and delivers posts to them. An observer is a
 * QObject paired with a handler, and its registration ends when it is removed or when the object
 * is destroyed. Most tests register through the fixture's observe helper, post by name and compare
 * the log the handlers filled. A post on the main thread runs the handlers before it returns,
 * while one from another thread waits for the main thread's event loop.
 */
#include "ui/platform/NotificationCenter.h"

#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include "ui/platform/NotificationNames.h"
#include "ui/platform/Timer.h"

namespace kiv::platform {
namespace {

using namespace kiv::notifications;

class NotificationCenterTest : public ::testing::Test {
protected:
    // The handler logs the posted name, not the registered one, so an observer of all names shows
    // what reached it. The tag is captured by copy because the handler outlives this call.
    void observe(QObject* observer, const QString& name, const std::string& tag) {
        m_center.addObserver(observer, name,
                             [this, tag](const Notification& n) { m_log.push_back(tag + ":" + n.name.toStdString()); });
    }
    NotificationCenter m_center;
    std::vector<std::string> m_log;
};

TEST_F(NotificationCenterTest, DeliversAtOnceInTheOrderObserversWereAdded) {
    QObject a, b, c;
    // b goes first so that the order of adding differs from the order of declaration.
    observe(&b, MSG_HQ_PAGEUP, "b");
    observe(&a, MSG_HQ_PAGEUP, "a");
    observe(&c, MSG_HQ_PAGEDOWN, "c");
    // An empty name registers for every notification.
    observe(&c, QString(), "any");
    m_center.postNotification(MSG_HQ_PAGEUP);
    EXPECT_EQ(m_log, (std::vector<std::string>{"b:MSG_HQ_PAGEUP", "a:MSG_HQ_PAGEUP", "any:MSG_HQ_PAGEUP"}));
}

TEST_F(NotificationCenterTest, CarriesTheObjectAndTheUserInformation) {
    QObject observer;
    Notification seen;
    m_center.addObserver(&observer, MSG_GGHQ_TITLE, [&](const Notification& n) { seen = n; });
    m_center.postNotification(MSG_GGHQ_TITLE, QString::fromUtf8("退出所有账户"),
                              QVariantMap{{"ZQCODE", "600000"}, {"ZQNAME", QString::fromUtf8("浦发银行")}});
    EXPECT_EQ(seen.name, MSG_GGHQ_TITLE);
    EXPECT_EQ(seen.object.toString(), QString::fromUtf8("退出所有账户"));
    EXPECT_EQ(seen.userInfo["ZQNAME"].toString(), QString::fromUtf8("浦发银行"));
}

TEST_F(NotificationCenterTest, AnObserverEndsWithItsObject) {
    auto* screen = new QObject;
    QObject other;
    observe(screen, MSG_LOGIN_OK, "screen");
    observe(&other, MSG_LOGIN_OK, "other");
    // No removeObserver call comes before this: destroying the object alone must drop the
    // registration, and the count shows it gone before the next post.
    delete screen;
    EXPECT_EQ(m_center.observationCount(), 1);
    m_center.postNotification(MSG_LOGIN_OK);
    EXPECT_EQ(m_log, (std::vector<std::string>{"other:MSG_LOGIN_OK"}));
}

TEST_F(NotificationCenterTest, RemovalByNameAndInFull) {
    QObject observer;
    observe(&observer, MSG_UNLOCK_OK, "ok");
    observe(&observer, MSG_UNLOCK_QUIT, "quit");
    // With a name, only that registration ends; without one, as further down, all of the
    // observer's registrations end.
    m_center.removeObserver(&observer, MSG_UNLOCK_OK);
    m_center.postNotification(MSG_UNLOCK_OK);
    m_center.postNotification(MSG_UNLOCK_QUIT);
    m_center.removeObserver(&observer);
    m_center.postNotification(MSG_UNLOCK_QUIT);
    EXPECT_EQ(m_log, (std::vector<std::string>{"quit:MSG_UNLOCK_QUIT"}));
    EXPECT_EQ(m_center.observationCount(), 0);
}

// A handler that destroys a later observer, or adds a new one, during a
// delivery: the destroyed one is skipped, the new one waits for the next.
TEST_F(NotificationCenterTest, ChangesDuringADeliveryTakeEffectSafely) {
    QObject first, added;
    auto* doomed = new QObject;
    m_center.addObserver(&first, MSG_JY_LOCKED, [&](const Notification&) {
        m_log.push_back("first");
        // The handler would delete the same object again on a second run, so this test posts only
        // once.
        delete doomed;
        observe(&added, MSG_JY_LOCKED, "added");
    });
    observe(doomed, MSG_JY_LOCKED, "doomed");
    m_center.postNotification(MSG_JY_LOCKED);
    EXPECT_EQ(m_log, (std::vector<std::string>{"first"}));
}

TEST_F(NotificationCenterTest, AHandlerMayRemoveItself) {
    QObject observer;
    int calls = 0;
    m_center.addObserver(&observer, MSG_POPUP_INFO, [&](const Notification&) {
        ++calls;
        // Removes the registration whose handler is still running; the second post must then find
        // nobody.
        m_center.removeObserver(&observer);
    });
    m_center.postNotification(MSG_POPUP_INFO);
    m_center.postNotification(MSG_POPUP_INFO);
    EXPECT_EQ(calls, 1);
}

TEST_F(NotificationCenterTest, APostFromAWorkerIsDeliveredOnTheMainThread) {
    QObject observer;
    bool onMain = false;
    m_center.addObserver(&observer, MSG_ZXG_SYNC_RESULT, [&](const Notification& n) {
        onMain = isMainThread();
        m_log.push_back(n.userInfo["result"].toString().toStdString());
    });
    std::thread worker([&] { m_center.postNotification(MSG_ZXG_SYNC_RESULT, {}, QVariantMap{{"result", "done"}}); });
    // The join proves the post has returned, so the empty log means the delivery is queued, not
    // merely late.
    worker.join();
    EXPECT_TRUE(m_log.empty());
    // Runs the queued delivery on this thread.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_log, (std::vector<std::string>{"done"}));
    EXPECT_TRUE(onMain);
}

TEST(NotificationCenter, TheDefaultCentreIsOne) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

}  // namespace
}  // namespace kiv::platform
