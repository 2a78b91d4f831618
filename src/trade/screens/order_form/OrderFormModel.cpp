/*
 * Holds the order form's state as texts and tints per control and derives captions, units and
 * focus from the trade type, the edition and the market flags. The constructor fills in neutral
 * texts, then dealBorS adapts them to the trade type; dealTitleS later refines them for repo and
 * pledge business. Views read through text, tint and the focus getters, of which the take ones
 * hand out a request once. Because dealBorS and dealTitleS write the same captions, the last one
 * called decides the wording.
 */
#include "trade/screens/order_form/OrderFormModel.h"

#include <algorithm>
#include <utility>

#include "trade/core/KivTC50ClientInfo.h"
#include "ui/config/CustomSetting.h"

namespace {

// Paired by index with kTitleControls below, and in the row order that layout gives the titles; a
// change to one list must be made in all three places.
const QStringList kMainTitles{QStringLiteral("股东代码:"), QStringLiteral("证券代码:"), QStringLiteral("报价方式:"),
                              QStringLiteral("买入价格:"), QStringLiteral("可用资金:"), QStringLiteral("最大可买:"),
                              QStringLiteral("买入数量:")};

constexpr OfControl kTitleControls[] = {OfControl::TitleGddm,  OfControl::TitleCode,  OfControl::TitleMode,
                                        OfControl::TitlePrice, OfControl::TitleFunds, OfControl::TitleMax,
                                        OfControl::TitleQty};

}  // namespace

// A null custom is allowed: the flag then reads false. The view height is seven confirm rows plus
// 70, so a confirmHeight of 26 gives 252.
OrderFormModel::OrderFormModel(int tag, int tradeType, int hostType, const CustomSetting* custom, double confirmHeight)
    : ntag(tag),
      tradeTypes(tradeType),
      m_nhostype(hostType),
      m_btirbflag(custom && custom->btirbflag()),
      m_custom(custom),
      m_qsjc(custom ? custom->m_qsjc() : QString()),
      m_titleLabelArray(kMainTitles),
      m_fxjhkViewHeight(7 * confirmHeight + 70) {
    for (std::size_t i = 0; i < std::size(kTitleControls); ++i) m_text[kTitleControls[i]] = kMainTitles[int(i)];
    m_text[OfControl::MaxUnit] = m_text[OfControl::QtyUnit] = QStringLiteral("股");
    m_text[OfControl::PriceUnit] = m_text[OfControl::KyjeUnit] = m_text[OfControl::XhkeUnit] =
        m_text[OfControl::RepayUnit] = QStringLiteral("元");
    m_text[OfControl::MarketModeLabel] = QStringLiteral("市价委托");
    m_text[OfControl::AllButton] = m_text[OfControl::XhkeAllButton] = QStringLiteral("全部");
    m_text[OfControl::DbphzButton] = m_text[OfControl::XqhqButton] = QStringLiteral("下  单");
    m_text[OfControl::XjhkButton] = QStringLiteral("确定");
    m_text[OfControl::XgsgButton] = QStringLiteral("申  购");
    m_text[OfControl::HyzqButton] = QStringLiteral("申请展期");
    m_text[OfControl::KyjeField] = QStringLiteral("0.00");
    m_text[OfControl::SgjgField] = QStringLiteral("0");
    m_text[OfControl::HzfxCombo] = HZFXArray.first();
    m_text[OfControl::BzCombo] = BZArray.first();
    m_priceModeText = QStringLiteral("限价委托");
    tradeccf.loadTradeccf();
    ReinitSjwtfs();
    // Must come after the default titles, since it overwrites the buying captions on a selling
    // form.
    dealBorS();
}

OrderFormModel::~OrderFormModel() { ForgetOrdinaryPassword(); }

// Can be called repeatedly: with no password stored, the fill has no characters to touch.
void OrderFormModel::ForgetOrdinaryPassword() {
    // Once the record lets it go, this copy is the text's only holder, so
    // filling it overwrites the characters where they were stored.
    QString password = saveDate.DBPHZ_dfmm();
    saveDate.setDBPHZ_dfmm(QString());
    password.fill(QChar(u'\0'));
}

