// The order-entry model's order modes, direction flag, order records and
// order answers.
#include <QRegularExpression>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "feature/ixwrapper.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/TradeOutcome.h"
#include "trade/screens/order_entry/KivAStockManager.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"
#include "trade/screens/order_entry/OrderEntryDoors.h"
#include "trade/screens/order_entry/OrderEntryText.h"
#include "ui/platform/NotificationCenter.h"

using orderentry::F;

namespace {

constexpr quint32 kOrderFunc = 202;
constexpr quint32 kStarOrderFunc = 1384;
constexpr quint32 kHkOrderFunc = 1450;
// Value of m_hostType for which AStockOrder does not add the market stored for the account entry.
constexpr int kOrdersSimulatedHost = 99;
// Firm number for which bondOrderAllowed turns bond orders down.
constexpr std::uint64_t kNoBondFirm = 999;
const QString kFixedPrice = QStringLiteral("1.00");

QStringList Texts(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) list.append(QString::fromUtf8(text));
    return list;
}

// Accepts ASCII digits only, where QChar::isDigit would also take digits of other scripts. Empty
// text passes, so callers check length or value as well.
bool AllDigits(const QString& text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Empty text passes here too, so an empty shareholder code does not make orderFieldsSound fail.
bool LettersAndDigits(const QString& text) {
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
    return true;
}

// One to nine digits, then optionally a point with one to six more. "12.5" passes; ".5", "12.",
// "-1" and "1e3" do not.
bool OrderPlainDecimal(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,6})?$"));
    return decimal.match(text).hasMatch();
}

}  // namespace

// ---- Order modes --------------------------------------------------------------------

void KivAStockManager::ReinitSjwtfs() {
    // The name and code lists run in parallel: the code sent in field 166 stands at the same index
    // as the name shown, so an entry must be added to or removed from both. The after-hours case
    // is tested first and overrides the class.
    if (m_bkcbphdjflag_) {
        m_shsjwtfsmc_ = Texts({"盘后定价委托"});
        m_nshsjwtfsdm_ = Texts({"10"});
        m_bsjwtflag_ = false;
        m_nsjfsindex_ = 0;
        m_nsjfsdm_ = 10;
    } else if (stype_h_ != 2 && m_bonlyxjflag_) {
        m_szsjwtfsmc_ = m_shsjwtfsmc_ = Texts({"限价委托"});
        m_nszsjwtfsdm_ = m_nshsjwtfsdm_ = Texts({"0"});
        m_bsjwtflag_ = false;
        m_nsjfsindex_ = 0;
        m_nsjfsdm_ = 0;
    } else if (stype_h_ != 2) {
        // This branch fills the lists but keeps the current mode and index. The same name can sit
        // at different places: 五档即成剩撤 is index 3 for STAR codes and index 1 for other Shanghai
        // codes, yet its code is 4 in both.
        m_szsjwtfsmc_ =
            Texts({"限价委托", "对方最优价格", "本方最优价格", "即时成交剩余撤销", "五档即成剩撤", "全额成交或撤销"});
        m_nszsjwtfsdm_ = Texts({"0", "1", "2", "3", "4", "5"});
        if (bkcbflag_) {
            m_shsjwtfsmc_ =
                Texts({"限价委托", "对方最优价格", "本方最优价格", "五档即成剩撤", "五档即成转限价", "盘后定价委托"});
            m_nshsjwtfsdm_ = Texts({"0", "1", "2", "4", "6", "10"});
        } else {
            m_shsjwtfsmc_ = Texts({"限价委托", "五档即成剩撤", "五档即成转限价"});
            m_nshsjwtfsdm_ = Texts({"0", "4", "6"});
        }
    } else {
        // Class 2 has no code list here; the mode code is set directly to 3.
        m_arrSFFS_ = Texts({"增强限价盘", "竞价限价盘"});
        m_bsjwtflag_ = true;
        m_nsjfsindex_ = 0;
        m_nsjfsdm_ = 3;
    }
}

