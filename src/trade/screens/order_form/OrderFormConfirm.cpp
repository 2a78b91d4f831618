// Confirming an order: the confirmation text with its warnings, the cash
// repayment's and the subscription's confirmations, the suitability check
// and the answers of the form's alerts.
#include <cstdint>
#include <vector>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_form/OrderFormOrders.h"
#include "trade/screens/order_form/OrderFormQueryChain.h"
#include "web/parse/ParseRecv.h"

namespace {

using C = OfControl;
using namespace std::chrono_literals;

// The response value of a first button; here that is the confirming one, since alert puts 确定 first
// whether or not a second button follows.
constexpr int kFirstButton = 1000;
// A limit price at or below this counts as none, so a limit of 0 never raises a price warning.
constexpr double kTiny = 0.00001;

// Reads a field as a whole number, cutting decimals toward zero: "12.7" gives 12 and "-3.9" gives
// -3. Empty or unreadable text gives 0.
std::int64_t whole(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The bounds lie just inside the 64-bit range, because casting a double beyond it is
    // undefined. Written as a negated range, the test also turns NaN into 0.
    if (!ok || !(value > -9.2e18 && value < 9.2e18)) return 0;
    return static_cast<std::int64_t>(value);
}

// What a credit account calls the operation of a trade type, if it names it.
QString creditOperation(int tradeType, int hzfx, bool volq) {
    switch (tradeType) {
        case 0: return QStringLiteral("担保品买入");
        case 1: return QStringLiteral("担保品卖出");
        case 2: return QStringLiteral("融资买入");
        case 3: return QStringLiteral("融券卖出");
        case 8: return hzfx != 0 ? QStringLiteral("担保品划出") : QStringLiteral("担保品划入");
        case 20: return QStringLiteral("卖券还款");
        case 21: return QStringLiteral("买券还券");
        case 22: return volq ? QStringLiteral("直接还款") : QStringLiteral("现金还款");
        case 23: return QStringLiteral("现券还券");
        case 25: return QStringLiteral("科创板买入");
        case 26: return QStringLiteral("科创板卖出");
        // An empty answer tells ConfirmationText to keep the word it has already chosen.
        default: return {};
    }
}

}  // namespace

void OrderFormOrders::alert(const QString& text, int tag, bool confirm, const QString& title) {
    m.showAlert(
        {title, text,
         confirm ? QStringList{QStringLiteral("确定"), QStringLiteral("取消")} : QStringList{QStringLiteral("确定")},
         tag});
}

void OrderFormOrders::acceptedAlert(const QString& text, int tag) {
    m.showAlert({QStringLiteral("提示"), text, {QStringLiteral("确定")}, tag, AlertIcon::Information});
}

// Runs step once after the delay, then calls m_changed, because the step runs after the input that
// started it has been handled. The callback holds a plain this pointer, so m_timer must not fire
// once this object is gone.
void OrderFormOrders::after(std::chrono::milliseconds delay, std::function<void()> step) {
    m_timer.startOnce(delay, [this, step = std::move(step)] {
        step();
        if (m_changed) m_changed();
    });
}

// Uses the mode index as stored, whereas the model's CurrentModeCode first works it out again from
// the mode text. An index outside the list reads as 0, the same as a market other than 0 or 1.
int OrderFormOrders::modeCodeAtIndex() const {
    if (m.m_setcode == 0) return m.m_nszsjwtfsdm.value(m.m_nsjfsindex).toInt();
    if (m.m_setcode == 1) return m.m_nshsjwtfsdm.value(m.m_nsjfsindex).toInt();
    return 0;
}

QString OrderFormOrders::modeNameAtIndex(bool shanghai) const {
    return (shanghai ? m.m_shsjwtfsmc : m.m_szsjwtfsmc).value(m.m_nsjfsindex);
}

// Only asks; nothing is sent until the tag 0 alert is answered in handleResult. The checks run on
// each call, so a call delayed by after judges the fields as they are by then.
void OrderFormOrders::doBuySell() {
    if (!m.PredoBuySell()) return;
    if (m.m_gdmx) m.setText(C::GddmCombo, m.m_gdmx->gddm());
    alert(ConfirmationText(), 0, true, QStringLiteral("交易确认"));
}

