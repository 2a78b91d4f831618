/*
 * Broadcasts the trading lock through the default notification center; the base LockTrade does
 * nothing more than this.
 */
#include "app/KivTradeInterfaces.h"

#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

void KivTradeCoreProtocol::PostLocked() {
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::MSG_JY_LOCKED));
}
