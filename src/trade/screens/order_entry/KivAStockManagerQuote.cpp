// The order-entry model's quote: the 5-second quote with its order book,
// the summary, the proposed price, and the trading server's quote.
#include "SessionManager/bridge/AnswerDictionary.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_entry/KivAStockManager.h"
#include "trade/screens/order_entry/OrderEntryDoors.h"
#include "trade/screens/order_entry/OrderEntryText.h"

using orderentry::F;
using orderentry::Fmt;

namespace {

constexpr quint32 kQuoteNameFunc = 102;
constexpr int kBookLevels = 5;

// A side's price against the previous close, the difference taken in
// single precision: 2 equal (within a ten-thousandth above), 0 above, 1
// below.
int Mark(double price, double close) {
    const float difference = static_cast<float>(price - close);
    if (difference >= 0 && difference < 0.0001f) return 2;
    if (difference > 0.0001f) return 0;
    return 1;
}

QString ChangeText(double latest, double close, const char* format) {
    QString text;
    if (close > -0.001 && close < 0.001) text = QStringLiteral("0.00%");
    else text = QString::asprintf(format, (latest - close) / close * 100);
    if (latest > -0.001 && latest < 0.001) text = QStringLiteral("---");
    return text;
}

}  // namespace

void KivAStockManager::requestDataFromHQ() {
    if (m_code.isEmpty()) return;
    const QVariantMap request = {
        {"ZQCODE", m_code}, {"ZQSETCODE", exchangeNameCode_}, {"Bspnum", 5}, {"HasHQinfo", 1}, {"HasExtinfo", 1}};
    const quint64 target = exchangeNameCode_ > 1 ? 1 : 0;
    if (!m_services || m_services->GetHQInfo(request, target, callBack(&KivAStockManager::OnGetHQinfo, true)) == 0) {
        failConnectToHQServer();
        cleandata();
    }
}

void KivAStockManager::OnGetHQinfo(const QVariantMap& answer, const QVariant& option) {
    if (!current(option)) return;
    if (answer.value(QString::fromLatin1(kErrCode)).toInt() != 0) {
        failConnectToHQServer();
        cleandata();
        return;
    }
    const QVariantMap data = answer.value(QString::fromLatin1(kKeyData)).toMap();
    const QVariantList book = data.value("BspInfo").toList();
    const QVariantMap quote = data.value("HQInfo").toMap();
    double latest = 0;
    double close = 0;
    std::optional<QString> proposed;
    if (data.contains("BspInfo") && data.contains("HQInfo")) {
        close = quote.value("Close").toString().toDouble();
        latest = quote.value("Now").toString().toDouble();
        // Levels the answer lacks are empty rows, marked equal.
        for (int i = 0; i < kBookLevels; ++i) {
            FUTURESTRADE& row = futuresTradeData_[static_cast<std::size_t>(i)];
            const QVariantMap level = book.value(i).toMap();
            row.setBuyContractPrice(level.value("BuyP").toString().toDouble());
            row.setBuyDelegateNum(level.value("BuyV").toString().toDouble());
            row.setSellContractPrice(level.value("SellP").toString().toDouble());
            row.setSellDelegateNum(level.value("SellV").toString().toDouble());
            row.setBuyIsUp(i < book.size() ? Mark(row.buyContractPrice(), close) : 2);
            row.setSellIsUp(i < book.size() ? Mark(row.sellContractPrice(), close) : 2);
        }
        const FUTURESTRADE& best = futuresTradeData_.front();
        proposed = Fmt(numDigitsFormat_, vtype_ == 1 ? best.sellContractPrice() : best.buyContractPrice());
        m_isUp_ = latest - close > 0;
        numDigitsFormat_ = QStringLiteral("%.%1f").arg(numlimit_);
        summaryData_.insert(F(QStringLiteral("涨幅")), ChangeText(latest, close, stype_h_ == 2 ? "%.3f%%" : "%.2f%%"));
        summaryData_.insert(F(QStringLiteral("最新")), Fmt(numDigitsFormat_, latest));
        summaryData_.insert(QStringLiteral("upOrdown"), m_isUp_);
        if (stype_h_ == 32) {
            summaryData_.insert(F(QStringLiteral("全价")), strFullPrice_);
            summaryData_.insert(F(QStringLiteral("利息")), strInterest_);
        } else {
            // The quote's own limits (the board's rule, the exchange's
            // figures); computed from the close only when it has none.
            const QVariantMap ext = data.value("ExtInfo").toMap();
            double up = ext.value("ZTPrice").toString().toDouble();
            double down = ext.value("DTPrice").toString().toDouble();
            if ((up <= 0 || down <= 0) && m_services) {
                const QStringList limits =
                    m_services->GetSecuZDT(m_code, m_labelZQName_, sCode_, close, static_cast<quint64>(numlimit_));
                up = limits.value(0).toDouble();
                down = limits.value(1).toDouble();
            }
            if (up > 0 && down > 0) {
                summaryData_.insert(F(QStringLiteral("涨停")), Fmt(numDigitsFormat_, up));
                summaryData_.insert(F(QStringLiteral("跌停")), Fmt(numDigitsFormat_, down));
            }
        }
    }
    if (b_getSCCode_) {
        if (m_labelZQName_.isNull()) m_labelZQName_ = data.value("Name").toString();
        if (stype_h_ == 2) {
            chooseHkShareholderCode();
            sendAgreementGGT();
        } else {
            if (proposed && proposed->toDouble() > 0.0001) presentPrice_ = *proposed;
            else if (latest > 0.0001) presentPrice_ = Fmt(numDigitsFormat_, latest);
            else presentPrice_ = Fmt(numDigitsFormat_, close);
            dealJYView(m_code);
        }
        emit Manager_footViewGotData();
        emit Manager_GotData();
        b_getSCCode_ = false;
    }
    emit Manager_ShuaXin();
}

