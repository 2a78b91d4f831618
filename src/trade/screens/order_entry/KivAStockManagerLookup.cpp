// The order-entry model's security lookup: symbol search, name request with
// its timed retry, STAR-market information, the stored market section and
// the choice of the shareholder code.
#include <chrono>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_entry/KivAStockManager.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"
#include "trade/screens/order_entry/OrderEntryDoors.h"
#include "trade/screens/order_entry/OrderEntryText.h"

using namespace std::chrono_literals;
using orderentry::F;

namespace {

constexpr quint32 kNameFunc = 102;
constexpr quint32 kLookupScInfoFunc = 178;
// Wait before the name request goes out again without its market field. A name answer that arrives
// sooner stops it through cleanTimer.
constexpr auto kLookupNameRetry = 5s;

const QStringList& ShanghaiRepurchase() {
    static const QStringList codes = {"204001", "204002", "204003", "204004", "204007",
                                      "204014", "204028", "204091", "204182"};
    return codes;
}

const QStringList& ShenzhenRepurchase() {
    static const QStringList codes = {"131810", "131811", "131800", "131809", "131801",
                                      "131802", "131803", "131805", "131806"};
    return codes;
}

// Codes whose lot becomes 1000 in OnGetZQNameData. The Shenzhen repurchase codes are not among
// them and get 10 there.
bool InThousandLotList(const QString& code) {
    return ShanghaiRepurchase().contains(code) || code == QLatin1String("202001") || code == QLatin1String("202003") ||
           code == QLatin1String("202007");
}

}  // namespace

// The label doubles as a key: getRightGDDM compares it with the first word of each account entry,
// so a changed label no longer finds its account. Unknown types give a null string.
QString KivAStockManager::getZHTypeString(int zhlb) {
    switch (zhlb) {
        case 0: return QStringLiteral("深A");
        case 1: return QStringLiteral("沪A");
        case 2: return QStringLiteral("深B");
        case 3: return QStringLiteral("沪B");
        case 4: return QStringLiteral("深债");
        case 5: return QStringLiteral("沪债");
        case 12: return QStringLiteral("三板A");
        case 13: return QStringLiteral("三板B");
        case 14: return QStringLiteral("三板G");
        case 21: return QStringLiteral("郑交所");
        case 22: return QStringLiteral("上交所");
        case 23: return QStringLiteral("大交所");
        case 26: return QStringLiteral("中金所");
        case 40: return QStringLiteral("沪港");
        case 41: return QStringLiteral("深港");
        default: return QString();
    }
}

bool KivAStockManager::IsGZHGCode(const QString& code) {
    return ShanghaiRepurchase().contains(code) || ShenzhenRepurchase().contains(code);
}

void KivAStockManager::getGDDMStr(int zhlb) { getRightGDDM(F(getZHTypeString(zhlb))); }

// Leaves the bare code in m_strGDDM_ and the whole "name code" entry in m_lstrGDDM_, which the
// order records use as key into GDDMAndZhlbDict_. An entry "沪A X1" asked for as 沪A gives X1.
void KivAStockManager::getRightGDDM(const QString& name) {
    // Cleared first, so that a search without a match ends with an empty code, which getStockUnit
    // tests for its warning.
    m_strGDDM_ = QString();
    // An account taken over from the holdings wins over the list, whatever market the name stands
    // for.
    if (!m_strJYMCGDDMFrom1114.isEmpty()) {
        m_strGDDM_ = m_strJYMCGDDMFrom1114;
        m_lstrGDDM_ = QStringLiteral("%1 %2").arg(name, m_strJYMCGDDMFrom1114);
        return;
    }
    for (const QString& entry : m_arrGDDM_) {
        const QStringList parts = entry.split(QLatin1Char(' '));
        if (parts.value(0) == name) {
            m_strGDDM_ = parts.value(1);
            m_lstrGDDM_ = entry;
            return;
        }
    }
}

