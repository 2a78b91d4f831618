// The order-entry model's maximum quantity, available funds and price
// steps: the chain by account, class and direction over 1124, 1452, 110
// and 1114.
#include <cmath>

#include "trade/screens/order_entry/KivAStockManager.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"
#include "trade/screens/order_entry/OrderEntryDoors.h"
#include "trade/screens/order_entry/OrderEntryText.h"

using orderentry::F;

namespace {

constexpr quint32 kMaxQuantityFunc = 1124;
constexpr quint32 kHkMaxQuantityFunc = 1452;
constexpr quint32 kFundsQuantityFunc = 110;
constexpr quint32 kHoldingsFunc = 1114;

}  // namespace

// Works in thousandths, so the bands can be compared as integers. "0.26" becomes 260, falls below
// 500 and gives "0.005"; 388 becomes 388000 and gives "0.200". Empty or non-numeric text counts as
// 0 and gives the smallest step.
QString KivAStockManager::getminMRChangePrice(const QString& price) {
    const auto n = static_cast<long long>(price.toDouble() * 1000);
    struct Bucket {
        long long below;
        int step;
    };
    // The first bound above the price wins, so the rows must stay in ascending order. Bounds are
    // exclusive: 251 keeps a price of exactly 0.250 in the first band.
    static constexpr Bucket kSteps[] = {{251, 1},      {500, 5},      {10000, 10},    {20000, 20},     {100000, 50},
                                        {200000, 100}, {500000, 200}, {1000000, 500}, {2000000, 1000}, {5000000, 2000}};
    // Used from 5000 upwards, where no row matches.
    int step = 5000;
    for (const Bucket& bucket : kSteps) {
        if (n < bucket.below) {
            step = bucket.step;
            break;
        }
    }
    return QString::asprintf("%.3f", step / 1000.0);
}

// Brings a bond quantity from the unit of the answer to the unit shown. Settings 1 and 0 divide by
// ten and drop the rest, so 1005 shows as 100; a first setting other than 1 with a second of 1
// multiplies, so 25 shows as 250. Other combinations, non-bonds and missing settings keep the
// number.
QString KivAStockManager::getZDSLbyCfg(const QString& quantity) const {
    QString result = quantity;
    if (ngzbz_ >= 0 && cSetting_) {
        const bool shanghai = nSCLB_ != 0;
        const std::int64_t first = shanghai ? cSetting_->JYWTSLCVTSHBDDW() : cSetting_->JYWTSLCVTSZBDDW();
        const std::int64_t second = shanghai ? cSetting_->YWTSLCVTSHKMDW() : cSetting_->JYWTSLCVTSZKMDW();
        if (first == 1 && second == 0) result = QString::number(quantity.toLongLong() / 10);
        else if (first != 1 && second == 1) result = QString::number(quantity.toLongLong() * 10);
    }
    return QStringLiteral("%1 %2").arg(result, GPUnit_);
}

// ---- The chain ----------------------------------------------------------------------

void KivAStockManager::dealJYView(const QString& code) {
    // The requests below are built from m_code, not from this argument.
    static_cast<void>(code);
    fillSFFS();
    const bool sell = vtype_ == 2;
    // With the setting off, a sale of any class first asks for the maximum quantity;
    // OnReceiveGetData then goes through its last part to the funds query.
    if (cSetting_ && !cSetting_->isGetKMSLFrom1124_JYMCView() && sell) {
        getMRMCFlag();
        sendAgreementData(m_code, m_strMRMCFlag_);
        return;
    }
    bool holdings = false;
    switch (stype_h_) {
        case 1:
            if (m_hostType == 1) {
                if (!sell) {
                    getMRMCFlag();
                    sendAgreementData(m_code, m_strMRMCFlag_);
                } else if (m_sttype == 6) {
                    // The credit type has to be switched before getMRMCFlag, which reads it.
                    // m_sttype 6 leads to type 4 and the holdings, 5 to type 3 and the maximum
                    // quantity request.
                    if (b_switchXYstate_) xyMRType_ = 4;
                    getMRMCFlag();
                    holdings = true;
                } else {
                    if (m_sttype == 5 && b_switchXYstate_) xyMRType_ = 3;
                    getMRMCFlag();
                    sendAgreementData(m_code, m_strMRMCFlag_);
                }
            } else {
                getMRMCFlag();
                // A sale on a plain account needs no maximum quantity request; hosts 0 and 99 go
                // on to the holdings, other hosts send nothing.
                if (!sell) sendAgreementData(m_code, m_strMRMCFlag_);
                else if (m_hostType == 0 || m_hostType == 99) holdings = true;
            }
            break;
        case 31:
        // Flag "0" is sent for both directions; BondFundsRequest works out the real one for the
        // query that follows.
        case 32: sendAgreementData(m_code, QStringLiteral("0")); break;
        default: break;
    }
    if (!holdings) return;
    // 0, which is also the default, reads the quantity from the holdings list; other numbers use
    // the funds function.
    const QString mode = m_services ? m_services->TradeBaseValue(QStringLiteral("PTJYSELLKMQUNRY"), QStringLiteral("0"))
                                    : QStringLiteral("0");
    if (mode.toInt() == 0) sendAgreementKM();
    else sendAgreementGetKMSLFrom110();
}

