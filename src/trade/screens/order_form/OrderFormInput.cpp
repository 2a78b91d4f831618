// The order form's answers to typing, steppers, buttons and Return, the
// contract extension and the clearing of the form.
#include <cmath>

#include "trade/screens/order_form/OrderFormModel.h"

namespace {

constexpr int kInputTagPrice = 3;
constexpr int kInputTagCode = 4;
constexpr int kInputTagQuantity = 5;
// Inputs and alerts are numbered apart, so 5 is the quantity input in getEnter but the
// many-contracts question in handleAlertResult.
constexpr int kAlertTagMessage = 10;
constexpr int kAlertTagExtendMany = 5;
constexpr int kInputFirstButton = 1000;

}  // namespace

// The inner call builds the format itself from m_xsflag: with 2 it yields "%.2f", so 10.5 becomes
// "10.50".
QString OrderFormModel::formatPrice(double value) const {
    return QString::asprintf(QString::asprintf("%%.%if", m_xsflag).toUtf8().constData(), value);
}

// Text that is empty or no finite number counts as 0, and a fraction is cut toward zero: "150.7"
// gives 150.
std::int64_t OrderFormModel::wholeNumber(OfControl c) const {
    bool ok = false;
    const double value = text(c).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return 0;
    // Casting a double beyond the range of int64 is undefined, so values this large are pinned to
    // the limits before the cast.
    if (value >= 9.2e18 || value <= -9.2e18) return value > 0 ? INT64_MAX : INT64_MIN;
    return static_cast<std::int64_t>(value);
}

// Only a code of exactly six characters starts a look-up; shorter ones are just stored. The record
// the query list already holds goes to the follow-ups first, then QueryGpInfo is called whether or
// not one was found.
void OrderFormModel::codeTextDidChange(const QString& code) {
    m_text[OfControl::CodeField] = code;
    if (code.size() != 6) return;
    m_text[OfControl::PriceField].clear();
    const QString gddm = tradeTypes == 8 && m_nHZFX == 0 ? saveDate.DBPHZ_ptgddm() : inputSave.gddm;
    if (m_queryDelegate) {
        if (const auto record = m_queryDelegate->GetZqInfo(code, gddm); record && m_followUps)
            m_followUps->TakeQueryRecord(*record);
    }
    if (m_followUps) m_followUps->QueryGpInfo();
}

void OrderFormModel::priceTextDidChange(const QString& typed) {
    QString price = typed;
    const int point = price.indexOf(QLatin1Char('.'));
    // Extra decimals are cut, not rounded: with m_xsflag 2, "12.345" has three after the point and
    // becomes "12.34".
    if (point >= 0 && price.size() - point - 1 > m_xsflag) price.truncate(point + 1 + m_xsflag);
    m_text[OfControl::PriceField] = price;
}

void OrderFormModel::priceTextDidEndEditing() {
    if ((IsBuyGn() || bkcbflag) && m_followUps) m_followUps->OnGpMaxBuySell();
}

// The stepper's value gives only the direction, by comparison with the last one seen; the new
// price comes from the typed text. An empty field reads as 0, so a step up gives 0.01 or 0.001 and
// a step down stays at 0.
void OrderFormModel::priceChange(double stepperValue) {
    const bool up = stepperValue > priceValue;
    priceValue = stepperValue;
    const double step = m_xsflag == 2 ? 0.01 : 0.001;
    const double price = text(OfControl::PriceField).toDouble() + (up ? step : -step);
    m_text[OfControl::PriceField] = formatPrice(std::max(price, 0.0));
}

void OrderFormModel::xjhkpriceChange(double stepperValue) {
    const bool up = stepperValue > xjhkpriceValue;
    xjhkpriceValue = stepperValue;
    const double amount = text(OfControl::RepayField).toDouble() + (up ? 0.01 : -0.01);
    m_text[OfControl::RepayField] = QString::asprintf("%.2f", std::max(amount, 0.0));
}

void OrderFormModel::numChange(double stepperValue) {
    const bool up = stepperValue > numValue;
    numValue = stepperValue;
    std::int64_t quantity = wholeNumber(OfControl::QtyField);
    if (bkcbflag) {
        // Here m_fzdsl is the smallest quantity except for type 24. With m_fzdsl 200 and a step of
        // 1, up from empty gives 1 and is lifted to 200, while down from 200 gives 199 and drops
        // to 0.
        const int step = tradeTypes == 24 ? xgsgMSGS : IsBuyGn() ? iVolSpinBuy : iVolSpinSell;
        quantity += up ? step : -step;
        if (tradeTypes == 24) quantity = std::max<std::int64_t>(quantity, 0);
        else if (quantity < m_fzdsl) quantity = up ? m_fzdsl : 0;
    } else {
        // m_ngzdw is tested before the trade type, so its values 1 and 2 set the step for type 24
        // as well.
        const int step = m_ngzdw == 1 ? 1 : m_ngzdw == 2 ? 10 : tradeTypes == 24 ? xgsgMSGS : 100;
        quantity = std::max<std::int64_t>(quantity + (up ? step : -step), 0);
    }
    // An empty or zero maximum sets no limit. With a maximum of 1000, a step from 950 to 1050 ends
    // at 1000.
    if (const std::int64_t most = wholeNumber(OfControl::MaxField); most > 0 && quantity > most) quantity = most;
    m_text[OfControl::QtyField] = QString::number(quantity);
}