// Missing or unreadable parts become 0 and parts past the third are ignored: "8,1" gives 8, 1, 0,
// and "x,2,3,4" gives 0, 2, 3.
OrderFormModel::RunTag OrderFormModel::ParseRunTag(const QString& runTag) {
    const QStringList parts = runTag.split(QLatin1Char(','));
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i) values[i] = parts[i].trimmed().toInt();
    return {values[0], values[1], values[2]};
}

bool OrderFormModel::IsBuyTag(int tag) { return tag == 0 || tag == 2 || tag == 21 || tag == 24 || tag == 27; }

bool OrderFormModel::BuildsTitles(int tradeType) {
    return tradeType != 8 && tradeType != 22 && tradeType != 23 && tradeType != 29;
}

// Rerunning dealBorS also puts back the plain buying or selling captions, so repo wording is gone
// until dealTitleS runs again. For the repayment and extension forms it may ask for the focus
// anew.
void OrderFormModel::setEdition(const QString& code) {
    m_qsjc = code;
    ReinitSjwtfs();
    dealBorS();
}

bool OrderFormModel::IsCreditAccount() const {
    // With no client or no main funds account the form counts as an ordinary one; layout then
    // places no ratio label.
    return m_pclient && m_pclient->mainzjzh() && m_pclient->mainzjzh()->xyjyflag() != 0;
}

// An empty name means the operation has none of its own. Types without a case, and type 1, are
// named only on a credit account; type 8 depends on the direction in m_nHZFX.
QString OrderFormModel::OperationName() const {
    const bool credit = IsCreditAccount();
    switch (tradeTypes) {
        case 1: return credit ? QStringLiteral("担保品卖出") : QString();
        case 2: return QStringLiteral("融资买入");
        case 3: return QStringLiteral("融券卖出");
        case 8: return m_nHZFX == 0 ? QStringLiteral("担保品划入") : QStringLiteral("担保品划出");
        case 20: return QStringLiteral("卖券还款");
        case 21: return QStringLiteral("买券还券");
        case 22: return isEdition("VOLQ") ? QStringLiteral("直接还款") : QStringLiteral("现金还款");
        case 23: return QStringLiteral("现券还券");
        case 24: return QStringLiteral("新股申购");
        case 25: return QStringLiteral("科创板买入");
        case 26: return QStringLiteral("科创板卖出");
        case 29:
        case 30: return QString();
        default: return credit ? QStringLiteral("担保品买入") : QString();
    }
}

QString OrderFormModel::GetGDTypeStr(int zhlb) {
    static const std::map<int, const char*> names{{0, "深A"},        {1, "沪A"},     {2, "深B"},     {3, "沪B"},
                                                  {12, "三板A"},     {13, "三板B"},  {14, "三板港"}, {21, "郑交所"},
                                                  {22, "上交所"},    {23, "大交所"}, {26, "中金所"}, {38, "新三板A股"},
                                                  {39, "新三板B股"}, {40, "沪港通"}, {41, "深港通"}};
    // Uses find because the map is shared and const; an unknown type gives an empty string.
    const auto it = names.find(zhlb);
    return it == names.end() ? QString() : QString::fromUtf8(it->second);
}

// A control never written reads as empty and is not added to the map, so numeric readers such as
// wholeNumber see it as 0.
QString OrderFormModel::text(OfControl c) const {
    const auto it = m_text.find(c);
    return it == m_text.end() ? QString() : it->second;
}

void OrderFormModel::setText(OfControl c, const QString& text) { m_text[c] = text; }

OfTint OrderFormModel::tint(OfControl c) const {
    const auto it = m_tint.find(c);
    return it == m_tint.end() ? OfTint::Normal : it->second;
}

// Reading empties the request, so a focus move is carried out once and not repeated at the next
// refresh.
std::optional<OfControl> OrderFormModel::takeFocusRequest() { return std::exchange(m_focusRequest, std::nullopt); }

// A control that is off screen in the present layout is ignored and an earlier pending request
// stays; otherwise the latest one wins.
void OrderFormModel::requestFocus(OfControl c) {
    if (layout({0, 0}).at(c).onScreen()) m_focusRequest = c;
}

void OrderFormModel::answerFocus(OfControl c) {
    if (layout({0, 0}).at(c).onScreen()) m_answerFocus = c;
}

std::optional<OfControl> OrderFormModel::takeAnswerFocus() { return std::exchange(m_answerFocus, std::nullopt); }

