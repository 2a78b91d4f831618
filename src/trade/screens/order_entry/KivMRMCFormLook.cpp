// The order form's appearance: which controls show, what the order and
// credit buttons say, placeholders, images and colours by class, account,
// screen kind and direction (initData); the colours again after a skin
// change (changeScheme); and the information labels' texts with their
// coloured value.
#include <iterator>

#include "trade/screens/order_entry/KivMRMCFormState.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"
#include "trade/screens/order_entry/OrderEntryText.h"

using orderentry::DoubleValue;
using orderentry::F;

namespace {

constexpr int kMinimumCodeShown = 3;

struct LabelFormat {
    const char* format;
    const char* group;
    const char* colour;
};

// The ten information labels: the text around the value and the value's
// colour (index 0 takes "Down" for a negative value).
constexpr LabelFormat kLabelFormats[] = {
    {"涨幅 %1", "Default", "Up"},
    {"跌停 %1", "Default", "Down"},
    {"涨停 %1", "Default", "Up"},
    {"可买 %1", "TradeBar", "NoteTxtColor"},
    {"可用 %1", "TradeBar", "NoteTxtColor"},
    {"可卖 %1", "TradeBar", "NoteTxtColor"},
    {"可买 %1", "TradeBar", "NoteTxtColor"},
    {"参考汇率 %1", "TradeBar", "NoteTxtColor"},
    {"利息 %1", "Default", "Down"},
    {"全价 %1", "Default", "Up"},
};

}  // namespace

MrmcRunText KivMRMCFormState::getAttributedString(const QString& value, int index) const {
    const QString shown = value.isEmpty() ? QStringLiteral("0") : value;
    if (index < 0 || index >= static_cast<int>(std::size(kLabelFormats))) return {shown, -1, 0, {}};
    const LabelFormat& format = kLabelFormats[index];
    MrmcRunText run;
    run.text = F(QString::fromUtf8(format.format).arg(shown));
    QString inText = F(shown);
    run.start = static_cast<int>(run.text.indexOf(inText));
    if (run.start < 0) {
        inText = shown;
        run.start = static_cast<int>(run.text.indexOf(inText));
    }
    run.length = run.start < 0 ? 0 : static_cast<int>(inText.size());
    const bool falling = index == 0 && DoubleValue(shown) < 0;
    run.colour = {QString::fromLatin1(format.group), QString::fromLatin1(falling ? "Down" : format.colour)};
    return run;
}

// ---- Colours ------------------------------------------------------------------------

void KivMRMCFormState::applyColours() {
    const MrmcColour line = MrmcColour::TradeBar(m_buyLook ? "BuyCtrlLineColor" : "SellCtrlLineColor");
    const MrmcColour back = MrmcColour::TradeBar("BackColor");
    const MrmcColour clear = MrmcColour::Clear();
    const auto set = [this](MrmcControl c, MrmcColour text, MrmcColour background, MrmcColour border) {
        control(c).colours = {std::move(text), std::move(background), std::move(border)};
    };
    set(MrmcControl::CodeField, MrmcColour::TradeBar("CodeColor"), back, line);
    set(MrmcControl::CodeLabel, MrmcColour::TradeBar("NameColor"), clear, {});
    set(MrmcControl::XjButton, MrmcColour::TradeBar("QuotationsColor"), back, line);
    for (const MrmcControl c : {MrmcControl::DragBtn, MrmcControl::SubButton, MrmcControl::AddButton,
                                MrmcControl::SubButton1, MrmcControl::AddButton1})
        set(c, {}, {}, line);
    set(MrmcControl::SjLabel, MrmcColour::TradeBar("TxtColor"), back, {});
    for (const MrmcControl c : {MrmcControl::PriceField, MrmcControl::BuyAmountField})
        set(c, MrmcColour::TradeBar("TxtColor"), back, line);
    for (const MrmcControl c :
         {MrmcControl::UpPriceLable, MrmcControl::UPDownLabel, MrmcControl::DownLabel, MrmcControl::UpLabel,
          MrmcControl::HLLabel, MrmcControl::UpMountLable, MrmcControl::BuyAmountLable, MrmcControl::BuyMoneyLable})
        set(c, MrmcColour::TradeBar("SubTxtColor"), clear, {});
    for (const MrmcControl c : {MrmcControl::DownPriceLable, MrmcControl::DownMountLable})
        set(c, MrmcColour::White(), clear, {});
    set(MrmcControl::BuyClickButton, MrmcColour::TradeBar("QuotationsColor"),
        MrmcColour::TradeBar(m_buyLook ? "BuyBackColor" : "SellBackColor"), {});
}