// Rebuilds the shown names from the market alone. Their order matches the plain Shanghai list for
// a non-zero sCode_ and the Shenzhen list for 0, so an index means the same mode in both places.
void KivAStockManager::fillSFFS() {
    m_arrSFFS_ = {F(QStringLiteral("限价委托"))};
    const QStringList more =
        sCode_ != 0 ? Texts({"五档即成剩撤", "五档即成转限价"})
                    : Texts({"对方最优价格", "本方最优价格", "即时成交剩余撤销", "五档即成剩撤", "全额成交或撤销"});
    for (const QString& name : more) m_arrSFFS_.append(F(name));
}

// ---- Direction flag -----------------------------------------------------------------

bool KivAStockManager::isLimitOrder() const { return m_nsjfsdm_ == 0 || (m_nsjfsdm_ == 10 && bkcbflag_); }

// Code 10 also counts as a limit order for STAR codes, so getMRMCFlag has to ask this question
// before isLimitOrder, or after-hours orders would get the plain flags.
bool KivAStockManager::isAfterHoursOrder() const { return m_bkcbphdjflag_ && m_nsjfsdm_ == 10; }

// Derives field 130 from class, direction, order mode and credit type, and stores it in
// m_strMRMCFlag_ for the requests that follow. Call it again after any of these change. A vtype_
// other than 1 counts as a sale, and an unknown class keeps the old flag.
void KivAStockManager::getMRMCFlag() {
    const bool credit = m_hostType == 1;
    const bool buy = vtype_ == 1;
    switch (stype_h_) {
        case 1:
            // Credit types 1 and 2 win over the order mode. A plain account buying with mode 0
            // gets "0" and with mode 4 gets "67"; a credit account with type 1 gets "69" while
            // xyZXRZRQ_ is 0, otherwise "23".
            if (buy) {
                if (credit && xyMRType_ == 2) m_strMRMCFlag_ = QStringLiteral("15");
                else if (credit && xyMRType_ == 1)
                    m_strMRMCFlag_ = xyZXRZRQ_ != 0 ? QStringLiteral("23") : QStringLiteral("69");
                else
                    m_strMRMCFlag_ = isAfterHoursOrder() ? QStringLiteral("102")
                                     : isLimitOrder()    ? QStringLiteral("0")
                                                         : QStringLiteral("67");
            } else {
                // Mirrors the buy side with credit types 3 and 4; each sale flag is its buy
                // counterpart plus one, such as 67 and 68 or 102 and 103.
                if (credit && xyMRType_ == 4) m_strMRMCFlag_ = QStringLiteral("16");
                else if (credit && xyMRType_ == 3)
                    m_strMRMCFlag_ = xyZXRZRQ_ != 0 ? QStringLiteral("24") : QStringLiteral("70");
                else
                    m_strMRMCFlag_ = isAfterHoursOrder() ? QStringLiteral("103")
                                     : isLimitOrder()    ? QStringLiteral("1")
                                                         : QStringLiteral("68");
            }
            break;
        case 2: m_strMRMCFlag_ = buy ? QStringLiteral("0") : QStringLiteral("1"); break;
        case 31:
        case 32:
            // The later assignments win, so a credit type overrides the order mode. Unlike class
            // 1, any mode other than 0 counts as a market order and xyZXRZRQ_ plays no part.
            if (buy) {
                m_strMRMCFlag_ = m_nsjfsdm_ != 0 ? QStringLiteral("67") : QStringLiteral("0");
                if (credit && xyMRType_ == 2) m_strMRMCFlag_ = QStringLiteral("15");
                if (credit && xyMRType_ == 1) m_strMRMCFlag_ = QStringLiteral("69");
            } else {
                m_strMRMCFlag_ = m_nsjfsdm_ != 0 ? QStringLiteral("68") : QStringLiteral("1");
                if (credit && xyMRType_ == 4) m_strMRMCFlag_ = QStringLiteral("16");
                if (credit && xyMRType_ == 3) m_strMRMCFlag_ = QStringLiteral("70");
            }
            break;
        default: break;
    }
}