// Sets the starting captions by trade type. Types with a panel of their own return early and keep
// the constructor's titles; the rest get price, maximum, quantity and button wording with the tint
// of their side.
void OrderFormModel::dealBorS() {
    m_text[OfControl::MaxUnit] = QStringLiteral("股");
    switch (tradeTypes) {
        case 8:
        case 23: showType = 1; return;
        case 22:
            showType = 0;
            m_focusRequest = OfControl::RepayField;
            return;
        case 24: showType = 0; return;
        case 29:
        case 30:
            showType = 0;
            // Only editions other than VOLQ place a quantity field on the extension panel, so only
            // they have something to focus.
            if (!isEdition("VOLQ")) m_focusRequest = OfControl::QtyField;
            return;
        default: break;
    }
    showType = 1;
    const bool buy = IsBuyGn();
    const OfTint side = buy ? OfTint::Buy : OfTint::Sell;
    m_text[OfControl::TitlePrice] = buy ? QStringLiteral("买入价格:") : QStringLiteral("卖出价格:");
    // Type 2 buys with borrowed money, so its maximum is worded as what can be financed; the buy
    // test comes first, so the type matters on the buying side alone.
    m_text[OfControl::TitleMax] = !buy              ? QStringLiteral("最大可卖:")
                                  : tradeTypes == 2 ? QStringLiteral("最大可融:")
                                                    : QStringLiteral("最大可买:");
    m_text[OfControl::TitleQty] = buy ? QStringLiteral("买入数量:") : QStringLiteral("卖出数量:");
    m_text[OfControl::DoneButton] = buy ? QStringLiteral("买入下单") : QStringLiteral("卖出下单");
    m_tint[OfControl::TitlePrice] = m_tint[OfControl::TitleQty] = m_tint[OfControl::DoneButton] = side;
}

QString OrderFormModel::priceCaption() const {
    // Tested first, so a market order with bkcbflag shows the protective limit price whatever the
    // direction or repo state.
    if (bkcbflag && m_bsjwtflag) return QStringLiteral("保护限价:");
    if (IsBuyGn()) {
        if (m_bolhg) return m_bzyck ? QStringLiteral("出库价格:") : QStringLiteral("融资价格:");
        return QStringLiteral("买入价格:");
    }
    if (m_bolhg) return m_bzyrk ? QStringLiteral("入库价格:") : QStringLiteral("融券价格:");
    return QStringLiteral("卖出价格:");
}

void OrderFormModel::dealTitleS() {
    // Transfers show the panel's own titles, which have no price or side.
    if (tradeTypes == 8) return;
    const bool buy = IsBuyGn();
    // The three words of a pledge-out or pledge-in, a repo and a plain
    // order, for the direction.
    const bool pledge = m_bolhg && (buy ? m_bzyck : m_bzyrk);
    // The pledge flags count only together with m_bolhg, m_bzyck for buying and m_bzyrk for
    // selling. A repo purchase that is no pledge-out gets 融资 here and 融 in the maximum, so its
    // captions read 融资数量, 融资下单 and 最大可融.
    const QString word = pledge    ? (buy ? QStringLiteral("出库") : QStringLiteral("入库"))
                         : m_bolhg ? (buy ? QStringLiteral("融资") : QStringLiteral("融券"))
                                   : (buy ? QStringLiteral("买入") : QStringLiteral("卖出"));
    const QString maxWord = pledge    ? (buy ? QStringLiteral("出") : QStringLiteral("入"))
                            : m_bolhg ? QStringLiteral("融")
                                      : (buy ? QStringLiteral("买") : QStringLiteral("卖"));
    m_text[OfControl::TitlePrice] = priceCaption();
    m_text[OfControl::TitleMax] =
        QStringLiteral("最大可%1:").arg(buy && tradeTypes == 2 ? QStringLiteral("融") : maxWord);
    m_text[OfControl::TitleQty] = word + QStringLiteral("数量:");
    m_text[OfControl::DoneButton] = word + QStringLiteral("下单");
    const OfTint side = buy ? OfTint::Buy : OfTint::Sell;
    m_tint[OfControl::TitlePrice] = m_tint[OfControl::TitleQty] = m_tint[OfControl::DoneButton] = side;
    // In the market mode row layout collapses the price field, so a unit left there would stand
    // beside no price.
    m_text[OfControl::PriceUnit] = marketModeRow() ? QString() : QStringLiteral("元");
}