QString OrderFormOrders::ConfirmationText() {
    // Must come before any modeNameAtIndex call: it also refreshes m_nsjfsindex from the mode
    // text, and the mode name shown below is read through that index.
    const int c = m.CurrentModeCode();
    const double price = m.text(C::PriceField).toDouble();
    const std::int64_t quantity = whole(m.text(C::QtyField)), most = whole(m.text(C::MaxField));
    // An empty maximum field reads as 0, so any positive quantity then counts as over the maximum.
    // This only adds a warning and does not stop the order.
    const bool quantityOver = quantity > most;
    // With a limit-up of 11.00, a price of 11.01 is above and 11.00 itself is not.
    const bool above = price > m.fztjg && m.fztjg > kTiny;
    const bool below = price < m.fdtjg && m.fdtjg > kTiny;
    const bool market = m.m_bsjwtflag;
    const bool star = m.bkcbflag;
    // When false, the price is compared with the limits even for a market order, because the price
    // field then holds a protective limit. In the ordinary case a market order gets no price
    // warning.
    const bool ordinaryCheck = !star || m.IsKcbPhForm() || c == 10;
    const bool credit = m.IsCreditAccount();
    // The warning of a price beyond a limit, by the words of the case.
    const auto limits = [&](const QString& word) {
        if (above) return word + QStringLiteral("价格高于涨停价,");
        if (below) return word + QStringLiteral("价格低于跌停价,");
        return QString();
    };
    QString operation, priceWarning, quantityWarning;
    if (m.IsBuyGn()) {
        if (m.m_bolhg && m.m_bzyck) {
            operation = QStringLiteral("出库");
            quantityWarning = QStringLiteral("出库数量大于最大可出,");
        } else if (m.m_bolhg) {
            operation = QStringLiteral("融资");
            if (!market) priceWarning = limits(QStringLiteral("融资"));
            quantityWarning = QStringLiteral("融资数量大于最大可融,");
        } else {
            operation = QStringLiteral("买入");
            quantityWarning = QStringLiteral("买入数量大于最大可买,");
            if (ordinaryCheck) {
                if (!market) priceWarning = limits(QStringLiteral("买入"));
            } else if (above) {
                priceWarning = market ? QStringLiteral("保护限价高于涨停价,") : QStringLiteral("买入价格高于涨停价,");
            } else if (below) {
                priceWarning = market ? QStringLiteral("保护限价低于跌停价,") : QStringLiteral("买入价格低于跌停价,");
            }
        }
    } else {
        if (m.m_bolhg && m.m_bzyrk) {
            operation = QStringLiteral("入库");
            quantityWarning = QStringLiteral("入库数量大于最大可入,");
        } else if (m.m_bolhg) {
            operation = QStringLiteral("融券");
            if (!market) priceWarning = limits(QStringLiteral("融券"));
            quantityWarning = QStringLiteral("融券数量大于最大可融,");
        } else if (credit && m.tradeTypes == 8) {
            operation = QStringLiteral("卖出");
            quantityWarning =
                m.m_nHZFX != 0 ? QStringLiteral("划出数量大于最大可划") : QStringLiteral("划入数量大于最大可划");
        } else if (credit && m.tradeTypes == 23) {
            operation = QStringLiteral("卖出");
            quantityWarning = QStringLiteral("还券数量大于最大可还");
        } else {
            operation = QStringLiteral("卖出");
            quantityWarning = QStringLiteral("卖出数量大于最大可卖,");
            if (ordinaryCheck) {
                if (!market) priceWarning = limits(QStringLiteral("卖出"));
            } else if (below) {
                priceWarning = market ? QStringLiteral("保护限价低于跌停价,") : QStringLiteral("卖出价格低于跌停价,");
            } else if (above) {
                priceWarning = market ? QStringLiteral("保护限价高于涨停价,") : QStringLiteral("卖出价格高于涨停价,");
            }
        }
    }
    // Only the operation name is replaced for a credit account. The warnings chosen above keep
    // their wording.
    if (credit) {
        const QString named = creditOperation(m.tradeTypes, m.m_nHZFX, m.isEdition("VOLQ"));
        if (!named.isEmpty()) operation = named;
    }
    // The branches above set the quantity wording unconditionally; it survives only when the
    // quantity really exceeds the maximum.
    if (!quantityOver) quantityWarning.clear();
    // Price and quantity warnings can appear together, followed by one shared closing line. With
    // neither, the text stays empty and no closing line is shown.
    const QString warning = priceWarning.isEmpty() && quantityWarning.isEmpty()
                                ? QString()
                                : priceWarning + quantityWarning + QStringLiteral("\r\n交易可能不会成功!");
    // The unit only labels the quantity as typed; no conversion happens here. PredoBuySell is
    // where hands are multiplied by ten, and only to check the size.
    const QString unit =
        m.m_bolzq ? (m.m_ngzdw == 2 ? QStringLiteral("张") : QStringLiteral("手")) : QStringLiteral("股");
    const QString gddm = m.m_gdmx ? m.m_gdmx->gddm() : QString();
    const QString code = m.text(C::CodeField), priceText = m.text(C::PriceField);

    QStringList lines{QStringLiteral("请确认以下信息:"), QString(), QStringLiteral("操作类别:   %1").arg(operation),
                      QStringLiteral("股票代码:   %1 %2").arg(code, m.text(C::NameLabel))};
    // These two trade types show neither a pricing mode nor a price.
    if (m.tradeTypes != 8 && m.tradeTypes != 23) {
        if (star) {
            // Always takes the Shanghai list for a security with bkcbflag set, without looking at
            // m_setcode.
            lines << QStringLiteral("报价方式:   %1").arg(modeNameAtIndex(true));
            lines << (c == 0 || c == 10 ? QStringLiteral("委托价格:   %1") : QStringLiteral("保护限价:   %1"))
                         .arg(priceText);
        } else if (market) {
            lines << QStringLiteral("报价方式:   %1")
                         .arg(m.m_setcode == 0 || m.m_setcode == 1 ? modeNameAtIndex(m.m_setcode == 1) : QString());
        } else {
            lines << QStringLiteral("报价方式:   限价委托") << QStringLiteral("委托价格:   %1").arg(priceText);
        }
    }
    lines << QStringLiteral("委托数量:   %1%2").arg(m.text(C::QtyField), unit)
          << QStringLiteral("股东代码:   %1").arg(gddm) << QString()
          << QStringLiteral("(如果股东代码有误，请选择正确的股东代码.)") << QString() << warning;
    return lines.join(QLatin1Char('\r')) + QStringLiteral("\r\r\r\r");
}

