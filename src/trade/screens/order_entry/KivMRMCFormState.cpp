// The order form's state: the build of the controls, the screen
// controller's calls, the model's announcements and the code lookup.
#include "trade/screens/order_entry/KivMRMCFormState.h"

#include "trade/screens/order_entry/KivMRMCFormLayout.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"
#include "trade/screens/order_entry/OrderEntryText.h"
#include "ui/common/KivSizeSet.h"

using orderentry::DoubleValue;
using orderentry::F;

namespace {

// A lookup answer of this many entries or fewer found no security.
constexpr int kNotFoundSize = 7;
// The code field is looked up at exactly this length; a shorter or longer text is only stored.
constexpr int kCodeLength = 6;

// The process's last protective-price state.
bool g_lastProtective = false;

}  // namespace

// The four values fill Sizes by position, so their order here must follow the order of its
// members.
KivMRMCFormState::Sizes KivMRMCFormState::sizesOfSkin() {
    const KivSizeSet& sizes = KivSizeSet::sharedInstance();
    const QString group = QStringLiteral("TradeComponent");
    return {sizes.GetSize(group, QStringLiteral("FontSub")), sizes.GetSize(group, QStringLiteral("FontInput")),
            sizes.GetSize(group, QStringLiteral("LabelSpace")), sizes.GetSize(group, QStringLiteral("ConfirmHeight"))};
}

KivMRMCFormState::KivMRMCFormState(QObject* parent) : QObject(parent) {}

// Uses the handles that setNotification kept. QObject's own destructor would cut the connections
// too, but only after this class's members are gone.
KivMRMCFormState::~KivMRMCFormState() {
    for (const QMetaObject::Connection& connection : m_modelConnections) disconnect(connection);
}

// Shared by every form in the process, not kept per object. ResetSjLabel compares it with the
// current mode to decide whether a typed price survives, so a new form is measured against what
// the last one left.
bool KivMRMCFormState::lastProtective() { return g_lastProtective; }

void KivMRMCFormState::setLastProtective(bool protective) { g_lastProtective = protective; }

// While m_cSetting is null, BuyBtnClick skips its new-issue check, so this has to run before
// orders are taken.
void KivMRMCFormState::setHostType(std::uint64_t hostType) {
    m_hostType = hostType;
    m_cSetting = &KivTradeConfig_V2::sharedInstance(hostType);
}

// False without a manager as well, so a form built before its manager is set gets the selling
// look.
bool KivMRMCFormState::buy() const { return m_manager && m_manager->vtype() == 1; }

// After-hours code 10 does not count: OnSelBjfsMenu leaves the market flag off for it, and its
// price is an ordinary order price.
bool KivMRMCFormState::protective() const { return m_manager && m_manager->m_bsjwtflag() && m_manager->bkcbflag(); }

// Reading empties the request: a second call gives nullopt, so one request moves the focus once.
std::optional<MrmcControl> KivMRMCFormState::takeFocusRequest() { return std::exchange(m_focus, std::nullopt); }

// The pair is start and length, and is handed out once like the focus request. After
// ChangeWtPrice("12.34") it is (4, 1), the final "4".
std::optional<std::pair<int, int>> KivMRMCFormState::takePriceSelection() {
    return std::exchange(m_priceSelection, std::nullopt);
}

MrmcFrames KivMRMCFormState::frames() const { return MrmcLayout(m_sizes.CH, m_sizes.LS, m_fspan, m_orderRow); }

// ---- The build ----------------------------------------------------------------------

void KivMRMCFormState::setPlaceholder(MrmcControl c, const QString& text, bool tipColour) {
    // The tip colour follows m_buyLook at the time of the call, so build sets that flag before its
    // first placeholder. Without tipColour the colour stays default-constructed.
    MrmcPlaceholder placeholder{text, {}};
    if (tipColour) placeholder.colour = MrmcColour::TradeBar(m_buyLook ? "BuyTipLineColor" : "SellTipLineColor");
    control(c).placeholder = placeholder;
}

void KivMRMCFormState::setHidden(std::initializer_list<MrmcControl> controls, bool hidden) {
    for (const MrmcControl c : controls) control(c).hidden = hidden;
}

// The index picks the styling in getAttributedString. Callers here use 0 for the change, 1 and 2
// for the lower and upper limit, 3, 5 or 6 for the largest quantity, 4 for the funds, 7 for the
// exchange rate, 8 and 9 for a bond's interest and full price.
void KivMRMCFormState::setValueLabel(MrmcControl c, const QString& value, int index) {
    control(c).run = getAttributedString(value, index);
}

