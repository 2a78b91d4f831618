// Sending an order: the request of each kind, the senders of the form's
// orders, and the answers of orders, the suitability check and the
// amounts owed.
#include <cstdint>
#include <limits>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/TradeOutcome.h"
#include "trade/screens/order_form/OrderFormOrders.h"
#include "trade/screens/order_form/OrderFormQueryChain.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "web/parse/ParseRecv.h"

namespace {

using C = OfControl;

// The quantity sent: hands count ten; never beyond what the field holds.
int sentQuantity(const QString& text, bool hands) {
    bool ok = false;
    const double typed = text.trimmed().toDouble(&ok);
    if (!ok || typed <= 0) return 0;
    const double shares = hands ? typed * 10 : typed;
    return shares >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                              : static_cast<int>(shares);
}

}  // namespace

OrderFormOrders::OrderFormOrders(OrderFormModel& model, OrderFormTradeLink* link, OrderFormQueryChain& chain)
    : m(model), m_link(link), m_chain(chain) {}

void OrderFormOrders::send(const OrderFormRequest& request) {
    if (m_link && m_chain.IsCurClient() && m_link->TCJYCall5xHJob(request)) return;
    // Nothing will answer: the busy state ends and the user hears it now.
    const int kind = request.param.toInt();
    if (kind == kRepayOwed || kind == kRatio) return;
    m.stopanimate();
    alert(NotSentText(TradeRequestKind::Order), 4);
}

QString OrderFormOrders::FeatureId() const {
    if (!m.IsCreditAccount()) {
        switch (m.ntag) {
            case 0:
            case 24: return QStringLiteral("Stock.Buy");
            case 27: return QStringLiteral("Stock.Kcb_phdjmr");
            case 28: return QStringLiteral("Stock.Kcb_phdjmc");
            default: return QStringLiteral("Stock.Sell");
        }
    }
    if (m.ntag == 0) return QStringLiteral("Credit.dbpmr");
    if (m.ntag == 1) return QStringLiteral("Credit.dbpmc");
    switch (m.tradeTypes) {
        case 2: return QStringLiteral("Credit.Rzbuy");
        case 3: return QStringLiteral("Credit.Rqsell");
        case 8: return QStringLiteral("Credit.Dbphz");
        case 20: return QStringLiteral("Credit.mqhk");
        case 21: return QStringLiteral("Credit.Mqhq");
        case 22: return QStringLiteral("Credit.hk");
        case 23: return QStringLiteral("Credit.Xqhq");
        default: return QStringLiteral("Stock.Buy");
    }
}

QString OrderFormOrders::FeatureField(const QString& featureid) const {
    return QStringLiteral("%1.%2").arg(IsPcKcbMode() ? QStringLiteral("PC") : QStringLiteral("MAC"), featureid);
}