// Empty means that the callers leave field 125 out. "40" and "41" are the types that
// getZHTypeString labels 沪港 and 深港.
QString KivAStockManager::hkAccountField() const {
    if (m_sttype == 14) return QString::number(nHSGGTSCLB_);
    if (m_sttype == 13) return QStringLiteral("41");
    if (m_sttype == 7) return QStringLiteral("40");
    return QString();
}

// Three common fields first, then those of the class. An unknown class gives no request, and
// sendAgreementData then sends nothing.
std::optional<OrderEntryRequest> KivAStockManager::MaxQuantityRequest(const QString& flag) const {
    OrderEntryRequest request;
    request.add(123, m_strGDDM_);
    request.add(140, m_code);
    request.add(130, flag);
    switch (stype_h_) {
        case 1:
            request.function = kMaxQuantityFunc;
            request.add(125, QString::number(nZHLB_));
            request.add(110, QStringLiteral("7"));
            request.add(166, QStringLiteral("0"));
            if (nIsNeedRiskAlert_ != 0) request.add(1223, QStringLiteral("1"));
            return request;
        case 2:
            request.function = kHkMaxQuantityFunc;
            if (const QString type = hkAccountField(); !type.isEmpty()) request.add(125, type);
            request.add(110, QStringLiteral("7"));
            request.add(166, QString::number(m_nsjfsdm_));
            request.add(113, QStringLiteral("1"));
            request.add(1217, QStringLiteral("12356"));
            request.add(234, QStringLiteral("0"));
            // No price is known yet: it comes back in field 145 of the answer and becomes
            // presentPrice_. ChangePriceRequest sends it from then on.
            request.add(145, QString());
            return request;
        case 31:
        case 32:
            request.function = kMaxQuantityFunc;
            request.add(125, QString::number(nZHLB_));
            request.add(110, QStringLiteral("7"));
            // Bonds ignore the chosen order mode; the value depends on direction alone, as in
            // BondFundsRequest.
            request.add(166, vtype_ == 1 ? QStringLiteral("0") : QStringLiteral("-1"));
            request.add(1223, QStringLiteral("1"));
            return request;
        default: return std::nullopt;
    }
}

void KivAStockManager::sendAgreementData(const QString& code, const QString& flag) {
    static_cast<void>(code);
    if (const auto request = MaxQuantityRequest(flag)) send(*request, &KivAStockManager::OnReceiveGetData);
}

OrderEntryRequest KivAStockManager::ChangePriceRequest(const QString& flag) const {
    OrderEntryRequest request;
    request.function = kHkMaxQuantityFunc;
    request.add(123, m_strGDDM_);
    request.add(140, m_code);
    request.add(130, flag);
    if (const QString type = hkAccountField(); !type.isEmpty()) request.add(125, type);
    request.add(110, QStringLiteral("7"));
    request.add(166, QString::number(m_nsjfsdm_));
    request.add(113, QStringLiteral("1"));
    request.add(1217, QStringLiteral("123456"));
    request.add(234, QStringLiteral("0"));
    request.add(145, presentPrice_);
    return request;
}

void KivAStockManager::sendAgreementDataChangePrice(const QString& code, const QString& flag) {
    static_cast<void>(code);
    send(ChangePriceRequest(flag), &KivAStockManager::OnReceiveGetDataChangePrice);
}

// The flag must be refreshed first, because MaxQuantityRequest sends the one it is handed.
void KivAStockManager::sendAgreementGGT() {
    getMRMCFlag();
    sendAgreementData(m_code, m_strMRMCFlag_);
}