void OrderFormOrders::xjhkdoBuySell() {
    const QString amount = m.text(C::RepayField);
    // Empty or unreadable text converts to 0 and is refused here too, while 0.01 passes.
    if (amount.toDouble() <= 0.001) return alert(QStringLiteral("请输入正确的还款金额"), 1);
    const QStringList lines{QStringLiteral("请确认以下信息:"), QString(),
                            QStringLiteral("操作类别:   %1")
                                .arg(m.isEdition("VOLQ") ? QStringLiteral("直接还款") : QStringLiteral("现金还款")),
                            QStringLiteral("还款金额:   %1 %2").arg(amount, QStringLiteral("元"))};
    // Tag 0 is shared with the ordinary order; handleResult tells the repayment apart by trade
    // type 22.
    alert(lines.join(QLatin1Char('\r')), 0, true, QStringLiteral("交易确认"));
}

void OrderFormOrders::xgsgdoBuySell() {
    // The quantity is cut to a whole number first, so "0.9" is refused as 0.
    if (whole(m.text(C::QtyField)) < 1) return alert(QStringLiteral("请输入申购数量"), 1);
    // Tag 16 has no field in dealErrorFocus, so closing this alert moves no focus.
    if (m.bkcbflag && m.isEdition("MERF")) return alert(QStringLiteral("暂不支持科创板新股申购"), 16);
    const QStringList lines{QStringLiteral("请确认以下信息:"),
                            QString(),
                            QStringLiteral("操作类别:   新股申购"),
                            QStringLiteral("股票代码:   %1 %2").arg(m.text(C::CodeField), m.text(C::NameLabel)),
                            QStringLiteral("申购价格:   %1 元").arg(m.text(C::SgjgField)),
                            QStringLiteral("申购数量:   %1 股").arg(m.text(C::QtyField))};
    alert(lines.join(QLatin1Char('\r')) + QLatin1Char('\r'), 0, true, QStringLiteral("交易确认"));
}

void OrderFormOrders::Get198Query() {
    m.startanimate();
    sendTradeWTData(kSuitability, m.text(C::CodeField), QString(), 0, 0, false, 0, QString());
}

// A failed query stops here with the server's message. A risk text flagged with 1 must be
// acknowledged first, and tag 6 then continues to doBuySell. Otherwise, including a flag with an
// empty text, doBuySell follows without a question.
void OrderFormOrders::OnSdxRecv(const ParseRecv& p) {
    m.stopanimate();
    if (!p.bsucflag) return alert(p.psErrorData, 4);
    const QString risk = p.getFieldData(0, 149);
    if (p.getFieldData(0, 1223).toInt() == 1 && !risk.isEmpty()) return alert(risk, 6);
    after(21ms, [this] { doBuySell(); });
}