OrderFormRequest OrderFormOrders::sendTradeWTData(int kind, const QString& code, const QString& price, int quantity,
                                                  int bsflag, bool zqflag, int wtfs, const QString& featureid) {
    OrderFormRequest r{kind == kRatio ? 140 : kind == kSuitability ? 198 : 202, QString::number(kind), {}};
    r.set(123, m.inputSave.gddm);
    r.set(125, QString::number(m.inputSave.accoutType));
    const auto client = m.client();
    const QString khh = client && client->khh() ? client->khh()->account() : QString();
    const auto customerFields = [&] {
        r.set(5250, khh);
        r.set(5260, QStringLiteral("0"));
        r.set(5251, QStringLiteral("1"));
        r.set(5265, QStringLiteral("XYJY"));
    };
    // The first shareholder record of the account with that category (and
    // code, when one is given).
    const auto seatOf = [&](int zhlb, const QString& gddm) -> std::optional<QString> {
        if (!client) return std::nullopt;
        for (const auto& record : client->gdinfo())
            if (record && record->zhlb() == zhlb && (gddm.isNull() || record->gddm() == gddm)) return record->xwdm();
        return std::nullopt;
    };
    switch (kind) {
        case kRatio: r.set(113, QStringLiteral("1")); break;
        case kSuitability:
            r.set(110, QStringLiteral("7"));
            r.set(362, QStringLiteral("PC.Credit.Dbphz"));
            r.set(130, QStringLiteral("74"));
            r.set(1223, QStringLiteral("-1"));
            r.set(1217, QStringLiteral("SDX.CHECK_RISK_PRODUCTCODE,"));
            r.set(166, QStringLiteral("0"));
            r.set(1207, QStringLiteral("P"));
            r.set(391, code);
            break;
        case kOrder: {
            r.set(1302, QStringLiteral("39"));
            r.set(130, QString::number(bsflag));
            r.set(140, code);
            r.set(145, price);
            r.set(133, zqflag ? QStringLiteral("2") : QStringLiteral("0"));
            r.set(144, QString::number(quantity));
            r.set(166, QString::number(wtfs));
            if (m.tradeTypes == 1 && !m.isEdition("MERF")) {
                const QString saved = m.saveDate.xwdm();
                if (!saved.isEmpty()) {
                    r.set(173, saved);
                } else if (const auto seat = seatOf(m.inputSave.accoutType, m.inputSave.gddm)) {
                    r.set(173, *seat);
                }
            }
            QString channel = QStringLiteral("0");
            if (m.IsCreditAccount()) {
                if (m.tradeTypes == 0) channel = QStringLiteral("6");
                else if (m.tradeTypes == 2) channel = QStringLiteral("N");
                else if (m.tradeTypes == 20 || m.tradeTypes == 24) channel = QStringLiteral("7");
            }
            r.set(110, channel);
            break;
        }
        case kTransfer:
            r.set(1302, QStringLiteral("39"));
            r.set(110, QStringLiteral("7"));
            r.set(130, QStringLiteral("74"));
            r.set(140, code);
            r.set(145, QStringLiteral("0.00"));
            r.set(133, QStringLiteral("0"));
            r.set(144, QString::number(quantity));
            r.set(166, m.m_nHZFX != 0 ? QStringLiteral("1") : QStringLiteral("0"));
            if (m.isEdition("MERF")) {
                if (const auto seat = seatOf(m.saveDate.DBPHZ_zhlb().toInt(), QString())) r.set(173, *seat);
            } else {
                customerFields();
                r.set(245, m.saveDate.DBPHZ_zhlb());
                r.set(362, QStringLiteral("MAC.Credit.Dbphz"));
            }
            r.set(242, m.saveDate.DBPHZ_xw());
            r.set(244, m.saveDate.DBPHZ_ptgddm());
            r.set(298, m.saveDate.DBPHZ_dfkhh());
            r.set(158, m.saveDate.DBPHZ_dfmm(), true);
            break;
        case kRepay:
            r.set(1302, QStringLiteral("39"));
            r.set(110, QStringLiteral("7"));
            r.set(130, QStringLiteral("75"));
            r.set(133, QStringLiteral("0"));
            r.set(144, price);
            r.set(166, QStringLiteral("0"));
            customerFields();
            break;
        default: return {};
    }
    if ((kind == kOrder || kind == kTransfer || kind == kRepay) && !featureid.isEmpty())
        r.set(362, FeatureField(featureid));
    send(r);
    return r;
}

OrderFormRequest OrderFormOrders::sendTradeWTData2(int kind, const QString& code, const QString& price, int quantity,
                                                   int bsflag, bool zqflag, int wtfs, const QString& featureid) {
    OrderFormRequest r{1384, QString::number(kind), {}};
    r.set(130, QString::number(bsflag));
    r.set(140, code);
    r.set(145, price);
    r.set(123, m.inputSave.gddm);
    r.set(125, QString::number(m.inputSave.accoutType));
    r.set(133, zqflag ? QStringLiteral("2") : QStringLiteral("0"));
    r.set(144, QString::number(quantity));
    r.set(166, QString::number(wtfs));
    r.set(1307, QStringLiteral("SKIPTOMODEL"));
    r.set(362, FeatureField(featureid));
    send(r);
    return r;
}

void OrderFormOrders::doBuySell2() {
    const int d = m.GetBsFlag();
    const int c = m.m_bsjwtflag ? modeCodeAtIndex() : 0;
    if (m.m_gdmx) {
        m.inputSave.gddm = m.m_gdmx->gddm();
        m.inputSave.accoutType = static_cast<std::int16_t>(m.m_gdmx->zhlb());
    }
    const QString featureid = FeatureId();
    QString price = m.text(m.tradeTypes == 24 ? C::SgjgField : C::PriceField);
    if (m.m_bzyck || m.m_bzyrk || m.m_bsjwtflag) price = QStringLiteral("1.000");
    const int quantity = sentQuantity(m.text(C::QtyField), m.m_ngzdw == 1);
    const bool bond = m.m_bolzq || m.m_bolhg;
    const QString code = m.text(C::CodeField);
    if (m.IsCreditAccount()) {
        if (m.tradeTypes == 8) {
            sendTradeWTData(kTransfer, code, price, quantity, m.m_strMRMCFlag, bond, c, featureid);
            return;
        }
        m.getMRMCFlag();
        sendTradeWTData(kOrder, code, price, quantity, m.tradeTypes == 24 ? 0 : m.m_strMRMCFlag, bond, c, featureid);
        return;
    }
    sendTradeWTData(kOrder, code, price, quantity, m.tradeTypes == 24 ? 0 : d, bond, c, featureid);
}

