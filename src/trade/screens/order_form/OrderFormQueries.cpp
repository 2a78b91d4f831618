// The requests the order form sends before an order, and the flags they
// carry: the direction flag, the business code of the trade type and the
// reverse-repo mark.
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_form/OrderFormModel.h"

namespace {

// UpdateGZNHG compares codes in full, so a code that is not listed here is not marked.
const char* const kReverseRepos[] = {"204001", "204002", "204003", "204004", "204007", "204014",
                                     "204028", "204091", "204182", "131800", "131801", "131802",
                                     "131803", "131805", "131806", "131809", "131810", "131811"};

}  // namespace

// A market mode replaces the plain direction 0 or 1 with 67 or 68: tag 1 gives 1 with a limit
// price and 68 in a market mode. Tags without a case give 0.
int OrderFormModel::GetBsFlag() const {
    switch (ntag) {
        case 0:
        case 24:
        case 27: return m_bsjwtflag ? 67 : 0;
        case 1:
        case 28: return m_bsjwtflag ? 68 : 1;
        default: return 0;
    }
}

// The result stays in m_strMRMCFlag for the request that follows; a trade type without a case
// leaves the earlier value. On a credit account types 0 and 1 read wtfsOrder, so OnGpMaxBuySell
// stores the mode code first: code 4 on type 0 gives 67.
void OrderFormModel::getMRMCFlag() {
    const bool credit = IsCreditAccount();
    switch (tradeTypes) {
        case 0: m_strMRMCFlag = !credit ? 0 : wtfsOrder != 0 ? 67 : isEdition("SAMB") ? 15 : 0; break;
        case 1: m_strMRMCFlag = !credit ? 1 : wtfsOrder != 0 ? 68 : isEdition("SAMB") ? 16 : 1; break;
        case 2: m_strMRMCFlag = 69; break;
        case 3: m_strMRMCFlag = 70; break;
        case 8: m_strMRMCFlag = 74; break;
        case 20: m_strMRMCFlag = 76; break;
        case 21: m_strMRMCFlag = 71; break;
        case 23: m_strMRMCFlag = 73; break;
        case 24: m_strMRMCFlag = 58; break;
        default: break;
    }
}

// Works from m_strzqdm, so the new code must be stored before the call. The mark is cleared first
// and does not carry over from the last security.
void OrderFormModel::UpdateGZNHG() {
    isGZNHG = false;
    if (tradeTypes != 1) return;
    for (const char* code : kReverseRepos)
        if (m_strzqdm == QLatin1String(code)) isGZNHG = true;
}

void OrderFormModel::addShareholder(OrderFormRequest& r) const {
    r.set(123, inputSave.gddm);
    r.set(125, QString::number(inputSave.accoutType));
}

QString OrderFormModel::maxQueryAccountKind() const {
    if (!IsCreditAccount()) return QStringLiteral("0");
    if (tradeTypes == 2 || tradeTypes == 3) return QStringLiteral("N");
    return tradeTypes == 0 ? QStringLiteral("6") : QStringLiteral("0");
}

// Shares function 102 with HqRequest; the parameter, 62 here and 4 there, decides which handler
// takes the answer.
OrderFormRequest OrderFormModel::CxScRequest() const {
    OrderFormRequest r{102, QStringLiteral("62"), {}};
    r.set(110, QStringLiteral("0"));
    r.set(140, m_strzqdm);
    return r;
}

OrderFormRequest OrderFormModel::ScInfoRequest() const {
    OrderFormRequest r{178, QStringLiteral("133"), {}};
    r.set(140, m_strzqdm);
    r.set(362, QStringLiteral("MAC.Stock.Buy"));
    r.set(361, QStringLiteral("1,KCB,"));
    addShareholder(r);
    return r;
}

// Not const, because a credit account's business code is computed and stored on the way:
// getMRMCFlag must run before field 130 is set. An ordinary account sends GetBsFlag instead.
OrderFormRequest OrderFormModel::ZqxxRequest() {
    OrderFormRequest r{1124, QStringLiteral("51"), {}};
    r.set(140, m_strzqdm);
    addShareholder(r);
    if (IsCreditAccount()) {
        r.set(110, tradeTypes == 2 ? QStringLiteral("N") : QStringLiteral("6"));
        r.set(166, tradeTypes == 0 || tradeTypes == 2 ? QStringLiteral("-1") : QStringLiteral("0"));
        r.set(1223, QStringLiteral("1"));
        getMRMCFlag();
        r.set(130, QString::number(m_strMRMCFlag));
    } else {
        r.set(110, QStringLiteral("0"));
        r.set(113, QStringLiteral("0"));
        r.set(213, QStringLiteral("G"));
        r.set(130, QString::number(GetBsFlag()));
    }
    return r;
}

OrderFormRequest OrderFormModel::HqRequest() const {
    OrderFormRequest r{102, QStringLiteral("4"), {}};
    r.set(140, m_strzqdm);
    r.set(110, QStringLiteral("0"));
    return r;
}

// The caller chooses the price text and the direction flag, since both depend on the price mode,
// the STAR flag and the account. Funds go out with three decimals: 1234.5 becomes 1234.500, and an
// empty funds field, read as 0, becomes 0.000.
OrderFormRequest OrderFormModel::MaxBuySellRequest(const QString& price, int wtfs, int bsflag, double kyzj,
                                                   bool star1386) const {
    OrderFormRequest r{star1386 ? 1386 : 110, star1386 ? QStringLiteral("147") : QStringLiteral("5"), {}};
    r.set(130, QString::number(bsflag));
    r.set(140, m_strzqdm);
    r.set(949, price);
    r.set(301, QString::asprintf("%.3f", kyzj));
    r.set(166, QString::number(wtfs));
    if (star1386) {
        r.set(1217, QStringLiteral(",ZDKM,"));
        r.set(362, IsCreditAccount() ? QStringLiteral("PC.Credit.Sell") : QStringLiteral("PC.Stock.Sell"));
    }
    r.set(213, QStringLiteral("G"));
    addShareholder(r);
    r.set(110, maxQueryAccountKind());
    return r;
}

// The ordinary account's fields come from saveDate and the shareholder from inputSave, so both
// must be filled before the request is built.
OrderFormRequest OrderFormModel::MaxBuySell2Request(int hzfx, int bsflag) const {
    OrderFormRequest r{110, QStringLiteral("112"), {}};
    r.set(130, QString::number(bsflag));
    r.set(140, m_strzqdm);
    r.set(166, QString::number(hzfx));
    r.set(514, QStringLiteral("-1"));
    r.set(110, QStringLiteral("7"));
    r.set(242, saveDate.DBPHZ_xw());
    r.set(244, saveDate.DBPHZ_ptgddm());
    r.set(298, saveDate.DBPHZ_dfkhh());
    // The ordinary account's password travels enciphered, as in every
    // other request that carries it.
    r.set(158, saveDate.DBPHZ_dfmm(), true);
    addShareholder(r);
    return r;
}

// No security code is sent: OnRecvGfcx searches the answered holdings for the code itself.
OrderFormRequest OrderFormModel::GfcxRequest() const {
    OrderFormRequest r{1114, QStringLiteral("6"), {}};
    r.set(110, QStringLiteral("0"));
    return r;
}

OrderFormRequest OrderFormModel::WcdbblRequest() const {
    OrderFormRequest r{140, QStringLiteral("155"), {}};
    addShareholder(r);
    r.set(113, QStringLiteral("1"));
    return r;
}
