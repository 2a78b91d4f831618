// The order form's order button: the new-issue guard, the path by class,
// the input checks in order with their messages and the field to focus,
// the operation name, the confirmation sheet and the order it confirms,
// and the result sheets, one after another.
#include <QRegularExpression>

#include "trade/screens/order_entry/KivMRMCFormState.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"
#include "trade/screens/order_entry/OrderEntryText.h"

using orderentry::F;
using orderentry::IntValue;

namespace {

constexpr int kOrderAfterHoursCode = 10;
// The highest price an order may carry.
constexpr double kHighestPrice = 9999.99;
const QString kMarketPrice = QStringLiteral("1.00");

// Digits with at most one point between digits: "10", "10.5"; not ".5"
// nor "10.", which the order record does not take.
bool PlainDecimal(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return decimal.match(text).hasMatch();
}

// A whole number of shares above 0 that the order record takes: digits
// only, "00" and numbers past 64 bits refused.
bool SoundOrderQuantity(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool whole = false;
    const qlonglong value = text.toLongLong(&whole);
    return digits.match(text).hasMatch() && whole && value > 0;
}

}  // namespace

void KivMRMCFormState::BuyBtnClick() {
    if (!m_manager || confirmationOpen()) return;
    Change change(*this);
    const KivAStockManager& m = *m_manager;
    if (m_cSetting && m_cSetting->QUERYIPO() != 0 && m.setIPOCode().count(m.code()) > 0) {
        showSheet({QString(), QStringLiteral("新股请通过 '新股申购' 菜单进行操作"), {QStringLiteral("确定")}});
        return;
    }
    switch (m.stype_h()) {
        case 1:
        case 32: clickOKbyASTOCK(); return;
        case 31:
            // Repurchase shows its day count; the order is placed elsewhere.
            if (!m.strZKTS().isEmpty() && IntValue(m.strZKTS()) >= 1)
                showSheet({QString(),
                           QStringLiteral("实际占款天数为:%1天,请按照实际年化利率报价").arg(m.strZKTS()),
                           {QStringLiteral("取消")}});
            return;
        default: return;
    }
}

void KivMRMCFormState::clickOKbyASTOCK() {
    if (checkTextfield()) btnXDClick();
}

bool KivMRMCFormState::checkTextfield() {
    if (!m_manager) return false;
    const KivAStockManager& m = *m_manager;
    const auto refuse = [this](const char* message, std::optional<MrmcControl> focus) {
        showSheet({QStringLiteral("提示"), QString::fromUtf8(message), {QStringLiteral("确定")}}, [this, focus](int) {
            if (!focus) return;
            Change change(*this);
            requestFocus(*focus);
        });
        return false;
    };
    if (text(MrmcControl::CodeField).isEmpty()) return refuse("请输入股票代码!", MrmcControl::CodeField);
    if (m.m_bkcbphdjflag() && !m.bkcbflag()) return refuse("请输入科创板股票代码!", std::nullopt);
    const int index = m.m_nsjfsindex();
    if (index < 0 || (m.exchangeNameCode() == 0 && index >= m.m_szsjwtfsmc().size()) ||
        (m.exchangeNameCode() == 1 && index >= m.m_shsjwtfsmc().size()))
        return refuse("请选择报价方式!", std::nullopt);

    // The price: a plain decimal above 0 and at most 9999.99, read as a
    // double; none is asked for a market order outside the STAR market.
    const QString price = text(MrmcControl::PriceField);
    const bool limit = m.m_nsjfsdm() == 0;
    const bool afterHours = !limit && m.bkcbflag() && m.m_nsjfsdm() == kOrderAfterHoursCode;
    const bool isProtective = !limit && !afterHours && m.bkcbflag();
    if (limit || afterHours || isProtective) {
        if (price.isEmpty())
            return refuse(isProtective ? "请输入科创板保护限价!" : "请输入委托价格!", MrmcControl::PriceField);
        const double value = price.toDouble();
        if (!PlainDecimal(price) || value <= 0 || value > kHighestPrice)
            return refuse(isProtective ? "请输入有效的保护限价!" : "请输入有效的交易价格!", MrmcControl::PriceField);
    }
    const QString quantity = text(MrmcControl::BuyAmountField);
    if (!SoundOrderQuantity(quantity)) return refuse("请输入委托数量!", MrmcControl::BuyAmountField);
    // A sale beyond what the account may sell is refused here, before the
    // user confirms it, once the firm has told the sellable quantity.
    if (m.vtype() == 2 && !m.labelMaxNum().isEmpty() && quantity.toLongLong() > IntValue(m.labelMaxNum()))
        return refuse("委托数量超过可卖数量!", MrmcControl::BuyAmountField);
    return true;
}