void OrderFormOrders::doBuySell_Kcb() {
    int d = m.GetBsFlag();
    const int c = modeCodeAtIndex();
    if (c == 10 && m.bkcbflag) d = m.ntag == 0 ? 0 : m.ntag == 28 ? 103 : m.ntag == 27 ? 102 : 1;
    m.inputSave.gddm = m.m_gdmx ? m.m_gdmx->gddm() : QString();
    m.inputSave.accoutType = static_cast<std::int16_t>(m.m_gdmx ? m.m_gdmx->zhlb() : 0);
    sendTradeWTData2(kStarOrder, m.text(C::CodeField), m.text(C::PriceField),
                     sentQuantity(m.text(C::QtyField), m.m_ngzdw == 1), d, m.m_bolzq || m.m_bolhg, c, FeatureId());
}

void OrderFormOrders::xjhkdoBuySell2() {
    sendTradeWTData(kRepay, QString(), m.text(C::RepayField), 0, 0, false, 0, QStringLiteral("Credit.hk"));
}

void OrderFormOrders::getXJHKData() {
    OrderFormRequest r{110, QString::number(kRepayOwed), {}};
    r.set(166, QStringLiteral("0"));
    r.set(130, QStringLiteral("75"));
    r.set(125, QStringLiteral("0"));
    r.set(110, QStringLiteral("7"));
    send(r);
}

QString OrderFormOrders::refusalText(const QString& reason) const {
    // A refusal is never worded as a success: the one edition with its own
    // failure text keeps it.
    return (m.isEdition("TIRB") ? QStringLiteral("您的申请处理失败,原因是:\r%1")
                                : QStringLiteral("委托失败,证券系统返回的原因:\r%1"))
        .arg(reason);
}

bool OrderFormOrders::OnTradeAnswer(const QVariantMap& answer, const QString& param) {
    bool ok = false;
    const int kind = param.toInt(&ok);
    if (!ok) return false;
    switch (kind) {
        case kOrder:
        case kTransfer:
        case kRepay:
        case kStarOrder:
        case kSuitability:
        case kRepayOwed: break;
        default: return false;
    }
    ParseRecv p(m.custom(), nullptr);
    p.parseit(answer);
    if (p.IsTimeOut()) return true;
    if (kind == kSuitability) {
        OnSdxRecv(p);
    } else if (kind == kRepayOwed) {
        OnRecvXyXjHkCx(p);
    } else {
        OnTradeRecv(p, answer, kind);
    }
    return true;
}

void OrderFormOrders::OnTradeRecv(const ParseRecv& p, const QVariantMap& answer, int kind) {
    m.stopanimate();
    switch (TradeOutcomeOf(answer)) {
        case TradeOutcome::NotSent: return alert(NotSentText(TradeRequestKind::Order), 4);
        case TradeOutcome::Unknown:
            alert(UnknownOutcomeText(TradeRequestKind::Order, answer.value(QString::fromLatin1(kErrInfo)).toString()),
                  4);
            // The firm may hold it: the lists beside the form and the largest
            // quantity are asked again.
            kiv::platform::NotificationCenter::defaultCenter().postNotification(
                QString::fromLatin1(kiv::notifications::MSG_WT_SEND));
            if (!m.text(C::CodeField).isEmpty()) m_chain.OnGpMaxBuySell();
            return;
        case TradeOutcome::Answered: break;
    }
    if (!p.bsucflag) {
        if (p.btipflag) alert(refusalText(p.psErrorData), 4);
        return;
    }
    QString message = p.getFieldData(0, 149);
    if (message == QLatin1String("(null)")) message.clear();
    const QString contract = p.getFieldData(0, 146);
    if (kind == kRepay) {
        acceptedAlert(message.isEmpty() ? QStringLiteral("委托已提交,合同号是%1").arg(contract) : message, 4);
        m_chain.OnGetWcdbbl();
        return;
    }
    if (message.isEmpty())
        message = (m.isEdition("TIRB") ? QStringLiteral("您的申请已提交,合同号是%1")
                                       : QStringLiteral("委托已提交,合同号是%1"))
                      .arg(contract);
    const QString previous = std::exchange(m.m_strzqdm, QString());
    acceptedAlert(message, 4);
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::MSG_WT_SEND));
    if (m_watchList) m_watchList->AddZXG(previous, m.m_setcode, m.text(C::NameLabel), QStringLiteral("zxg"));
    m.cleanscreen();
}

void OrderFormOrders::OnRecvXyXjHkCx(const ParseRecv& p) {
    if (!p.bsucflag) return;
    m.setText(C::KyjeField, p.getFieldData(0, 301));
    m.setText(C::XhkeField, p.getFieldData(0, 201));
}