void KivAStockManager::sendAgreementChangePriceGGT() {
    // A sale sends nothing on a price change. "0" is the flag getMRMCFlag gives a class 2 buy.
    if (vtype_ == 1) sendAgreementDataChangePrice(m_code, QStringLiteral("0"));
}

void KivAStockManager::storeRiskTexts(OrderEntryAnswer& reply) {
    // The whole dictionary is replaced, so no text of an earlier security remains; missing fields
    // become empty.
    m_dictRiskAlertInfo_ = {{"KIV_ID_RETINFO", reply.field(149, QString(""))},
                            {"KIV_ID_XT_CHECKRISKFLAG", reply.field(1223, QString(""))},
                            {"KIV_ID_TSXX1", reply.field(251, QString(""))},
                            {"KIV_ID_TSXX2", reply.field(252, QString(""))}};
}

// Two routes: buys, and sales with the 1124 setting on, take the first part; sales with it off
// take the last. Class 2 is complete after this answer and signals the screen, while the other
// classes usually go on to the funds query, whose handler signals.
void KivAStockManager::OnReceiveGetData(const QVariantMap& answer, const QVariant& option) {
    if (!current(option)) return;
    OrderEntryAnswer reply(answer);
    if (!reply.ok()) return;
    const bool buy = vtype_ == 1;
    const auto money = [this](const QString& amount) { return QStringLiteral("%1 %2").arg(amount, MoneyUnitStr_); };
    const auto quantity = [this](const QString& amount) { return QStringLiteral("%1 %2").arg(amount, GPUnit_); };
    const bool fromMaxQuantity = cSetting_ && cSetting_->isGetKMSLFrom1124_JYMCView();
    if (fromMaxQuantity || buy) {
        if (stype_h_ == 2) {
            m_labelHL_ = reply.field(278, QString());
            m_labelZQName_ = reply.field(141, QString());
            presentPrice_ = reply.field(145, QString());
            // Needs presentPrice_ from the line above, since the step depends on the price band.
            m_minMRChangePrice_ = m_minMQChangePrice_ = getminMRChangePrice(presentPrice_);
            if (const auto lot = reply.field(187)) m_strMSGS_ = *lot;
            if (buy && reply.field(301)) labelPurchasingPower_ = money(*reply.field(301));
            labelMaxNum_ = quantity(reply.field(201, QStringLiteral("0")));
            emit Manager_ShuaXin();
            emit Manager_GotData();
            return;
        }
        // Clears the typed quantity. Until a new one is entered, orderFieldsSound refuses the
        // order.
        m_textFieldNum_ = QString("");
        m_MaxMoney_ = reply.field(301, QStringLiteral("0"));
        strZKTS_ = reply.field(1092, QString());
        if (xyMRType_ != 3 && xyMRType_ != 4 && stype_h_ == 1) {
            if (reply.field(301)) {
                QString amount = *reply.field(301);
                // Credit type 1 takes its amount from the field whose number is configured, not
                // from 301.
                if (xyMRType_ == 1 && cSetting_)
                    amount = reply.field(static_cast<int>(cSetting_->AGWTJYVIEWKYID()), QStringLiteral("0"));
                labelPurchasingPower_ = money(amount);
            } else {
                labelPurchasingPower_ = QStringLiteral(" %1").arg(MoneyUnitStr_);
            }
        }
        // Runs after the choice above and overwrites it with field 301, for credit types 3 and 4
        // too.
        if (cSetting_ && !cSetting_->isNotDisplayKY_RQMC())
            labelPurchasingPower_ = money(reply.field(301, QStringLiteral("0")));
        if ((m_hostType == 0 || m_hostType == 1) && stype_h_ == 1) {
            // Stored before fengXianTS is called, so the alert runs with the texts of this answer.
            storeRiskTexts(reply);
            if (nTSTSXXFS_ == 0 && nIsNeedRiskAlert_ == 1) fengXianTS();
        }
        // Must come after labelPurchasingPower_ is set, because FundsQuantityRequest takes its
        // amount from that label.
        if (stype_h_ == 1 && (buy || m_sttype == 5 || m_sttype == 6)) sendAgreementAG();
        if (stype_h_ == 31 || stype_h_ == 32) {
            labelPurchasingPower_ = money(reply.field(301, QString()));
            sendAgreementZQ();
        }
        return;
    }
    labelPurchasingPower_ = money(reply.field(301, QStringLiteral("0")));
    // Here the amount carries its currency text, unlike in the first part. BondFundsRequest passes
    // it through firstWord, so both forms work.
    m_MaxMoney_ = labelPurchasingPower_;
    if (stype_h_ == 1) {
        sendAgreementAG();
    } else if (stype_h_ == 31 || stype_h_ == 32) {
        sendAgreementZQ();
    } else {
        presentPrice_ = reply.field(145, QString());
        m_strMSGS_ = reply.field(187, QString());
        m_minMRChangePrice_ = m_minMQChangePrice_ = getminMRChangePrice(presentPrice_);
        labelMaxNum_ = quantity(reply.field(201, QStringLiteral("0")));
        emit Manager_ShuaXin();
        emit Manager_GotData();
    }
}