// ---- Symbol search ------------------------------------------------------------------

void KivAStockManager::GetSymbol() {
    const QVariantMap request = {{"Code", m_code},     {"WantCount", "12"}, {"Restrict", "1"},
                                 {"FindByClass", "1"}, {"FindSHSZ", "1"},   {"FindHK", "0"},
                                 {"FindQH", "1"},      {"FindMG", "0"},     {"FindALLOTHER", "0"}};
    // Without services, or when the search returns 0, the name request goes out at once with the
    // code and market already held.
    if (!m_services || m_services->GetSymbol(request, callBack(&KivAStockManager::OnGetSymbol, true)) == 0)
        requestDataZQName();
}

// Keeps the matches that IsABGG accepts. One such match is taken; with none, the first result of
// any kind is taken; with several, the method stops and sends no name request. A search error
// skips the choice and goes on to the name request.
void KivAStockManager::OnGetSymbol(const QVariantMap& answer, const QVariant& option) {
    if (!current(option)) return;
    if (answer.value(QString::fromLatin1(kErrCode)).toInt() != 0) {
        requestDataZQName();
        return;
    }
    const QVariantList found = answer.value(QString::fromLatin1(kKeyData)).toList();
    m_repeatArray_.clear();
    for (const QVariant& item : found) {
        const QVariantMap security = item.toMap();
        if (KivUtil::IsABGG(security.value("ZQCODE").toString(), security.value("ZQSETCODE").toInt()))
            m_repeatArray_.append(security);
    }
    // Both values must be in place before requestDataZQName, which copies exchangeNameCode_ into
    // sCode_ for the market field.
    const auto take = [this](const QVariantMap& security) {
        exchangeNameCode_ = security.value("ZQSETCODE").toInt();
        m_labelZQName_ = security.value("ZQNAME").toString();
    };
    if (m_repeatArray_.size() == 1) {
        take(m_repeatArray_.at(0).toMap());
    } else if (m_repeatArray_.isEmpty()) {
        // An empty result keeps the earlier market and name, and the name request below is still
        // sent.
        if (!found.isEmpty()) take(found.at(0).toMap());
    } else {
        return;  // several A- or B-share matches: no choice is made
    }
    requestDataZQName();
}

// ---- Name request -------------------------------------------------------------------

OrderEntryRequest KivAStockManager::ZQNameRequest(bool withMarket) const {
    OrderEntryRequest request;
    request.function = kNameFunc;
    request.add(140, m_code);
    request.add(1217, QStringLiteral("MOBILE"));
    // An exchangeNameCode_ of -1 means that no market is known, so field 100 is left out. Both
    // callers copy it to sCode_ just before, so the two agree here.
    if (withMarket && stype_h_ != 2 && exchangeNameCode_ != -1) request.add(100, QString::number(sCode_));
    return request;
}

// Asks with the market and, except for class 2, arms one retry without it. The retry arms no
// further timer, so one call leads to two requests at most. An empty code sends nothing.
void KivAStockManager::requestDataZQName() {
    if (m_code.isEmpty()) return;
    sCode_ = exchangeNameCode_;
    if (stype_h_ != 2) {
        cleanTimer();
        m_ZQNameTimer.startOnce(kLookupNameRetry, [this] { requestDataZQNameWithoutJYSDM(); });
    }
    send(ZQNameRequest(true), &KivAStockManager::OnGetZQNameData);
}

// The second try leaves field 100 out, so that a market the server does not accept for this code
// cannot block the name. The answer goes to the same handler.
void KivAStockManager::requestDataZQNameWithoutJYSDM() {
    if (m_code.isEmpty()) return;
    sCode_ = exchangeNameCode_;
    send(ZQNameRequest(false), &KivAStockManager::OnGetZQNameData);
}

