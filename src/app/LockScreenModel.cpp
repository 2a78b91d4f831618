/*
 * Decides what a typed password or an alert's answer means, and returns the alert to show instead
 * of showing it. checkPassword counts misses in m_nerrornum and unlocks the core on a match. The
 * tag put on an alert comes back through handleResult, where it tells an input error from
 * quitting.
 */
#include "app/LockScreenModel.h"

#include "trade/core/KivJyCoreV2.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

using kiv::platform::AlertRequest;

const QString LockScreenModel::kTipText = QStringLiteral("交易界面已锁定，请输入交易密码解锁。");
const QString LockScreenModel::kAlertTitle = QStringLiteral("提示");
const QString LockScreenModel::kEmptyText = QStringLiteral("请输入交易密码解锁!");
const QString LockScreenModel::kTriesLeftText = QStringLiteral("交易密码输入错误,请重新输入(您还有%1次尝试机会)!");
const QString LockScreenModel::kTooManyText = QStringLiteral("您输入交易密码的错误次数超过5次,请重新登录!");
const QString LockScreenModel::kQuitQuestion = QStringLiteral("你确定要退出交易系统吗？");

namespace {

QString LockShown(const QString& text) { return KivUtil::F(text).value_or(text); }

void post(const char* name) {
    kiv::platform::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name));
}

}  // namespace

AlertRequest LockScreenModel::alert(const QString& text, int tag) {
    AlertRequest request;
    request.messageText = LockShown(kAlertTitle);
    request.informativeText = LockShown(text);
    request.buttons = {LockShown(QStringLiteral("确定"))};
    request.tag = tag;
    return request;
}

AlertRequest LockScreenModel::quitQuestion() {
    AlertRequest request = alert(kQuitQuestion, kQuitTag);
    // The confirming button must stay first: the view reports the first button as 1 and this
    // second one as 0, which handleResult ignores.
    request.buttons << LockShown(QStringLiteral("取消"));
    return request;
}

LockScreenModel::Check LockScreenModel::checkPassword(const QString& text) {
    // An empty entry is not counted as a miss.
    if (text.isEmpty()) return {Outcome::Empty, alert(kEmptyText, kErrorTag), false};
    // The text may match any client that has saved input, not only the one of the lock's own host
    // type.
    for (const auto& client : m_core.GetAllClientInfo()) {
        if (!client || !client->inputsave()) continue;
        if (!KivJyCoreV2::SameSecret(client->inputsave()->password(), text)) continue;
        m_nerrornum = 0;
        // The core's idle check may lock again only once its lock is gone.
        m_core.UnLock(text, client.get());
        post(kiv::notifications::MSG_UNLOCK_OK);
        return {Outcome::Unlocked, {}, true};
    }
    const std::int32_t before = m_nerrornum++;
    // If kMaxWrongEntries were 5, the first miss would have before = 0 and report 4 tries left,
    // the fourth would report 1, and the fifth would fall through to TooMany. A message with 0
    // tries never appears.
    if (before < kMaxWrongEntries - 1)
        return {Outcome::Wrong, alert(kTriesLeftText.arg(kMaxWrongEntries - 1 - before), kErrorTag), true};
    // The count starts afresh, and the alert's quit tag makes its only button post
    // MSG_UNLOCK_QUIT.
    m_nerrornum = 0;
    // A typed secret is never left behind in the field.
    return {Outcome::TooMany, alert(kTooManyText, kQuitTag), true};
}

bool LockScreenModel::handleResult(int result, int tag) {
    if (result != 1) return false;
    if (tag == kQuitTag) {
        m_nerrornum = 0;
        post(kiv::notifications::MSG_UNLOCK_QUIT);
        return false;
    }
    return true;
}

// The count of misses is untouched, so cancelling gives no new tries.
void LockScreenModel::cancel() { post(kiv::notifications::MSG_UNLOCK_CANCEL); }