void OrderFormOrders::handleResult(int response, int tag) {
    // Any other button, such as 取消, ends the matter here, so no order step follows.
    if (response != kFirstButton) return;
    switch (tag) {
        case 0:
            m.startanimate();
            // The order of these tests matters: a trade type 0 order in the MERF edition goes
            // through the risk warning even when bkcbflag is set. A credit account with bkcbflag
            // set takes the general path, doBuySell2.
            if (m.tradeTypes == 0 && m.isEdition("MERF")) doBuySellFjB();
            else if (m.tradeTypes == 22) xjhkdoBuySell2();
            else if (m.bkcbflag && !m.IsCreditAccount()) doBuySell_Kcb();
            else doBuySell2();
            return;
        case 4:
            // After a repayment message the typed amount is cleared and the amounts owed are asked
            // for again.
            if (m.tradeTypes == 22) {
                m.setText(C::RepayField, QString());
                getXJHKData();
            }
            return;
        case 5: return;  // the contract extension, the model's own
        case 6: after(21ms, [this] { doBuySell(); }); return;
        // The risk warning has been accepted, so the order goes straight on without passing
        // doBuySellFjB again, which would repeat the question.
        case 18: doBuySell2(); return;
        default: after(100ms, [this, tag] { dealErrorFocus(tag); }); return;
    }
}

void OrderFormOrders::dealErrorFocus(int tag) {
    switch (tag) {
        case 1:
        case 4: m.requestFocus(C::CodeField); break;
        case 2: m.requestFocus(C::PriceField); break;
        case 3: m.requestFocus(C::QtyField); break;
        default: break;
    }
}

// Pieces are separated by "#", and the first only has to be non-empty. Each later piece is a rule
// with fields split by "@": lowest code, highest code, text, one unread field, "1" for active,
// name endings and name beginnings. With "1#600000@600000@T@@1@ST@", code 600000 gets T whatever
// its name, as no beginnings are listed.
std::optional<QString> OrderFormOrders::RiskWarning(const QString& rules, int code, const QString& name) {
    const QStringList pieces = rules.split(QLatin1Char('#'));
    if (pieces.isEmpty() || pieces[0].isEmpty()) return std::nullopt;
    struct Rule {
        int low, high;
        QString text;
        bool active;
        QStringList endings, beginnings;
    };
    // A list is read up to its first empty element.
    const auto list = [](const QString& text) {
        QStringList out;
        for (const QString& item : text.split(QLatin1Char(','))) {
            if (item.isEmpty()) break;
            out << item;
        }
        return out;
    };
    std::vector<Rule> parsed;
    // Reading stops at the first empty piece, so rules after a "##" are ignored. Fields missing at
    // the end of a rule read as 0 or empty.
    for (int i = 1; i < pieces.size() && !pieces[i].isEmpty(); ++i) {
        const QStringList f = pieces[i].split(QLatin1Char('@'));
        parsed.push_back({f.value(0).toInt(), f.value(1).toInt(), f.value(2), f.value(4) == QLatin1String("1"),
                          list(f.value(5)), list(f.value(6))});
    }
    // An empty list matches no name, so a range rule without endings never warns.
    const auto endsWithOne = [&name](const QStringList& endings) {
        for (const QString& e : endings)
            if (name.endsWith(e)) return true;
        return false;
    };
    // Rules for exactly this code go before ranges, wherever they stand. An inactive one for
    // 600005 therefore exempts that code from an active range 600000 to 600999.
    for (const Rule& r : parsed) {
        if (r.low != code || r.high != code) continue;
        // The exact rule ends the search.
        if (!r.active || r.text.isEmpty()) return std::nullopt;
        bool begins = false;
        for (const QString& b : r.beginnings) begins = begins || name.startsWith(b);
        // Without beginnings the rule holds for every name and its endings do not narrow it. With
        // beginnings, either a matching beginning or a matching ending is enough.
        if (r.beginnings.isEmpty() || begins || endsWithOne(r.endings)) return r.text;
        return std::nullopt;
    }
    // The first fitting range in list order wins. Only endings are compared here; beginnings count
    // for exact rules alone.
    for (const Rule& r : parsed)
        if (r.low <= code && code <= r.high && r.active && !r.text.isEmpty() && endsWithOne(r.endings)) return r.text;
    return std::nullopt;
}

void OrderFormOrders::doBuySellFjB() {
    const QString rules = m.client() ? m.client()->m_straxinfo() : QString();
    // Codes are compared as numbers, so "000001" matches a rule written for 1. Without a client
    // the rules are empty and the order goes on without a warning.
    const std::optional<QString> warning = RiskWarning(rules, m.text(C::CodeField).toInt(), m.text(C::NameLabel));
    if (!warning) return doBuySell2();
    // The text is copied into the step because the local warning is gone by the time the timer
    // runs it.
    after(0ms, [this, text = *warning] {
        alert(text.isEmpty() ? QStringLiteral("您正在交易的产品存在风险!") : text, 18, true);
    });
}