// Differs from getMRMCFlag only for class 1 after-hours orders. It writes the same member, so the
// changed flag stays until getMRMCFlag runs again.
void KivAStockManager::getMRMCFlag2() {
    getMRMCFlag();
    if (stype_h_ != 1 || !m_bkcbphdjflag_ || m_nsjfsdm_ != 10) return;
    const bool credit = m_hostType == 1;
    if (vtype_ == 1) {
        // Credit buys of type 1 or 2 keep the flag just computed. For the rest, IsPcMaxBuySellFlag
        // decides between the plain flag and the after-hours one.
        if (!(credit && (xyMRType_ == 1 || xyMRType_ == 2)))
            m_strMRMCFlag_ = IsPcMaxBuySellFlag() ? QStringLiteral("0") : QStringLiteral("102");
    } else {
        if (!(credit && (xyMRType_ == 3 || xyMRType_ == 4)))
            m_strMRMCFlag_ = IsPcMaxBuySellFlag() ? QStringLiteral("1") : QStringLiteral("103");
    }
}

// ---- Order records ------------------------------------------------------------------

bool KivAStockManager::orderFieldsSound(const QString& price, int codeLength) const {
    // Gate for all three order records: one bad field and no request is built. The code must have
    // the exact length, 6 for A shares and bonds, 5 for class 2.
    if (m_code.size() != codeLength || !AllDigits(m_code)) return false;
    bool whole = false;
    // toLongLong reports overflow and stray text through its flag, but it also accepts a plus sign
    // or outer blanks, which AllDigits then rejects. "100" passes; "0", "+100" and an empty
    // quantity fail.
    const qlonglong quantity = m_textFieldNum_.toLongLong(&whole);
    if (!whole || quantity <= 0 || !AllDigits(m_textFieldNum_)) return false;
    if (price != kFixedPrice && !OrderPlainDecimal(price)) return false;
    return LettersAndDigits(m_strGDDM_);
}

void KivAStockManager::addSuitability(OrderEntryRequest& request) const {
    // Nothing is added unless suitability is required and the stored answer has more than one
    // entry.
    if (!isNeedSDX_ || SDXRet198InfoDict_.size() <= 1) return;
    request.add(1217, SDXRet198InfoDict_.value(QStringLiteral("F1217")).toString());
    request.add(1284, SDXRet198InfoDict_.value(QStringLiteral("F1284")).toString());
}

std::optional<OrderEntryRequest> KivAStockManager::AStockOrder(const QString& flag, const QString& price,
                                                               const QString& attribute) const {
    // The empty result is turned into a refusal text by ticketOf, so an unsound order never
    // reaches send.
    if (!orderFieldsSound(price, 6)) return std::nullopt;
    OrderEntryRequest request;
    request.function = bkcbflag_ ? kStarOrderFunc : kOrderFunc;
    request.add(125, QString::number(nZHLB_));
    request.add(123, m_strGDDM_);
    request.add(130, flag);
    request.add(145, price);
    request.add(133, attribute);
    request.add(144, m_textFieldNum_);
    request.add(140, m_code);
    request.add(166, QString::number(m_nsjfsdm_));
    // The market stored for the chosen account entry is added after the one from nZHLB_. The key
    // is the full "name code" text, so m_lstrGDDM_ has to keep that form.
    if (m_hostType != kOrdersSimulatedHost && GDDMAndZhlbDict_.contains(m_lstrGDDM_))
        request.add(125, GDDMAndZhlbDict_.value(m_lstrGDDM_).toString());
    addSuitability(request);
    if (bkcbflag_) {
        // Starts from a plain sale and is narrowed by direction and session. A STAR buy in normal
        // hours gives "PC.Stock.Buy" or "MAC.Stock.Buy", depending on IsPcKcbMode.
        QString name = QStringLiteral("Stock.Sell");
        if (vtype_ == 2 && m_bkcbphdjflag_) name = QStringLiteral("Stock.Kcb_phdjmc");
        if (vtype_ == 1) name = m_bkcbphdjflag_ ? QStringLiteral("Stock.Kcb_phdjmr") : QStringLiteral("Stock.Buy");
        request.add(362, (IsPcKcbMode() ? QStringLiteral("PC.%1") : QStringLiteral("MAC.%1")).arg(name));
    }
    return request;
}

