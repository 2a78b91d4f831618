// The order-entry model's Hong Kong connect account type, new-issue codes
// and risk prompt text.
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_entry/KivAStockManager.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"

namespace {

constexpr quint32 kScInfoFunc = 178;
constexpr quint32 kNewIssueFunc = 1156;

QString Cleaned(const QString& text) {
    // Removes only the pair of carriage return and line feed; a lone line feed stays in the text.
    QString cleaned = text;
    cleaned.remove(QStringLiteral("\r\n"));
    return cleaned;
}

}  // namespace

void KivAStockManager::sendAgreementGGTSCXX() {
    OrderEntryRequest request;
    request.function = kScInfoFunc;
    request.add(140, m_code);
    send(request, &KivAStockManager::OnGetGGTSCXX);
}

void KivAStockManager::OnGetGGTSCXX(const QVariantMap& answer, const QVariant& option) {
    if (!current(option)) return;
    OrderEntryAnswer reply(answer);
    if (!reply.ok()) return;
    QStringList connects;
    // A row without field 125 still adds an empty entry, so it counts in the number offered below.
    for (int i = 0; reply.row(i); ++i) connects.append(reply.field(125, QString()));
    // Rebuilt from the account on each good answer. Being a map, it holds one entry per type, so
    // its size counts distinct types rather than records.
    zhlbDict_.clear();
    if (clientinfo_)
        for (const auto& record : clientinfo_->othergdinfo())
            zhlbDict_.insert(QString::number(record->zhlb()), record->gddm());
    // Stored pass information replaces whatever the server offered with a single type, and is
    // cleared so that it applies once only.
    if (!ccPassStockInfoDict_.isEmpty()) {
        connects = {ccPassStockInfoDict_.value(QStringLiteral("125")).toString()};
        ccPassStockInfoDict_.clear();
    }
    if (zhlbDict_.isEmpty()) return;
    const qsizetype held = zhlbDict_.size();
    const qsizetype offered = connects.size();
    // The side with a single type decides. Held {5, 6} and offered {6} gives 6; held {5} and
    // offered {5, 6} gives 5; one against one must be equal. Anything else, such as two against
    // two, leaves the type alone and does not restart the lookup.
    if (held >= 2 && offered == 1) {
        nHSGGTSCLB_ = connects.front().toInt();
    } else if (held == 1 && offered == 2) {
        nHSGGTSCLB_ = zhlbDict_.firstKey().toInt();
    } else if (held == 1 && offered == 1 && connects.front() == zhlbDict_.firstKey()) {
        nHSGGTSCLB_ = connects.front().toInt();
    } else {
        return;
    }
    // Runs after nHSGGTSCLB_ is set, so the lookup starts with the chosen type in place.
    startData();
}

void KivAStockManager::sendAgreementSGXG() {
    OrderEntryRequest request;
    request.function = kNewIssueFunc;
    // Not tied to the code: the request names no security, so its answer stays valid after the
    // user moves to another one.
    send(request, &KivAStockManager::OnGetSGXGCX, false);
}

void KivAStockManager::OnGetSGXGCX(const QVariantMap& answer, const QVariant& option) {
    static_cast<void>(option);
    OrderEntryAnswer reply(answer);
    if (!reply.ok()) return;
    // Cleared only after a good answer, so a failed or refused request keeps the codes already
    // known.
    setIPOCode_.clear();
    for (int i = 0; reply.row(i); ++i) setIPOCode_.insert(reply.field(140, QString("")));
}

void KivAStockManager::fengXianTS() {
    const QString flag = m_dictRiskAlertInfo_.value(QStringLiteral("KIV_ID_XT_CHECKRISKFLAG")).toString();
    // Leaves the previous FXAlertInfo_ in place, whereas a number outside 0 to 4 replaces it with
    // an empty text.
    if (flag.isEmpty()) return;
    const QString retinfo = m_dictRiskAlertInfo_.value(QStringLiteral("KIV_ID_RETINFO")).toString();
    const QString first = m_dictRiskAlertInfo_.value(QStringLiteral("KIV_ID_TSXX1")).toString();
    const QString second = m_dictRiskAlertInfo_.value(QStringLiteral("KIV_ID_TSXX2")).toString();
    QString text;
    // A flag that is not a number converts to 0 and is treated as case 0.
    switch (flag.toInt()) {
        case 0: text = second.isEmpty() ? second : Cleaned(second); break;
        case 1:
        case 3: text = Cleaned(retinfo); break;
        case 2:
            // With this setting at 1 the method returns before the assignment at the end, so the
            // earlier prompt text stays.
            if (cSetting_ && cSetting_->nTSFXXYQS() == 1) return;
            text = !first.isEmpty() ? first : Cleaned(retinfo);
            break;
        case 4:
            text = second;
            // The blank line is added when either part has text: an empty second text with retinfo
            // "R" gives two line feeds and then "R". With both empty the prompt stays empty.
            if (!second.isEmpty() || !retinfo.isEmpty()) text += QStringLiteral("\n\n%1").arg(Cleaned(retinfo));
            break;
        default: break;
    }
    FXAlertInfo_ = text;
}