void KivMRMCFormState::changeScheme() {
    Change change(*this);
    m_buyLook = buy();
    if (m_manager && m_manager->stype_h() == 1) {
        setHidden({MrmcControl::DownLabel, MrmcControl::UpLabel}, false);
        setHidden({MrmcControl::HLLabel, MrmcControl::UpMountLable, MrmcControl::DownMountLable,
                   MrmcControl::UpPriceLable, MrmcControl::DownPriceLable},
                  true);
    }
    applyColours();
    setPlaceholder(MrmcControl::CodeField, F(QStringLiteral("请输入股票代码")), true);
    setPlaceholder(MrmcControl::PriceField, F(m_buyLook ? QStringLiteral("买入价") : QStringLiteral("卖出价")), true);
    setPlaceholder(MrmcControl::BuyAmountField, F(m_buyLook ? QStringLiteral("买入量") : QStringLiteral("卖出量")),
                   true);
    control(MrmcControl::BuyClickButton).text = F(m_buyLook ? QStringLiteral("买 入") : QStringLiteral("卖 出"));
    requestFocus(MrmcControl::CodeField);
}

// ---- Set-up -------------------------------------------------------------------------

void KivMRMCFormState::applyStepImages(bool hongKong) {
    const bool buying = buy();
    const QString plus = hongKong ? (buying ? QStringLiteral("GGTup_type2") : QStringLiteral("GGTup_type2_Sell"))
                                  : (buying ? QStringLiteral("add_type2") : QStringLiteral("addsell_quick"));
    const QString minus = hongKong ? (buying ? QStringLiteral("GGTdown_type2") : QStringLiteral("GGTdown_type2_Sell"))
                                   : (buying ? QStringLiteral("jian_type2") : QStringLiteral("downsell_quick"));
    control(MrmcControl::AddButton).image = control(MrmcControl::AddButton1).image = plus;
    control(MrmcControl::SubButton).image = control(MrmcControl::SubButton1).image = minus;
}

void KivMRMCFormState::initData() {
    Change change(*this);
    build(sizesOfSkin());
    if (!m_manager) return;
    const KivAStockManager& m = *m_manager;
    if (m.code().size() > kMinimumCodeShown) control(MrmcControl::CodeField).text = m.code();
    customXY.clear();
    firstPrice = false;
    m_strMSGS = QStringLiteral("100");
    m_minMRChangePrice = m_minMQChangePrice = QStringLiteral("0.01");
    applyStepImages(false);
    switch (m.stype_h()) {
        case 1: appearanceAShare(); break;
        case 2: appearanceHongKong(); break;
        case 31:
        case 32: appearanceBond(); break;
        default: break;
    }
}

void KivMRMCFormState::appearanceAShare() {
    const KivAStockManager& m = *m_manager;
    const bool buying = m.vtype() == 1;
    MrmcControlState& order = control(MrmcControl::BuyClickButton);
    MrmcControlState& credit = control(MrmcControl::XYButton);
    setHidden({MrmcControl::DownLabel, MrmcControl::UpLabel}, false);
    setHidden({MrmcControl::HLLabel, MrmcControl::UpMountLable, MrmcControl::DownMountLable, MrmcControl::UpPriceLable,
               MrmcControl::DownPriceLable},
              true);
    const auto sideLook = [&] {
        order.colours.background = MrmcColour::TradeBar(buying ? "BuyBackColor" : "SellBackColor");
        setPlaceholder(MrmcControl::PriceField, F(buying ? QStringLiteral("买入价") : QStringLiteral("卖出价")), true);
        setPlaceholder(MrmcControl::BuyAmountField, F(buying ? QStringLiteral("买入量") : QStringLiteral("卖出量")),
                       true);
    };
    const std::uint64_t host = m.hostType();
    if (host == 0 || host == 99) {
        GPType = 1;
        credit.hidden = true;
        order.hidden = false;
        sideLook();
        order.text = buying ? QStringLiteral("买入") : QStringLiteral("卖出");
        control(MrmcControl::BuyMoneyLable).hidden = !buying;
        return;
    }
    if (host != 1) return;
    GPType = 5;
    credit.hidden = false;
    m_orderRow = MrmcOrderRow::CreditPair;
    sideLook();
    const bool kind6 = m.sttype() == 6;
    const bool special = m.xyZXRZRQ() == 1;
    QString title;
    if (buying) {
        customXY = {F(QStringLiteral("融资买入")), F(QStringLiteral("担保品买入"))};
        if (kind6) {
            control(MrmcControl::BuyMoneyLable).hidden = false;
            title = F(QStringLiteral("担保品买入"));
        } else {
            control(MrmcControl::BuyMoneyLable).hidden = m_cSetting && m_cSetting->isShowRZKY();
            title = F(special ? QStringLiteral("专项融资买入") : QStringLiteral("融资买入"));
        }
    } else {
        control(MrmcControl::BuyMoneyLable).hidden = m_cSetting && m_cSetting->isNotDisplayKY_RQMC();
        customXY = {F(QStringLiteral("融券卖出")), F(QStringLiteral("担保品卖出"))};
        if (kind6) {
            title = F(QStringLiteral("担保品卖出"));
        } else {
            title = F(special ? QStringLiteral("专项融券卖出") : QStringLiteral("融券卖出"));
            control(MrmcControl::DragBtn).hidden =
                m_cSetting && m_cSetting->BJFSBTN() == 1 && m.xyZXRZRQ() == 0 && m_hostType == 1;
        }
    }
    order.text = credit.text = title;
    if (m_cSetting && m_cSetting->isHiddenDBPtoRZ()) {
        // The order button alone across the row, keeping the credit title.
        credit.hidden = true;
        m_orderRow = MrmcOrderRow::Alone;
    } else {
        order.text = buying ? QStringLiteral("买入") : QStringLiteral("卖出");
    }
}