std::optional<OrderEntryRequest> KivAStockManager::GGTOrder(const QString& flag, const QString& price) const {
    if (!orderFieldsSound(price, 5)) return std::nullopt;
    OrderEntryRequest request;
    request.function = kHkOrderFunc;
    // Unlike the A-share record there is no default market: field 125 is left out when the account
    // entry is not in the dictionary.
    if (GDDMAndZhlbDict_.contains(m_lstrGDDM_)) request.add(125, GDDMAndZhlbDict_.value(m_lstrGDDM_).toString());
    request.add(123, m_strGDDM_);
    request.add(113, QStringLiteral("1"));
    request.add(130, flag);
    request.add(110, QStringLiteral("N"));
    request.add(234, QStringLiteral("0"));
    request.add(140, m_code);
    request.add(166, QString::number(m_nsjfsdm_));
    request.add(145, price);
    request.add(144, m_textFieldNum_);
    addSuitability(request);
    return request;
}

bool KivAStockManager::bondOrderAllowed() const {
    // The temporary string behind c_str() lives until the end of this statement, so the pointer
    // must not be kept beyond the call.
    const auto section = KivJyCoreV2::sharedInstance().GetScStructInfo(m_code.toStdString().c_str(), exchangeNameCode_);
    const int bondFlag = section ? section->ngzbz() : -1;
    // Orders are turned down only when the section marks a bond and the client belongs to
    // kNoBondFirm. A missing section counts as -1 and lets the order through, as does missing
    // client information.
    return bondFlag < 0 || !clientinfo_ || clientinfo_->qsid() != kNoBondFirm;
}

std::optional<OrderEntryRequest> KivAStockManager::BondOrder(const QString& flag, const QString& price,
                                                             const QString& attribute) const {
    if (!orderFieldsSound(price, 6)) return std::nullopt;
    QString quantity = m_textFieldNum_;
    // With the setting for this market at 1, the typed number is sent tenfold: 5 becomes 50 in
    // field 144. m_textFieldNum_ itself is not changed, so the screen still shows 5.
    if (ngzbz_ >= 0 && cSetting_) {
        const std::int64_t tenfold =
            nSCLB_ != 0 ? cSetting_->TRADEBASE_JYWTSLCVTSH() : cSetting_->TRADEBASE_JYWTSLCVTSZ();
        if (tenfold == 1) quantity = QString::number(quantity.toLongLong() * 10);
    }
    OrderEntryRequest request;
    request.function = kOrderFunc;
    request.add(125, QString::number(nZHLB_));
    request.add(123, m_strGDDM_);
    request.add(130, flag);
    request.add(110, QStringLiteral("7"));
    request.add(140, m_code);
    request.add(145, price);
    request.add(133, attribute);
    request.add(144, quantity);
    request.add(166, QString::number(m_nsjfsdm_));
    addSuitability(request);
    return request;
}

// ---- Sending and answers ------------------------------------------------------------

void KivAStockManager::refuseOrder(const QString& reason) { postResult(F(QStringLiteral("委托失败")), reason); }

// A ticket leaves here with either a request or a refusal text, and sendTicket relies on that to
// tell the two cases apart.
OrderEntryTicket KivAStockManager::ticketOf(std::optional<OrderEntryRequest> request) const {
    OrderEntryTicket ticket;
    if (!request) ticket.refusal = F(QStringLiteral("委托参数无效"));
    ticket.request = std::move(request);
    return ticket;
}

OrderEntryTicket KivAStockManager::AStockTicket(const QString& flag, const QString& price,
                                                const QString& attribute) const {
    return ticketOf(AStockOrder(flag, price, attribute));
}

OrderEntryTicket KivAStockManager::GGTTicket(const QString& flag, const QString& price) const {
    return ticketOf(GGTOrder(flag, price));
}

OrderEntryTicket KivAStockManager::BondTicket(const QString& flag, const QString& price,
                                              const QString& attribute) const {
    // The firm's limit is checked before the fields. It sets limited, which makes sendTicket call
    // AgreementLimit as well as report the refusal; invalid fields bring the refusal alone.
    if (!bondOrderAllowed()) {
        OrderEntryTicket ticket;
        ticket.refusal = F(QStringLiteral("暂不支持此类型交易"));
        ticket.limited = true;
        return ticket;
    }
    return ticketOf(BondOrder(flag, price, attribute));
}