// Stores name and market, loads the stored section, then derives direction flag, lot and price
// steps from them. An answer that is neither refused nor ok skips all this but still reaches the
// last step.
void KivAStockManager::OnGetZQNameData(const QVariantMap& answer, const QVariant& option) {
    if (!current(option)) return;
    OrderEntryAnswer reply(answer);
    if (reply.refused()) return;
    if (reply.ok()) {
        const auto name = reply.field(141);
        if (stype_h_ == 2) {
            m_labelZQName_ = name.value_or(QString());
        } else if (name) {
            // The retry is stopped only once a name has come; an ok answer without field 141
            // leaves it running.
            m_labelZQName_ = *name;
            cleanTimer();
        }
        // getStockUnit looks the section up by name and sCode_ and may change stype_h_, so it has
        // to run after both are set and before getMRMCFlag and the lot choice below, which depend
        // on the class.
        sCode_ = reply.field(100, QStringLiteral("0")).toInt();
        getStockUnit();
        getMRMCFlag();
        m_strMSGS_ = reply.field(187, QStringLiteral("100"));
        m_minMQChangePrice_ = reply.field(227, QStringLiteral("0.01"));
        m_minMRChangePrice_ = reply.field(226, QStringLiteral("0.01"));
        // Class 2 keeps the lot from field 187; the other classes replace it. In class 31, 204001
        // gets 1000 and 131810 gets 10, even when the unit setting is 1.
        if (stype_h_ == 1) {
            m_strMSGS_ = QStringLiteral("100");
        } else if (stype_h_ != 2) {
            if (InThousandLotList(m_code)) {
                m_strMSGS_ = QStringLiteral("1000");
            } else {
                m_strMSGS_ = QStringLiteral("10");
                const std::int64_t unit =
                    cSetting_ ? (nSCLB_ != 0 ? cSetting_->JYWTSLCVTSHBDDW() : cSetting_->JYWTSLCVTSZBDDW()) : 0;
                // A unit setting of 1 means quantities are counted in 手, as getStockUnit labels
                // them, so the lot of 10 张 becomes 1.
                if (!ShenzhenRepurchase().contains(m_code) && unit == 1) m_strMSGS_ = QString::number(10 / 10);
            }
        }
        // The full price is the interest plus the latest price, or plus the close when there is no
        // latest price above 0.0001. Interest 1.25, latest 0 and close 100.5 give 101.75.
        if (stype_h_ == 32) {
            const QString interest = reply.field(948, QStringLiteral("0"));
            const QString latest = reply.field(949, QStringLiteral("0"));
            const QString close = reply.field(946, QStringLiteral("0"));
            const float price = latest.toDouble() > 0.0001 ? latest.toFloat() : close.toFloat();
            const float full = interest.toFloat() + price;
            strFullPrice_ = orderentry::Fmt(numDigitsFormat_, full);
            strInterest_ = interest;
        }
    }
    // For STAR codes the timer starts later, in OnGetScInfoData, after the extra answer has been
    // stored.
    if (bkcbflag_) GetKivScInfo();
    else startTimer();
}

// ---- STAR-market information --------------------------------------------------------

OrderEntryRequest KivAStockManager::ScInfoRequest() const {
    OrderEntryRequest request;
    request.function = kLookupScInfoFunc;
    request.add(140, m_code);
    request.add(1217, QStringLiteral("MOBILE"));
    if (stype_h_ != 2 && exchangeNameCode_ != -1) request.add(100, QString::number(sCode_));
    request.add(362, IsPcKcbMode() ? QStringLiteral("PC.Stock.Buy") : QStringLiteral("MAC.Stock.Buy"));
    request.add(361, QStringLiteral("1,KCB,"));
    return request;
}

void KivAStockManager::GetKivScInfo() { send(ScInfoRequest(), &KivAStockManager::OnGetScInfoData); }