void KivAStockManager::chooseHkShareholderCode() {
    if (!clientinfo_) return;
    const auto& records = clientinfo_->othergdinfo();
    if (m_sttype == 14) {
        for (const auto& record : records) {
            if (!m_strJYMCGDDMFrom1114.isEmpty()) {
                m_strGDDM_ = m_strJYMCGDDMFrom1114;
                nZHLB_ = m_strJYMCZHLB.toInt();
                m_lstrGDDM_ = QStringLiteral("%1 %2").arg(F(getZHTypeString(nZHLB_)), m_strGDDM_);
                break;
            }
            if (record->zhlb() == nHSGGTSCLB_) {
                m_strGDDM_ = record->gddm();
                m_lstrGDDM_ = QStringLiteral("%1 %2").arg(F(getZHTypeString(nHSGGTSCLB_)), record->gddm());
                nZHLB_ = nHSGGTSCLB_;
                break;
            }
        }
    } else if (m_sttype == 13 || m_sttype == 7) {
        const int type = m_sttype == 13 ? 41 : 40;
        for (const auto& record : records) {
            if (record->zhlb() != type) continue;
            m_strGDDM_ = record->gddm();
            m_lstrGDDM_ = ZhlbAndGDDMDict_.value(QString::number(type)).toString();
            nZHLB_ = type;
        }
    }
    if (m_arrGDDM_.isEmpty()) showTextOnly(QStringLiteral("股东代码无法获取!"));
}

void KivAStockManager::failConnectToHQServer() {
    if (stype_h_ == 2) {
        chooseHkShareholderCode();
        sendAgreementGGT();
    } else {
        dealJYView(m_code);
    }
    emit Manager_footViewGotData();
    emit Manager_GotData();
    emit Manager_ShuaXin();
}

// ---- The trading server's quote -----------------------------------------------------

OrderEntryRequest KivAStockManager::ZQXXRequest() const {
    OrderEntryRequest request;
    request.function = kQuoteNameFunc;
    request.add(140, m_code);
    request.add(1217, QStringLiteral("1"));
    request.add(100, QString::number(exchangeNameCode_));
    request.add(1217, QStringLiteral("MOBILE"));
    return request;
}

