#include "trade/screens/order_screens/ComboMessage.h"

#include "ui/platform/NumberText.h"

ComboMessage ReadComboMessage(const QVariantMap& msg) {
    ComboMessage read;
    const QString type = msg.value(QStringLiteral("MSGTYPE")).toString();
    if (type == QLatin1String("GGVIEW")) {
        read.kind = ComboMessage::Kind::Security;
        read.security = msg.value(QStringLiteral("PARAM0")).toMap();
    } else if (type == QLatin1String("GGMMP_PRICE")) {
        // Funds and bonds trade below one yuan: any price above zero counts.
        const QString price = msg.value(QStringLiteral("WTJG")).toString();
        if (!price.isEmpty() && static_cast<float>(TextDoubleValue(price)) > 0) {
            read.kind = ComboMessage::Kind::Price;
            read.price = price;
        }
    }
    return read;
}