QString KivMRMCFormState::operationName() const {
    if (!m_manager) return QString();
    const KivAStockManager& m = *m_manager;
    const bool credit = m.hostType() == 1;
    if (m.vtype() == 1) {
        if (credit && m.xyMRType() == 1)
            return F(m.xyZXRZRQ() == 1 ? QStringLiteral("专项融资买入") : QStringLiteral("融资买入"));
        if (credit && m.xyMRType() == 2) return F(QStringLiteral("担保品买入"));
        return F(QStringLiteral("普通买入"));
    }
    if (credit && m.xyMRType() == 3)
        return m.xyZXRZRQ() == 1 ? F(QStringLiteral("专项融券卖出")) : QStringLiteral("融券卖出");
    if (credit && m.xyMRType() == 4) return QStringLiteral("担保品卖出");
    return QStringLiteral("普通卖出");
}

void KivMRMCFormState::btnXDClick() {
    if (!m_manager) return;
    const KivAStockManager& m = *m_manager;
    // A market or after-hours mode shows the mode's name for the price.
    const bool named = m.m_bsjwtflag() || (m.bkcbflag() && m.m_nsjfsdm() == kOrderAfterHoursCode);
    showDetaiinformby(operationName(), named ? text(MrmcControl::XjButton) : text(MrmcControl::PriceField));
}

QString KivMRMCFormState::confirmationText(const QString& name, const QString& price) const {
    if (!m_manager) return QString();
    const KivAStockManager& m = *m_manager;
    const QString security =
        QStringLiteral("%1  %2").arg(F(text(MrmcControl::CodeLabel)), text(MrmcControl::CodeField));
    const QString quantity = text(MrmcControl::BuyAmountField) + m.GPUnit();
    const QString shareholder = F(m.m_lstrGDDM());
    const QString warning =
        outsideLimits(price)
            ? QStringLiteral("\r\r%1\r").arg(F(QStringLiteral("价格低于跌停价格或者高于涨停价格,交易可能不会成功!")))
            : QString();
    if (m.bkcbflag() && (m.m_bsjwtflag() || m.m_nsjfsdm() == kOrderAfterHoursCode)) {
        return QStringLiteral(
                   "请确认以下信息:\r\r操作类别:   %1\r证券代码:   %2\r报价方式:   %3\r%4:   %5\r委托数量:   "
                   "%6\r股东代码:   %7\r%8")
            .arg(name, security, price, m.m_bsjwtflag() ? QStringLiteral("保护限价") : QStringLiteral("委托价格"),
                 text(MrmcControl::PriceField), quantity, shareholder, warning);
    }
    return QStringLiteral(
               "请确认以下信息:\r\r操作类别:   %1\r证券代码:   %2\r%3:   %4\r委托数量:   %5\r股东代码:   "
               "%6\r%7")
        .arg(name, security, m.m_bsjwtflag() ? QStringLiteral("报价方式") : QStringLiteral("委托价格"), price, quantity,
             shareholder, warning);
}

