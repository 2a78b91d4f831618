// DbpTradeDelegate: the receiver of what the collateral-transfer entry
// screen found: the ordinary account's shareholder records ("gddm",
// "zjzh", "zhlb", "xw"; at least one), the account and its password as
// the user typed them. The trade main controller that hosts the screen
// receives them and hands them to its order form.
//
// Thread-safety: main thread.
#pragma once

#include <QString>
#include <QVariantList>

class DbpTradeDelegate {
public:
    virtual ~DbpTradeDelegate() = default;
    virtual void tradeDBPHZunlockscreen(const QVariantList& records, const QString& ptzh, const QString& ptmm) = 0;
};