void KivMRMCFormState::appearanceHongKong() {
    const KivAStockManager& m = *m_manager;
    const bool buying = m.vtype() == 1;
    GPType = 2;
    control(MrmcControl::XjButton).text = F(QStringLiteral("增强限价盘"));
    setHidden({MrmcControl::DownLabel, MrmcControl::UpLabel, MrmcControl::XYButton}, true);
    setHidden({MrmcControl::HLLabel, MrmcControl::BuyClickButton, MrmcControl::UpMountLable,
               MrmcControl::DownMountLable, MrmcControl::UpPriceLable, MrmcControl::DownPriceLable},
              false);
    control(MrmcControl::BuyMoneyLable).hidden = !buying;
    QString& title = control(MrmcControl::BuyClickButton).text;
    switch (m.sttype()) {
        case 7: title = buying ? QStringLiteral("沪港通买入") : QStringLiteral("沪港通卖出"); break;
        case 13: title = buying ? QStringLiteral("深港通买入") : QStringLiteral("深港通卖出"); break;
        case 14: title = buying ? QStringLiteral("买入") : QStringLiteral("卖出"); break;
        default: break;
    }
    control(MrmcControl::BuyClickButton).colours.background =
        MrmcColour::TradeBar(buying ? "BuyBackColor" : "SellBackColor");
    setPlaceholder(MrmcControl::PriceField, F(buying ? QStringLiteral("买入价") : QStringLiteral("卖出价")), true);
    setPlaceholder(MrmcControl::BuyAmountField, F(buying ? QStringLiteral("买入量") : QStringLiteral("卖出量")), true);
    applyStepImages(true);
}

void KivMRMCFormState::appearanceBond() {
    const KivAStockManager& m = *m_manager;
    const bool buying = m.vtype() == 1;
    control(MrmcControl::XjButton).text = F(QStringLiteral("限价委托"));
    setHidden({MrmcControl::DownLabel, MrmcControl::UpLabel, MrmcControl::BuyClickButton}, false);
    setHidden({MrmcControl::HLLabel, MrmcControl::XYButton, MrmcControl::UpMountLable, MrmcControl::DownMountLable,
               MrmcControl::UpPriceLable, MrmcControl::DownPriceLable},
              true);
    QString title;
    if (m.hostType() == 1) {
        const bool special = m.xyZXRZRQ() != 0;
        if (buying)
            title = m.xyMRType() == 1 ? (special ? QStringLiteral("专项融资买入") : QStringLiteral("融资买入"))
                    : m.xyMRType() == 2 ? QStringLiteral("担保品买入")
                                        : QStringLiteral("买入");
        else
            title = m.xyMRType() == 3 ? (special ? QStringLiteral("专项融券卖出") : QStringLiteral("融券卖出"))
                    : m.xyMRType() == 4 ? QStringLiteral("担保品卖出")
                                        : QStringLiteral("卖出");
    } else if (buying) {
        title = m.b_isGZHG() ? QStringLiteral("融资下单") : QStringLiteral("买入");
    } else {
        title = m.b_isGZHG() ? QStringLiteral("融券下单") : QStringLiteral("卖出");
    }
    control(MrmcControl::BuyClickButton).text = title;
    control(MrmcControl::BuyMoneyLable).hidden = !buying;
    setPlaceholder(MrmcControl::BuyAmountField, F(buying ? QStringLiteral("买入量") : QStringLiteral("卖出量")), false);
    control(MrmcControl::BuyClickButton).colours.background =
        MrmcColour::TradeBar(buying ? "BuyBackColor" : "SellBackColor");
}