void KivAStockManager::OnReceiveGetDataChangePrice(const QVariantMap& answer, const QVariant& option) {
    // A late answer is dropped if the class has changed meanwhile. Missing fields 187 and 301 keep
    // the lot and the funds shown, while a missing 201 shows 0.
    if (!current(option) || stype_h_ != 2) return;
    OrderEntryAnswer reply(answer);
    if (!reply.ok()) return;
    if (const auto lot = reply.field(187)) m_strMSGS_ = *lot;
    if (vtype_ == 1 && reply.field(301))
        labelPurchasingPower_ = QStringLiteral("%1 %2").arg(*reply.field(301), MoneyUnitStr_);
    labelMaxNum_ = QStringLiteral("%1 %2").arg(reply.field(201, QStringLiteral("0")), GPUnit_);
    emit Manager_ShuaXin();
    emit Manager_GotData();
}

// ---- Quantity from funds ------------------------------------------------------------

std::optional<OrderEntryRequest> KivAStockManager::FundsQuantityRequest(bool corrected) {
    // Not const, because it refreshes m_strMRMCFlag_ on the way, even when it ends without a
    // request.
    OrderEntryRequest request;
    request.function = kFundsQuantityFunc;
    request.add(125, QString::number(nZHLB_));
    request.add(140, m_code);
    request.add(166, QString::number(m_nsjfsdm_));
    request.add(123, m_strGDDM_);
    request.add(301, firstWord(labelPurchasingPower_));
    if (corrected) getMRMCFlag2();
    else getMRMCFlag();
    const bool buy = vtype_ == 1;
    if (buy || !corrected) {
        // A market buy outside a credit account has no price of its own, so "1.00" goes into field
        // 949. Sales and limit buys send the current price.
        const bool marketBuy = buy && m_hostType != 1 && !isLimitOrder();
        request.add(130, m_strMRMCFlag_);
        request.add(949, marketBuy ? QStringLiteral("1.00") : presentPrice_);
        return request;
    }
    // The corrected form asks for a sale only with credit types 3 and 4; for others the caller
    // sends nothing.
    if (xyMRType_ != 3 && xyMRType_ != 4) return std::nullopt;
    request.add(130, m_strMRMCFlag_);
    request.add(949, presentPrice_);
    return request;
}

void KivAStockManager::sendAgreementAG() {
    if (const auto request = FundsQuantityRequest(false)) send(*request, &KivAStockManager::OnGetZQXXMRMAX);
}

void KivAStockManager::sendAgreementGetKMSLFrom110() {
    if (const auto request = FundsQuantityRequest(true)) send(*request, &KivAStockManager::OnGetGetKMSLFrom110);
}

OrderEntryRequest KivAStockManager::BondFundsRequest() {
    getMRMCFlag();
    const bool buy = vtype_ == 1;
    // A buy is measured by the funds shown, a sale by the amount OnReceiveGetData kept in
    // m_MaxMoney_.
    const QString amount = firstWord(buy ? labelPurchasingPower_ : m_MaxMoney_);
    QString flag = m_strMRMCFlag_;
    QString wtfs = QStringLiteral("7");
    if (m_hostType == 0 && stype_h_ == 31) {
        const bool swap = cSetting_ && cSetting_->JYGZHGFLAG() != 0;
        // With the setting at 0 a buy sends "1" and a sale "0"; any other value swaps them. Field
        // 110 then repeats the flag instead of "7".
        flag = buy == swap ? QStringLiteral("0") : QStringLiteral("1");
        wtfs = flag;
    }
    OrderEntryRequest request;
    request.function = kFundsQuantityFunc;
    request.add(125, QString::number(nZHLB_));
    request.add(140, m_code);
    request.add(949, presentPrice_);
    request.add(123, m_strGDDM_);
    request.add(301, amount);
    request.add(166, buy ? QStringLiteral("0") : QStringLiteral("-1"));
    request.add(130, flag);
    request.add(110, wtfs);
    request.add(514, QStringLiteral("0"));
    return request;
}

