// What a composite order screen does with a message of one of its panels:
//
// - "GGVIEW" (the order panel's security changed): the security in
//   "PARAM0" goes to the order book and the intraday chart;
// - "GGMMP_PRICE" (a price level clicked in the order book): the price
//   text "WTJG", unchanged, goes into the order when it reads as a price
//   above zero; an empty text or a zero price changes nothing;
// - any other message is ignored.
//
// Thread-safety: reentrant.
#pragma once

#include <QString>
#include <QVariantMap>

struct ComboMessage {
    enum class Kind { Ignored, Security, Price };
    Kind kind = Kind::Ignored;
    QVariantMap security;
    QString price;
};

ComboMessage ReadComboMessage(const QVariantMap& msg);