void KivAStockManager::requestData() {
    if (m_code.isEmpty()) return;
    send(ZQXXRequest(), &KivAStockManager::OnGetZQXXData);
}

void KivAStockManager::OnGetZQXXData(const QVariantMap& answer, const QVariant& option) {
    if (!current(option)) return;
    OrderEntryAnswer reply(answer);
    if (!reply.ok()) return;
    m_labelZQName_ = reply.field(141, QString());
    const double close = reply.field(946, QStringLiteral("0")).toDouble();
    const double latest = reply.field(949, QStringLiteral("0")).toDouble();
    for (int i = 0; i < kBookLevels; ++i) {
        FUTURESTRADE& row = futuresTradeData_[static_cast<std::size_t>(i)];
        row.setBuyContractPrice(reply.field(910 + i, QStringLiteral("0")).toDouble());
        row.setBuyDelegateNum(reply.field(900 + i, QStringLiteral("0")).toDouble());
        row.setSellContractPrice(reply.field(930 + i, QStringLiteral("0")).toDouble());
        row.setSellDelegateNum(reply.field(920 + i, QStringLiteral("0")).toDouble());
        const auto plainMark = [close](double price) { return price > close ? 0 : price == close ? 2 : 1; };
        row.setBuyIsUp(plainMark(row.buyContractPrice()));
        row.setSellIsUp(plainMark(row.sellContractPrice()));
    }
    const FUTURESTRADE& best = futuresTradeData_.front();
    const QString proposed = Fmt(numDigitsFormat_, vtype_ == 1 ? best.sellContractPrice() : best.buyContractPrice());
    m_isUp_ = latest - close > 0;
    QString change = QString::asprintf("%.2f%%", close != 0 ? (latest - close) / close * 100 : 0.0);
    if (close > -0.001 && close < 0.001) change = QStringLiteral("0.00%");
    summaryData_.insert(F(QStringLiteral("涨幅")), change);
    summaryData_.insert(F(QStringLiteral("最新")), Fmt(numDigitsFormat_, latest));
    if (stype_h_ == 32) {
        const float interest = reply.field(948, QStringLiteral("0")).toFloat();
        const float full = interest + static_cast<float>(latest > 0.0001 ? latest : close);
        summaryData_.insert(F(QStringLiteral("全价")), Fmt(numDigitsFormat_, full));
        summaryData_.insert(F(QStringLiteral("利息")), reply.field(948, QStringLiteral("0")));
    } else if (m_services) {
        const QStringList limits = m_services->GetSecuZDT(m_code, m_labelZQName_, exchangeNameCode_, close, 2);
        summaryData_.insert(F(QStringLiteral("涨停")), limits.value(0));
        summaryData_.insert(F(QStringLiteral("跌停")), limits.value(1));
    }
    exchangeNameCode_ = reply.field(100, QStringLiteral("0")).toInt();
    getStockUnit();
    if (proposed.toDouble() != 0) presentPrice_ = proposed;
    else if (latest != 0) presentPrice_ = Fmt(numDigitsFormat_, latest);
    else presentPrice_ = Fmt(numDigitsFormat_, close);
    if (stype_h_ == 2) {
        m_arrGDDM_.clear();
        if (clientinfo_) {
            for (const auto& record : clientinfo_->othergdinfo()) {
                if (record->zhlb() != 40) continue;
                m_arrGDDM_.append(record->gddm());
                m_strGDDM_ = m_lstrGDDM_ = record->gddm();
            }
        }
        sendAgreementGGT();
    } else {
        dealJYView(m_code);
    }
    if (reply.field(226) && reply.field(227)) {
        m_minMRChangePrice_ = *reply.field(226);
        m_minMQChangePrice_ = *reply.field(227);
    }
    emit Manager_footViewGotData();
    emit Manager_GotData();
    b_getSCCode_ = false;
    emit Manager_ShuaXin();
}