// Takes effect once: later calls return at once, even with other sizes or after the side has
// changed. The manager should be set beforehand, because the side, the after-hours flag and the
// largest quantity are read from it here.
void KivMRMCFormState::build(const Sizes& sizes) {
    if (m_built) return;
    Change change(*this);
    m_built = true;
    m_sizes = sizes;
    LFONT = sizes.LFONT;
    CFONT = sizes.CFONT;
    m_buyLook = buy();
    const bool afterHours = m_manager && m_manager->m_bkcbphdjflag();

    control(MrmcControl::CodeField).text.clear();
    setPlaceholder(MrmcControl::CodeField, F(QStringLiteral("请输入股票代码")), true);
    control(MrmcControl::XjButton).text = F(QStringLiteral("限价委托"));
    // Only the build sets the menu flag: the after-hours screen never pops
    // the menu up.
    m_menuFlag = !afterHours;
    control(MrmcControl::DragBtn).image = m_buyLook ? QStringLiteral("drag_type") : QStringLiteral("drag_type2");
    ReInitBjfsMenu();
    MrmcControlState& cover = control(MrmcControl::SjLabel);
    cover.text = F(QStringLiteral("市价委托"));
    // Alpha and front are switched as a pair, here as in ResetSjLabel and viewWillAppear; changing
    // one alone would leave the cover half shown.
    cover.alpha = 0;
    cover.front = false;
    for (const MrmcControl minus : {MrmcControl::SubButton, MrmcControl::SubButton1}) {
        control(minus).text = QStringLiteral("-");
        control(minus).image = QStringLiteral("jian_type2");
    }
    for (const MrmcControl plus : {MrmcControl::AddButton, MrmcControl::AddButton1}) {
        control(plus).text = QStringLiteral("+");
        control(plus).image = QStringLiteral("add_type2");
    }
    // Starting steps only; Manager_GotData overwrites them for GPType 2.
    control(MrmcControl::DownPriceLable).text = control(MrmcControl::UpPriceLable).text = F(QStringLiteral("0.01"));
    control(MrmcControl::DownMountLable).text = control(MrmcControl::UpMountLable).text = F(QStringLiteral("100"));
    setHidden({MrmcControl::DownPriceLable, MrmcControl::UpPriceLable, MrmcControl::DownMountLable,
               MrmcControl::UpMountLable, MrmcControl::HLLabel, MrmcControl::XYButton},
              true);
    setPlaceholder(MrmcControl::PriceField, F(m_buyLook ? QStringLiteral("买入价") : QStringLiteral("卖出价")), true);
    setPlaceholder(MrmcControl::BuyAmountField, F(m_buyLook ? QStringLiteral("买入量") : QStringLiteral("卖出量")),
                   true);
    // Manager_ShuaXin later replaces the two limits with the summary's values, but writes the
    // change straight to its label and leaves ZFNum alone.
    ZFNum = dieTNum = zhangTNum = QStringLiteral("0.00");
    setValueLabel(MrmcControl::UPDownLabel, ZFNum, 0);
    setValueLabel(MrmcControl::DownLabel, dieTNum, 1);
    setValueLabel(MrmcControl::UpLabel, zhangTNum, 2);
    control(MrmcControl::HLLabel).text = F(QStringLiteral("参考汇率"));
    KMNum = KYNum = QStringLiteral("0");
    setValueLabel(MrmcControl::BuyAmountLable, m_manager ? m_manager->labelMaxNum() : QString(), m_buyLook ? 3 : 5);
    setValueLabel(MrmcControl::BuyMoneyLable, KYNum, 4);
    control(MrmcControl::BuyClickButton).text = F(m_buyLook ? QStringLiteral("买 入") : QStringLiteral("卖 出"));
    control(MrmcControl::XYButton).text = F(QStringLiteral("融资买入"));
    control(MrmcControl::XYButton).image = QStringLiteral("JYbg_type2");
    control(MrmcControl::XYArrow).image = QStringLiteral("drag_type2");
    applyColours();
}

// ---- Following the model ------------------------------------------------------------

void KivMRMCFormState::setNotification() {
    // Old connections go first, so a repeated call or a new manager does not deliver a signal
    // twice; a doubled result signal would queue the same result sheet twice.
    for (const QMetaObject::Connection& connection : m_modelConnections) disconnect(connection);
    m_modelConnections.clear();
    if (!m_manager) return;
    m_modelConnections.push_back(
        connect(m_manager, &KivAStockManager::Manager_ShuaXin, this, &KivMRMCFormState::Manager_ShuaXin));
    m_modelConnections.push_back(
        connect(m_manager, &KivAStockManager::Manager_GotData, this, &KivMRMCFormState::Manager_GotData));
    m_modelConnections.push_back(connect(m_manager, &KivAStockManager::Manager_ReturnResultData, this,
                                         &KivMRMCFormState::Manager_ReturnResultData));
}