void KivAStockManager::sendAgreementZQ() { send(BondFundsRequest(), &KivAStockManager::OnGetZQXXMRMAX); }

// Shared end of both funds queries. A failed answer changes nothing and sends no signal; one that
// is merely not ok keeps the old quantity but still signals.
void KivAStockManager::quantityFromFundsAnswer(const QVariantMap& answer, bool withSellCase) {
    OrderEntryAnswer reply(answer);
    if (reply.failed()) return;
    if (!reply.ok()) {
        emit Manager_GotData();
        return;
    }
    // Tests for null, not empty: the default applies while no unit has been set, and an empty unit
    // text is kept.
    if (GPUnit_.isNull()) GPUnit_ = QStringLiteral("股");
    const bool sellFromFunds = vtype_ == 2 && cSetting_ && !cSetting_->isGetKMSLFrom1124_JYMCView();
    // Both branches write the same text and differ in the sales they admit. Sales that fit neither
    // keep the quantity already shown.
    if (withSellCase && sellFromFunds) {
        labelMaxNum_ = getZDSLbyCfg(reply.field(201, QStringLiteral("0")));
    } else if (vtype_ == 1 || m_sttype == 5 || m_sttype == 6 || stype_h_ == 31 || stype_h_ == 32) {
        labelMaxNum_ = getZDSLbyCfg(reply.field(201, QStringLiteral("0")));
    }
    emit Manager_GotData();
}

void KivAStockManager::OnGetZQXXMRMAX(const QVariantMap& answer, const QVariant& option) {
    if (current(option)) quantityFromFundsAnswer(answer, true);
}

void KivAStockManager::OnGetGetKMSLFrom110(const QVariantMap& answer, const QVariant& option) {
    if (current(option)) quantityFromFundsAnswer(answer, false);
}

// ---- Holdings -----------------------------------------------------------------------

void KivAStockManager::sendAgreementKM() {
    // Sent without any field of its own; OnGetZQXXCX picks the security out of the rows.
    OrderEntryRequest request;
    request.function = kHoldingsFunc;
    send(request, &KivAStockManager::OnGetZQXXCX);
}

void KivAStockManager::OnGetZQXXCX(const QVariantMap& answer, const QVariant& option) {
    if (!current(option)) return;
    OrderEntryAnswer reply(answer);
    if (reply.refused()) return;
    QString quantity = QStringLiteral("0");
    // An answer that is not ok skips the loop, so the quantity shows as 0 and the screen is still
    // signalled.
    for (int i = 0; reply.ok() && reply.row(i); ++i) {
        const QString code = reply.field(140, QString());
        const QString gddm = reply.field(123, QString());
        const QString type = reply.field(125, QString());
        // With an account preset, code and account must both match, and the type as well unless
        // qtype_h_ is 0. A row that does not match puts the quantity back to 0.
        if (!m_strJYMCGDDMFrom1114.isEmpty()) {
            const bool match =
                code == m_code && gddm == m_strJYMCGDDMFrom1114 && (qtype_h_ == 0 || type == strSDXDMCSCLB_);
            quantity = match ? reply.field(201, QStringLiteral("0")) : QStringLiteral("0");
            if (match) break;
        } else if (code == m_code) {
            quantity = reply.field(201, QStringLiteral("0"));
            // With qtype_h_ 0 the first row of the code counts. Otherwise the search goes on to
            // the first row with a quantity above 0: rows of 0 and 300 give 300.
            if (qtype_h_ == 0) break;
            if (quantity.toDouble() > 0) {
                // The account that holds the shares becomes the chosen one, so a following order
                // is sent from it. m_lstrGDDM_ is rebuilt in the "name code" form that the order
                // records look up.
                m_strGDDM_ = gddm;
                m_lstrGDDM_ = QStringLiteral("%1 %2").arg(F(getZHTypeString(type.toInt())), gddm);
                break;
            }
        }
    }
    if (GPUnit_.isNull()) GPUnit_ = QStringLiteral("股");
    labelMaxNum_ = QStringLiteral("%1 %2").arg(quantity, GPUnit_);
    emit Manager_GotData();
}