void KivAStockManager::sendTicket(const OrderEntryTicket& ticket) {
    if (ticket.request) {
        // A false return means the order did not leave, so the user is told at once; no answer
        // will follow to do it.
        if (!send(*ticket.request, &KivAStockManager::OnGetResult, false)) notSent();
        return;
    }
    if (ticket.limited) AgreementLimit(ticket.refusal);
    refuseOrder(ticket.refusal);
}

void KivAStockManager::sendAgreementDataBtnOKClicked(const QString& flag, const QString& price,
                                                     const QString& attribute) {
    sendTicket(AStockTicket(flag, price, attribute));
}

void KivAStockManager::sendAgreementDataBtnOKClickedGGT(const QString& flag, const QString& price) {
    // Called before the ticket is built, so it also runs when the order ends in a refusal.
    sendingAgreement();
    sendTicket(GGTTicket(flag, price));
}

void KivAStockManager::sendAgreementDataBtnOKClickedZQ(const QString& flag, const QString& price,
                                                       const QString& attribute) {
    sendingAgreement();
    sendTicket(BondTicket(flag, price, attribute));
}

void KivAStockManager::notSent() {
    postResult(F(QStringLiteral("委托未发送")), F(NotSentText(TradeRequestKind::Order)));
}

// Asks for the quantity again by the route of the class. b_switchXYstate_ is cleared first,
// otherwise dealJYView could set xyMRType_ back to 3 or 4. With no code there is nothing to ask.
void KivAStockManager::refreshAfterOrder() {
    if (m_code.isEmpty()) return;
    if (stype_h_ == 2) {
        sendAgreementGGT();
    } else {
        b_switchXYstate_ = false;
        dealJYView(m_code);
    }
}

// The option is not tested as in the lookup handlers, so the result of an order is reported even
// if the screen has moved on to another security.
void KivAStockManager::OnGetResult(const QVariantMap& answer, const QVariant& option) {
    static_cast<void>(option);
    switch (TradeOutcomeOf(answer)) {
        case TradeOutcome::NotSent: return notSent();
        case TradeOutcome::Unknown: {
            // The firm may hold the order: the lists and the quantity are asked
            // again, now and once the link is back, so the user sees whether it
            // went through before ordering again.
            const QString reason = answer.value(QString::fromLatin1(kErrInfo)).toString();
            postResult(F(UnknownOutcomeTitle(TradeRequestKind::Order)),
                       F(UnknownOutcomeText(TradeRequestKind::Order, reason)));
            kiv::platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("MSG_WT_SEND"));
            refreshAfterOrder();
            return;
        }
        case TradeOutcome::Answered: break;
    }
    OrderEntryAnswer reply(answer);
    // Failure and refusal are told apart only for the text shown. The contract number in field 146
    // is read after both are ruled out.
    if (reply.failed()) {
        refuseOrder(F(reply.errInfo()));
        return;
    }
    if (!reply.ok()) {
        refuseOrder(F(reply.refusalText()));
        return;
    }
    const QString text = F(QStringLiteral("您的申请已提交,合同号是:%1")).arg(reply.field(146, QString()));
    kiv::platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("MSG_WT_SEND"));
    // Class 1 only, with the setting at 1. A buy is added to the list in any case, a sale only
    // while SELLADDZXG is 0, which is also the default.
    if (m_services && cSetting_ && cSetting_->JYWTADDZXG() == 1 && stype_h_ == 1) {
        const QString sellAdds = m_services->TradeBaseValue(QStringLiteral("SELLADDZXG"), QStringLiteral("0"));
        if (vtype_ == 1 || sellAdds.toInt() == 0)
            m_services->AddZXG(m_code, exchangeNameCode_, m_labelZQName_, QStringLiteral("zxg"));
    }
    postResult(F(QStringLiteral("委托成功")), text);
    // After success, class 2 sends no new quantity request from here, while the unknown outcome
    // above does so through refreshAfterOrder.
    if (stype_h_ != 2) {
        b_switchXYstate_ = false;
        dealJYView(m_code);
    }
}