void KivMRMCFormState::Manager_ShuaXin() {
    if (!m_manager) return;
    Change change(*this);
    const KivAStockManager& m = *m_manager;
    const QVariantMap& summary = m.summaryData();
    zhangTNum = summary.value(F(QStringLiteral("涨停"))).toString();
    dieTNum = summary.value(F(QStringLiteral("跌停"))).toString();
    // A null name keeps the label as it is, while an empty but non-null one replaces it.
    if (!m.m_labelZQName().isNull()) control(MrmcControl::CodeLabel).text = F(m.m_labelZQName());
    // A price the user typed (0.00001 or more) stays; so does an empty
    // field in protective-price mode, where the user types the protection.
    QString& price = control(MrmcControl::PriceField).text;
    const bool typed = !price.isEmpty() && DoubleValue(price) >= 0.00001;
    // The code must match the field, or the quote of the previous security could land in the form
    // of the one just typed. A zero quote is never filled in, and a field holding "0" counts as
    // untyped and is replaced.
    if (!protective() && !typed && !m.presentPrice().isNull() && DoubleValue(m.presentPrice()) != 0 &&
        m.code() == text(MrmcControl::CodeField)) {
        // Fixed decimals: with numlimit 2, a quote of 10.5 becomes "10.50". From then on the field
        // counts as typed, so later refreshes leave this price standing until something clears it.
        price = QString::number(DoubleValue(m.presentPrice()), 'f', m.numlimit());
        firstPrice = true;
    }
    setValueLabel(MrmcControl::UPDownLabel, summary.value(F(QStringLiteral("涨幅"))).toString(), 0);
    // For this class the two limit labels carry interest and full price instead; the limits are
    // still kept in zhangTNum and dieTNum.
    if (m.stype_h() == 32) {
        setValueLabel(MrmcControl::DownLabel, summary.value(F(QStringLiteral("利息"))).toString(), 8);
        setValueLabel(MrmcControl::UpLabel, summary.value(F(QStringLiteral("全价"))).toString(), 9);
    } else {
        setValueLabel(MrmcControl::DownLabel, dieTNum, 1);
        setValueLabel(MrmcControl::UpLabel, zhangTNum, 2);
    }
}

void KivMRMCFormState::Manager_GotData() {
    if (!m_manager) return;
    Change change(*this);
    const KivAStockManager& m = *m_manager;
    m_minMQChangePrice = m.m_minMQChangePrice();
    m_minMRChangePrice = m.m_minMRChangePrice();
    m_strMSGS = m.m_strMSGS();
    const bool buying = m.vtype() == 1;
    const auto funds = [&] { setValueLabel(MrmcControl::BuyMoneyLable, m.labelPurchasingPower(), 4); };
    const auto most = [&](int index) { setValueLabel(MrmcControl::BuyAmountLable, m.labelMaxNum(), index); };
    // The branch order matters: every stype_h 1 case is settled by the first three branches, so
    // GPType 2 is looked at only for other classes.
    if (m.stype_h() == 1 && GPType == 1) {
        if (buying) {
            funds();
            most(3);
        } else {
            most(5);
        }
    } else if (m.stype_h() == 1 && GPType == 5) {
        if (buying) {
            funds();
            most(m.sttype() == 5 ? 6 : 3);
        } else {
            most(5);
            // Unlike GPType 1, a sale here refreshes the funds too.
            funds();
        }
    } else if (m.stype_h() == 1) {
        return;
    } else if (GPType == 2) {
        control(MrmcControl::UpMountLable).text = control(MrmcControl::DownMountLable).text = F(m.m_strMSGS());
        // Without an exchange rate only the quantity steps have been updated; funds, largest
        // quantity and price steps keep their old values.
        if (m.m_labelHL().isEmpty()) return;
        setValueLabel(MrmcControl::HLLabel, m.m_labelHL(), 7);
        const QString step = F(buying ? m.m_minMRChangePrice() : m.m_minMQChangePrice());
        if (buying) {
            funds();
            most(3);
        } else {
            most(5);
        }
        control(MrmcControl::UpPriceLable).text = control(MrmcControl::DownPriceLable).text = step;
    } else if (m.stype_h() == 31 || m.stype_h() == 32) {
        if (buying) {
            funds();
            most(3);
        } else {
            most(5);
        }
        if (m.hostType() == 0 && m.b_isGZHG())
            control(MrmcControl::BuyClickButton).text =
                buying ? QStringLiteral("融资下单") : QStringLiteral("融券下单");
    }
}

// ---- The screen controller's calls --------------------------------------------------