QString KivMRMCFormState::orderPrice() const {
    const KivAStockManager& m = *m_manager;
    const bool priced = m.m_nsjfsdm() == 0 || (m.bkcbflag() && m.m_nsjfsdm() == kOrderAfterHoursCode);
    return priced ? text(MrmcControl::PriceField) : kMarketPrice;
}

bool KivMRMCFormState::outsideLimits(const QString& price) const {
    const QVariantMap& summary = m_manager->summaryData();
    bool priced = false;
    const double value = price.toDouble(&priced);
    const double up = summary.value(F(QStringLiteral("涨停"))).toString().toDouble();
    const double down = summary.value(F(QStringLiteral("跌停"))).toString().toDouble();
    // Without both limits there is nothing to warn of; a mode's name is no
    // price.
    if (!priced || up <= 0 || down <= 0) return false;
    constexpr double kHalfTick = 0.0005;
    return value < down - kHalfTick || value > up + kHalfTick;
}

std::optional<OrderEntryTicket> KivMRMCFormState::takeTicket() {
    if (!m_manager) return std::nullopt;
    KivAStockManager& m = *m_manager;
    switch (m.stype_h()) {
        case 1:
            m.setM_textFieldNum(text(MrmcControl::BuyAmountField));
            m.getMRMCFlag();
            return m.AStockTicket(m.m_strMRMCFlag(), orderPrice(), QStringLiteral("0"));
        case 2:
            m.setM_textFieldNum(text(MrmcControl::BuyAmountField));
            return m.GGTTicket(m.m_strMRMCFlag(), text(MrmcControl::PriceField));
        case 31:
        case 32:
            m.setM_textFieldNum(text(MrmcControl::BuyAmountField));
            m.getMRMCFlag();
            return m.BondTicket(m.m_strMRMCFlag(), orderPrice(), QStringLiteral("2"));
        default: return std::nullopt;
    }
}

void KivMRMCFormState::showDetaiinformby(const QString& name, const QString& price) {
    Change change(*this);
    // The order is the one on the screen now; changes made while the
    // confirmation is open do not reach it.
    const std::optional<OrderEntryTicket> ticket = takeTicket();
    if (!ticket) return;
    // An order the model would not send is refused now, not after the
    // user confirmed it.
    if (!ticket->request) {
        showSheet({QStringLiteral("提示"), ticket->refusal, {QStringLiteral("确定")}});
        return;
    }
    m_confirmation = ticket;
    showSheet(
        {QStringLiteral("交易确认"), confirmationText(name, price), {QStringLiteral("确定"), QStringLiteral("取消")}},
        [this](int response) {
            if (response == kMrmcFirstButton) {
                KivAlertSureBtnClick();
            } else {
                m_confirmation.reset();
            }
            emit changed();
        });
    // Without a sheet to answer, nothing stays open.
    if (!m_sheets) m_confirmation.reset();
}

void KivMRMCFormState::KivAlertSureBtnClick() { sendJYWTSDX(); }

void KivMRMCFormState::sendJYWTSDX() {
    const std::optional<OrderEntryTicket> ticket = std::exchange(m_confirmation, std::nullopt);
    if (ticket && m_manager) m_manager->sendTicket(*ticket);
}

// ---- Results ------------------------------------------------------------------------

void KivMRMCFormState::Manager_ReturnResultData(const QVariantMap& result) {
    m_results.push_back(result);
    if (!m_resultOpen) showNextResult();
}

void KivMRMCFormState::showNextResult() {
    if (m_results.empty() || !m_sheets) {
        m_results.clear();
        return;
    }
    const QVariantMap result = m_results.front();
    m_results.pop_front();
    m_resultOpen = true;
    // The detail is the headline, the short result the text below it.
    const QString outcome = result.value(QStringLiteral("MessageText")).toString();
    showSheet({result.value(QStringLiteral("InformativeText")).toString(),
               outcome,
               {QStringLiteral("确定")},
               outcome == F(QStringLiteral("委托成功"))},
              [this](int) {
                  m_resultOpen = false;
                  showNextResult();
              });
}