void OrderFormModel::allNumClick() {
    if (const std::int64_t most = wholeNumber(OfControl::MaxField); most > 0)
        m_text[OfControl::QtyField] = QString::number(most);
}

void OrderFormModel::xjhkAllMoneyButton() {
    // Only a negative available amount blocks the copy; the text is taken over as it stands,
    // without reformatting.
    if (text(OfControl::KyjeField).toDouble() >= 0) m_text[OfControl::RepayField] = text(OfControl::XhkeField);
}

// Rewrites the quantity as a plain whole number, so "0100" becomes "100"; zero, negative or
// unreadable text leaves the field empty.
void OrderFormModel::AutoCheckWtsl() {
    const std::int64_t quantity = wholeNumber(OfControl::QtyField);
    m_text[OfControl::QtyField] = quantity <= 0 ? QString() : QString::number(quantity);
}

void OrderFormModel::doneButtonClick() {
    if (!IsCanQueryOther()) return;
    AutoCheckWtsl();
    switch (tradeTypes) {
        case 29:
        // Extensions are sent through the query list, not the follow-ups, so they branch off
        // before the null check below.
        case 30: hyzqdoBuySell(); return;
        default: break;
    }
    if (!m_followUps) return;
    if (tradeTypes == 24) {
        m_followUps->xgsgdoBuySell();
    } else if (tradeTypes == 22) {
        m_followUps->xjhkdoBuySell();
    } else if (m_followUps->PredoBuySell()) {
        if (tradeTypes == 8 && isEdition("VOLQ")) m_followUps->Get198Query();
        else m_followUps->doBuySell();
    }
}

OfFocusMove OrderFormModel::getEnter(int tag) const {
    // The size can be zero because layout uses it only for the height of the ratio label, which is
    // never a focus target here.
    const OfLayout placed = layout({0, 0});
    const auto focusIfShown = [&](OfControl c) -> std::optional<OfControl> {
        if (!placed.at(c).onScreen()) return std::nullopt;
        return c;
    };
    switch (tag) {
        case kInputTagCode: return {focusIfShown(OfControl::PriceField), false};
        case kInputTagPrice: return {focusIfShown(OfControl::QtyField), false};
        case kInputTagQuantity: return {focusIfShown(OfControl::DoneButton), true};
        default: return {};
    }
}

void OrderFormModel::hyzqdoBuySell() {
    const auto alert = [this](const QString& text, QStringList buttons, int tag) {
        if (m_alerts) m_alerts->showAlert({QStringLiteral("提示"), text, std::move(buttons), tag});
    };
    // The VOLQ layout has no days field, so there is nothing to check; hyzqdoBuySell2 sends 20
    // instead.
    if (!isEdition("VOLQ")) {
        const std::int64_t days = wholeNumber(OfControl::QtyField);
        if (days < 1 || days > 365) {
            alert(QStringLiteral("请输入正确的展期天数!"), {QStringLiteral("确定")}, kAlertTagMessage);
            return;
        }
    }
    const int selected = m_queryDelegate ? m_queryDelegate->GetSelectRowCount() : 0;
    if (selected <= 0) {
        alert(QStringLiteral("请在右侧的列表中选择要展期的合约!"), {QStringLiteral("确定")}, kAlertTagMessage);
    } else if (selected == 1) {
        hyzqdoBuySell2();
    } else {
        alert(QStringLiteral("共有%1笔合约需要申请延期,请确认!").arg(selected),
              {QStringLiteral("确定"), QStringLiteral("取消")}, kAlertTagExtendMany);
    }
}

void OrderFormModel::hyzqdoBuySell2() {
    if (!m_queryDelegate) return;
    // hyzqdoBuySell has held the days to 1 to 365 before it calls this, which keeps the cast to
    // int in range.
    m_queryDelegate->OnHyzq(isEdition("VOLQ") ? 20 : static_cast<int>(wholeNumber(OfControl::QtyField)));
}

void OrderFormModel::handleAlertResult(int response, int tag) {
    // Button answers count from 1000, so only the confirm button, listed first in the alert,
    // continues. The follow-ups hear of every answer, whatever its tag.
    if (tag == kAlertTagExtendMany && response == kInputFirstButton) OnZqSqContinue();
    if (m_followUps) m_followUps->OnAlertResult(response, tag);
}

void OrderFormModel::cleanscreen() {
    m_nsjfsindex = 0;
    m_bsjwtflag = false;
    m_text[OfControl::PriceUnit] = QStringLiteral("元");
    m_priceModeText = IsKcbPhForm() ? QStringLiteral("盘后定价委托") : QStringLiteral("限价委托");
    m_nsjwtfsdm = 0;
    m_text[OfControl::CodeField].clear();
    cleanscreen2();
    // cleanscreen2 keeps the maximum for type 24, so a full clearing has to empty it here.
    m_text[OfControl::MaxField].clear();
}

void OrderFormModel::cleanscreen2() {
    for (OfControl c : {OfControl::NameLabel, OfControl::PriceField, OfControl::QtyField, OfControl::FundsField,
                        OfControl::RepayField})
        m_text[c].clear();
    if (tradeTypes != 24) m_text[OfControl::MaxField].clear();
    m_strzqdm.clear();
    lastzqdm.reset();
    lastmaxzqdm.reset();
    lastprice.reset();
    lastkyzj.reset();
    m_bolzq = false;
    fztjg = fdtjg = 0;
}