void KivMRMCFormState::SetZqInfo(const QVariantMap& security) {
    Change change(*this);
    control(MrmcControl::CodeField).text = security.value(QStringLiteral("ZQCODE")).toString();
    control(MrmcControl::CodeLabel).text = security.value(QStringLiteral("ZQNAME")).toString();
    // Emptying the price also lets the next Manager_ShuaXin fill in the new security's quote,
    // which a leftover price would block.
    control(MrmcControl::PriceField).text.clear();
    control(MrmcControl::BuyAmountField).text.clear();
}

void KivMRMCFormState::ChangeWtPrice(const QString& price) {
    // A market order outside the STAR market has its price field covered, so a price handed in is
    // dropped.
    if (!m_manager || (m_manager->m_bsjwtflag() && !m_manager->bkcbflag())) return;
    Change change(*this);
    control(MrmcControl::PriceField).text = price;
    // The next key press replaces the last digit.
    if (!price.isEmpty()) m_priceSelection = std::make_pair(static_cast<int>(price.size()) - 1, 1);
    requestFocus(MrmcControl::PriceField);
}

void KivMRMCFormState::cleandata() {
    Change change(*this);
    control(MrmcControl::PriceField).text.clear();
    control(MrmcControl::BuyAmountField).text.clear();
}

// ---- Typing a code ------------------------------------------------------------------

void KivMRMCFormState::setFieldText(MrmcControl field, const QString& text) {
    Change change(*this);
    control(field).text = text;
}

void KivMRMCFormState::priceTyped(const QString& typed) {
    setFieldText(MrmcControl::PriceField, typed);
    // A market mode outside the STAR market sends no price; a price that is
    // no number yet (an empty field, a lone point) asks nothing.
    if (!m_manager || (m_manager->m_bsjwtflag() && !m_manager->bkcbflag())) return;
    if (DoubleValue(typed) < 0.00001 || text(MrmcControl::CodeLabel).isEmpty()) return;
    m_manager->setPresentPrice(typed);
    sendAgreementChangePrice();
}

// The parameter hides the text() helper inside this method, so the fields are reached through
// control().
void KivMRMCFormState::controlTextDidChange(int tag, const QString& text) {
    if (tag != kCodeTag) return;
    Change change(*this);
    control(MrmcControl::CodeField).text = text;
    if (text.size() != kCodeLength) return;
    // Cleared before the lookup, and only when the code reaches full length; deleting a digit
    // leaves price and quantity in place.
    control(MrmcControl::PriceField).text.clear();
    control(MrmcControl::BuyAmountField).text.clear();
    firstPrice = false;
    lookUp(text);
}

// Asks again for a complete code when editing ends, this time without clearing price or quantity.
void KivMRMCFormState::controlTextDidEndEditing(int tag) {
    if (tag != kCodeTag) return;
    const QString code = text(MrmcControl::CodeField);
    if (code.size() == kCodeLength) lookUp(code);
}

void KivMRMCFormState::lookUp(const QString& code) {
    // With either one missing the lookup is silently dropped and the form stays as it is.
    if (!m_vpDelegate || !m_quoteDoor) return;
    m_quoteDoor->FetchHqInfo(-1, code, 0, this, QVariant());
}

void KivMRMCFormState::OnHQMmpRecive(const QVariantMap& result, const QVariant& option) {
    static_cast<void>(option);
    showLookupAnswer(result);
}

bool KivMRMCFormState::showLookupAnswer(const QVariantMap& result) {
    Change change(*this);
    // Success is judged by the number of entries alone: 8 are shown as a security, 7 are treated
    // as not found.
    if (result.size() > kNotFoundSize) {
        control(MrmcControl::CodeLabel).text = result.value(QStringLiteral("ZQNAME")).toString();
        if (m_vpDelegate) m_vpDelegate->passData(result);
        // Runs after passData because it reads the market from the manager, which the delegate may
        // have just switched to the new security.
        ReShowBjfs();
        return true;
    }
    // The delegate still hears of a failed lookup: it gets the typed code with market "-1". The
    // name label is not touched.
    if (m_vpDelegate)
        m_vpDelegate->passData({{QStringLiteral("ZQCODE"), text(MrmcControl::CodeField)},
                                {QStringLiteral("ZQSETCODE"), QStringLiteral("-1")}});
    return false;
}

// ---- Sheets -------------------------------------------------------------------------

void KivMRMCFormState::showSheet(const MrmcSheet& sheet, std::function<void(int)> done) {
    // The callback is then never called, so callers that hold state open for an answer clear it
    // themselves, as showDetaiinformby does with its ticket and showNextResult with its queue.
    if (!m_sheets) return;
    // A sheet may be answered after the form is gone. The callbacks capture a bare this, so the
    // guarded pointer is checked before they run.
    QPointer<KivMRMCFormState> self(this);
    m_sheets->showSheet(sheet, [self, done = std::move(done)](int response) {
        if (self && done) done(response);
    });
}