// Its values replace those of the name answer and of the stored section, so the account and the
// class are worked out again from the new numbers.
void KivAStockManager::OnGetScInfoData(const QVariantMap& answer, const QVariant& option) {
    if (!current(option)) return;
    OrderEntryAnswer reply(answer);
    if (reply.refused()) return;
    if (reply.ok()) {
        m_minMQChangePrice_ = reply.field(227, QStringLiteral("0.01"));
        m_minMRChangePrice_ = reply.field(226, QStringLiteral("0.01"));
        // A missing or non-numeric field counts as 0.
        const auto number = [&reply](int id) { return reply.field(id, QStringLiteral("0")).toInt(); };
        numlimit_ = number(1228);
        m_fzdsl_ = number(962);
        iVolSpinBuy_ = number(963);
        iVolSpinSell_ = number(964);
        m_fzgsl_ = number(961);
        nZHLB_ = number(125);
        nSCLB_ = number(100);
        ngzbz_ = number(958);
        const int unitFlag = number(133);
        getGDDMStr(nZHLB_);
        setClassFromBondFlag();
        // Here field 133 of the answer picks the unit, not the settings that getStockUnit reads.
        if (ngzbz_ >= 0) GPUnit_ = unitFlag != 0 ? QStringLiteral("手") : QStringLiteral("张");
    }
    startTimer();
}

// ---- Stored market section ----------------------------------------------------------

void KivAStockManager::setClassFromBondFlag() {
    // Flag 3 gives class 31, 0 to 2 give class 32, and a negative or higher flag gives class 1.
    // The old class is overwritten, which is why getStockUnit skips this call for class 2.
    if (ngzbz_ == 3) {
        stype_h_ = 31;
        if (IsGZHGCode(m_code)) b_isGZHG_ = true;
    } else if (ngzbz_ >= 0 && ngzbz_ <= 2) {
        stype_h_ = 32;
    } else {
        stype_h_ = 1;
    }
}

void KivAStockManager::getStockUnit() {
    const auto section = KivJyCoreV2::sharedInstance().GetScStructInfo(m_code, m_labelZQName_, sCode_);
    if (!section && stype_h_ != 2) showTextOnly(QStringLiteral("股票信息查询异常,谨慎交易!"));
    nZHLB_ = section ? section->nzhlb() : 0;
    nSCLB_ = section ? section->setcode() : 0;
    ngzbz_ = section ? section->ngzbz() : 0;
    if (section && stype_h_ != 2) {
        GPUnit_ = F(section->jldw());
        numlimit_ = section->nxsflag();
        setClassFromBondFlag();
        // For bonds the section's own unit text is replaced by the configured one; a non-zero
        // nSCLB_ selects the Shanghai setting.
        if (ngzbz_ >= 0 && cSetting_) {
            const std::int64_t unit = nSCLB_ != 0 ? cSetting_->JYWTSLCVTSHBDDW() : cSetting_->JYWTSLCVTSZBDDW();
            GPUnit_ = unit != 0 ? QStringLiteral("手") : QStringLiteral("张");
        }
    } else {
        numlimit_ = 3;
    }
    // The argument fills in the digit count: numlimit_ 3 gives "%.3f".
    numDigitsFormat_ = QStringLiteral("%.%1f").arg(numlimit_);
    labelMaxNum_ = QStringLiteral("0 %1").arg(GPUnit_);
    if (stype_h_ != 2) {
        getGDDMStr(nZHLB_);
        // Warns only when the section was found, so a failed lookup shows its own message and not
        // a second one.
        if (section && m_strGDDM_.isEmpty())
            showTextOnly(QStringLiteral("没有相应的股东代码信息,可能导致交易无法成功!"));
    }
    // A missing section counts as 0 and gives 元. A value outside 0 to 2 keeps the previous
    // currency text.
    switch (section ? section->nbz() : 0) {
        case 2: MoneyUnitStr_ = F(QStringLiteral("港元")); break;
        case 1: MoneyUnitStr_ = QString(); break;
        case 0: MoneyUnitStr_ = F(QStringLiteral("元")); break;
        default: break;
    }
}
