/*
 * Runs the server queries that fill the order form once a code is entered. Answers lead on to
 * further queries: the security's rules to the account data, and that to a quote or straight to
 * the maximum quantity. Answers arrive through one entry point, which offers them to the order
 * side first and then picks a handler by parameter. The steps share the model's fields, so flags
 * such as the STAR mark, the price mode and m_bOnlyRunOne must be set before the step that reads
 * them.
 */
#include "trade/screens/order_form/OrderFormQueryChain.h"

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/ScStrucInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "web/parse/ParseRecv.h"

namespace {

using C = OfControl;
constexpr double kChainTiny = 0.00001;

}  // namespace

OrderFormQueryChain::OrderFormQueryChain(OrderFormModel& model, OrderFormTradeLink* link, OrderFormFollowUps* orders)
    : m(model), m_link(link), m_orders(orders), m_orderSide(std::make_unique<OrderFormOrders>(model, link, *this)) {}

void OrderFormQueryChain::setChangeHandler(std::function<void()> changed) {
    m_changed = changed;
    m_orderSide->setChangeHandler(std::move(changed));
}

bool OrderFormQueryChain::IsCurClient() const { return m.client() && m.marketInfo() && m.marketInfo()->IsCurClient(); }

// Without a current client or a link the request is dropped without notice, so a caller cannot
// tell whether it went out.
void OrderFormQueryChain::send(const OrderFormRequest& request) {
    if (IsCurClient() && m_link) static_cast<void>(m_link->TCJYCall5xHJob(request));
}

bool OrderFormQueryChain::isStar() const {
    return m.marketInfo() && m.marketInfo()->GetBreedTypeStr2(m.m_setcode, m.m_strzqdm) == QLatin1String("KCB");
}

// The code is stored before UpdateGZNHG, which compares it. The price limits are zeroed so that
// the last security's do not linger until OnRecvHqInfo computes new ones.
void OrderFormQueryChain::QueryGpInfo() {
    if (m.tradeTypes == 29 || m.tradeTypes == 30) return;
    const QString code = m.text(C::CodeField);
    if (code.size() != 6) return;
    m.stopanimate();
    m.cleanscreen2();
    m.m_bfirstqueryflag = true;
    m.lastzqdm = code;
    m.m_strzqdm = code;
    m.fztjg = m.fdtjg = 0;
    m.m_bolhg = false;
    m.UpdateGZNHG();
    m.OnQueryHq2();
}

void OrderFormQueryChain::OnCxSc() {
    // The request is built when the timer fires, so it carries the code the model holds at that
    // moment.
    m_cxscTimer.startOnce(std::chrono::milliseconds(21), [this] {
        send(m.CxScRequest());
        if (m_changed) m_changed();
    });
}
void OrderFormQueryChain::OnQueryScInfo() { send(m.ScInfoRequest()); }
void OrderFormQueryChain::OnQueryZqxx() {
    // send checks the client too, but ZqxxRequest writes m_strMRMCFlag on a credit account;
    // checking here leaves that flag alone when the request would be dropped.
    if (IsCurClient()) send(m.ZqxxRequest());
}
void OrderFormQueryChain::OnQueryHq() {
    m_hqTimer.startOnce(std::chrono::milliseconds(21), [this] {
        sendHq();
        if (m_changed) m_changed();
    });
}
void OrderFormQueryChain::sendHq() { send(m.HqRequest()); }
void OrderFormQueryChain::OnGfcx() { send(m.GfcxRequest()); }

void OrderFormQueryChain::OnGetWcdbbl() {
    if (!m.isEdition("VOLQ") || !m.IsCreditAccount()) return;
    if (m.layout({0, 0}).at(C::RatioLabel).parent != OfParent::Form) return;
    send(m.WcdbblRequest());
}

// Buys and repos ask by price and funds, margin and return trades by business code, transfers with
// parameter 112, and the remaining sales take the holdings or, for STAR, a server maximum. An
// early return records nothing, so the repeat check still compares with the last call that ran to
// the end.
void OrderFormQueryChain::OnGpMaxBuySell() {
    if (!IsCurClient() || m.m_strzqdm.size() != 6) return;
    if (m.ntag == 24) {
        m.answerFocus(C::QtyField);
        return;
    }
    const bool star = isStar();
    if (m.IsKcbPhForm() && !star) return;

    int d = m.GetBsFlag();
    const bool shanghai = m.m_setcode != 0;
    const QStringList& names = shanghai ? m.m_shsjwtfsmc : m.m_szsjwtfsmc;
    const QStringList& codes = shanghai ? m.m_nshsjwtfsdm : m.m_nszsjwtfsdm;
    // The index is found again from the shown name, because the lists may have been rebuilt since
    // the choice; a name no longer offered falls to index 0.
    m.m_nsjfsindex = std::max<int>(0, names.indexOf(m.priceModeText()));
    int c = 0;
    if (m.m_setcode == 0 || m.m_setcode == 1) {
        c = codes.value(m.m_nsjfsindex).toInt();
        m.wtfsOrder = c;
    }
    // The after-hours mode has its own directions: tag 27 gives 102 and tag 28 gives 103, or 0 and
    // 1 in the RUVO edition, while tag 0 gives 0 and other tags give 1.
    if (star && c == 10) {
        const bool ruvo = m.isEdition("RUVO");
        d = m.ntag == 0 ? 0 : m.ntag == 28 ? (ruvo ? 1 : 103) : m.ntag == 27 ? (ruvo ? 0 : 102) : 1;
    }
    const QString priceText = m.text(C::PriceField);
    // A market mode outside STAR has no typed price, so a fixed 1.000 is sent; a STAR market mode
    // sends the protective limit from the price field.
    const QString price = m.m_bsjwtflag && !star ? QStringLiteral("1.000") : priceText;
    const QString fundsText = m.text(C::FundsField);
    const double funds = fundsText.toDouble();
    const bool credit = m.IsCreditAccount();
    const bool noPrice = priceText.toDouble() < kChainTiny;

    // m_bolhg sends repo and pledge sales down this path as well, so tag 1 on a repo needs a price
    // and is asked with the funds.
    if (m.ntag == 0 || m.ntag == 27 || m.m_bolhg) {
        if (m.isEdition("RUVO") && m.m_bolhg) d = m.ntag == 0 ? 1 : 0;
        if (m.tradeTypes == 1 && m.isGZNHG) d = 0;
        if ((star || !m.m_bsjwtflag) && noPrice) {
            m.setText(C::MaxField, QString());
            return;
        }
        const QString code = m.text(C::CodeField);
        // With the same code, price, funds, direction and market flag as the last query, the shown
        // maximum still stands. comboBoxSelectionDidChange clears that maximum and stores the
        // opposite flag, so a newly chosen mode gets past this check.
        if (m.lastmaxzqdm && m.lastprice && m.lastkyzj && code == *m.lastmaxzqdm && priceText == *m.lastprice &&
            fundsText == *m.lastkyzj && m.ntag == m.lastbsflag && (m.m_bsjwtflag ? 1 : 0) == m.nlastsjwtflag)
            return;
        if (credit) {
            m.getMRMCFlag();
            send(m.MaxBuySellRequest(price, c, m.m_strMRMCFlag, funds));
        } else {
            send(m.MaxBuySellRequest(price, c, d, funds));
        }
    } else if (m.tradeTypes == 2 || m.tradeTypes == 3 || m.tradeTypes == 21 || m.tradeTypes == 23) {
        m.getMRMCFlag();
        send(m.MaxBuySellRequest(price, c, m.m_strMRMCFlag, funds));
    } else if (m.tradeTypes == 8) {
        m.getMRMCFlag();
        send(m.MaxBuySell2Request(m.m_nHZFX != 0 ? 1 : 0, m.m_strMRMCFlag));
    } else {
        if (!m.m_gdmx) m.setText(C::MaxField, QString());
        // A sale outside STAR is limited by what is held, so the holdings query takes the place of
        // the maximum query.
        if (!star) {
            OnGfcx();
        } else {
            if (noPrice) return;
            if (credit) m.getMRMCFlag();
            send(m.MaxBuySellRequest(priceText, c, credit ? m.m_strMRMCFlag : d, funds, m.isEdition("MERF")));
        }
    }
    m.nlastsjwtflag = m.m_bsjwtflag ? 1 : 0;
    m.lastmaxzqdm = m.text(C::CodeField);
    m.lastprice = priceText;
    m.lastkyzj = fundsText;
    m.lastbsflag = m.ntag;
    if (m.showType == 0) m.answerFocus(C::QtyField);
}

void OrderFormQueryChain::OnTradeAnswer(const QVariantMap& answer, const QString& param) {
    if (m_orderSide->OnTradeAnswer(answer, param)) return;
    auto parsed = std::make_shared<ParseRecv>(m.custom(), nullptr);
    parsed->parseit(answer);
    if (parsed->IsTimeOut()) return;
    const ParseRecv& p = *parsed;
    if (param == QLatin1String("62")) {
        OnCxScRecv(p);
    } else if (param == QLatin1String("133")) {
        OnRecvScInfo(p);
    } else if (param == QLatin1String("51")) {
        OnRecvZqxx(p);
    } else if (param == QLatin1String("4")) {
        OnRecvHqInfo(p);
    } else if (param == QLatin1String("5") || param == QLatin1String("147") || param == QLatin1String("112")) {
        OnRecvMaxBuySell(p);
    } else if (param == QLatin1String("6")) {
        OnRecvGfcx(parsed);
    } else if (param == QLatin1String("155")) {
        OnWcDbblRecv(p);
    }
}

void OrderFormQueryChain::OnCxScRecv(const ParseRecv& p) {
    int market = 0;
    if (p.bsucflag) {
        // A late answer for a code entered earlier is ignored; tag 24 skips this comparison.
        if (m.ntag != 24 && p.getFieldData(0, 140) != m.m_strzqdm) return;
        // A refused query falls back on the local section table; with no entry there the market
        // stays 0.
        market = p.getFieldData(0, 100).toInt();
    } else if (const auto section = m.marketInfo() ? m.marketInfo()->GetScStructInfo(m.m_strzqdm, -1) : nullptr) {
        market = section->setcode();
    }
    m.OnUpdateSetCode(market);
    m.answerFocus(C::PriceField);
    // A sale outside STAR can ask its quantity before a price is known, since holdings do not
    // depend on it. Clearing the flag keeps OnRecvZqxx from asking again unless it sets the flag
    // anew.
    if (m.m_bOnlyRunOne && !m.IsBuyGn()) {
        m.m_bOnlyRunOne = false;
        OnGpMaxBuySell();
    }
}

void OrderFormQueryChain::OnRecvScInfo(const ParseRecv& p) {
    const int market = m.m_setcode;
    // Saved before bkcbflag changes, because KeepMarketModeAcrossSecurities compares the two.
    m.m_blastkcbflag = m.bkcbflag;
    const bool rebuildModes = !m.isEdition("MERF") && !m.IsKcbPhForm();
    int unitFlag = 0;
    if (p.bsucflag) {
        if (m.ntag != 24 && p.getFieldData(0, 140) != m.m_strzqdm) return;
        int row = -1;
        for (int i = 0; i < p.nrownum; ++i) {
            // The empty test is needed because empty text converts to 0 and would match market 0.
            if (p.getFieldData(i, 100).toInt() == market && !p.getFieldData(i, 100).isEmpty()) {
                row = i;
                break;
            }
        }
        if (row >= 0) {
            m.m_xsflag = std::clamp(p.getFieldData(row, 1228).toInt(), 0, 6);
            const int kind = p.getFieldData(row, 958).toInt();
            // Kind 3 counts as both bond and repo, and -1 as neither: m_bolzq takes any value from
            // 0 up.
            m.m_bolzq = kind >= 0;
            m.m_bolhg = kind == 3;
            m.m_fzdsl = p.getFieldData(row, 962).toInt();
            m.iVolSpinBuy = p.getFieldData(row, 963).toInt();
            m.iVolSpinSell = p.getFieldData(row, 964).toInt();
            m.bkcbflag = isStar();
            if (rebuildModes) {
                const QString codes = p.getFieldData(row, 166), names = p.getFieldData(row, 194);
                // Mode names sent by the server are used for STAR securities only. Empty parts are
                // skipped, so "A,B," yields two entries, not three.
                if (m.bkcbflag && !names.isEmpty()) {
                    const QStringList codeList = codes.split(QLatin1Char(','), Qt::SkipEmptyParts);
                    const QStringList nameList = names.split(QLatin1Char(','), Qt::SkipEmptyParts);
                    if (market == 0) {
                        if (!codes.isEmpty()) m.m_nszsjwtfsdm = codeList;
                        m.m_szsjwtfsmc = nameList;
                    } else if (market == 1) {
                        if (!codes.isEmpty()) m.m_nshsjwtfsdm = codeList;
                        m.m_shsjwtfsmc = nameList;
                    }
                } else {
                    m.ReinitSjwtfs();
                }
            }
            unitFlag = p.getFieldData(row, 133).toInt();
        }
    } else {
        m.m_bolhg = false;
        // After a refusal the rules come from the local table, and both quantity steps are a fixed
        // 100.
        if (const auto s = m.marketInfo() ? m.marketInfo()->GetScStructInfo(m.m_strzqdm, market) : nullptr) {
            m.m_xsflag = std::clamp(s->nxsflag(), 0, 6);
            m.m_setcode = s->setcode();
            m.m_bolzq = s->ngzbz() >= 0;
            m.m_bolhg = s->ngzbz() == 3;
            unitFlag = m.m_setcode == 0 ? m.tradeccf.nszgzdw : m.m_setcode == 1 ? m.tradeccf.nshgzdw : 0;
            m.m_fzdsl = s->nsbxx();
            m.iVolSpinBuy = m.iVolSpinSell = 100;
        }
        m.bkcbflag = isStar();
        if (rebuildModes) m.ReinitSjwtfs();
    }
    // Runs once the lists and bkcbflag are settled, since it picks a mode from them by index.
    m.KeepMarketModeAcrossSecurities();
    const bool pledge = m.m_setcode == 1 && m.tradeccf.IsZyckgpdm(m.m_strzqdm) != 0;
    m.m_bzyck = pledge && m.IsBuyGn();
    m.m_bzyrk = pledge && !m.IsBuyGn();
    // A pledge is treated as a repo, so OnGpMaxBuySell takes the buy path in both directions.
    if (pledge) m.m_bolhg = true;
    m.m_ngzdw = 0;
    // For example, a bond in market 1 with unitFlag 0 gets 2, shown as 张; a security that is
    // neither bond nor pledge keeps 0, shown as 股.
    if ((m.m_bolzq || m.m_bzyck || m.m_bzyrk) && (m.m_setcode == 0 || m.m_setcode == 1))
        m.m_ngzdw = unitFlag != 0 ? 1 : 2;
    m.dealTitleS();
    const QString unit = m.m_ngzdw == 1   ? QStringLiteral("手")
                         : m.m_ngzdw == 2 ? QStringLiteral("张")
                                          : QStringLiteral("股");
    m.setText(C::MaxUnit, unit);
    m.setText(C::QtyUnit, unit);
    OnQueryZqxx();
}

void OrderFormQueryChain::OnRecvZqxx(const ParseRecv& p) {
    if (p.bsucflag) {
        if (m.tradeTypes != 24 && m.text(C::NameLabel).isEmpty()) m.setText(C::NameLabel, p.getFieldData(0, 141));
        const QString funds = p.getFieldData(0, 301);
        m.setText(C::FundsField, funds.isEmpty() ? QStringLiteral("0.00") : funds);
    }
    // A pledge is entered at the fixed price 1.000, so the check below finds a price and goes
    // straight to the maximum instead of asking for a quote.
    if (m.m_bzyck || m.m_bzyrk) {
        m.setText(C::PriceField, QStringLiteral("1.000"));
        m.m_bOnlyRunOne = true;
    }
    m.answerFocus(C::PriceField);
    if (m.isGZNHG) {
        const QString days = p.getFieldData(0, 1092);
        if (!days.isEmpty() || m.isEdition("WIPU")) {
            m.setText(C::PromptLabel, QStringLiteral("实际占款天数：%1").arg(days));
            m.m_bOnlyRunOne = true;
        } else {
            m.setText(C::PromptLabel, QString());
        }
    } else {
        m.setText(C::PromptLabel, QString());
    }
    if (m.text(C::PriceField).toDouble() > kChainTiny) {
        if (m.m_bOnlyRunOne) {
            OnGpMaxBuySell();
            m.m_bOnlyRunOne = false;
        }
    } else {
        sendHq();
    }
}

void OrderFormQueryChain::OnRecvHqInfo(const ParseRecv& p) {
    if (!p.bsucflag) return;
    if (m.ntag != 24 && p.getFieldData(0, 140) != m.m_strzqdm) return;
    if (m.text(C::PriceField).isEmpty()) {
        // An ordinary buy tries field 930 first and a sale 910, then the other one, 949 and 946.
        // With 930 at 0.00 and 910 at 10.25 a buy gets 10.25; if none reaches 0.01, the text of
        // 946 stays.
        int first = m.ntag == 0 ? 930 : 910;
        int second = m.ntag == 0 ? 910 : 930;
        if (m.IsCreditAccount()) {
            if (m.tradeTypes == 2 || m.tradeTypes == 21) first = 930;
            if (m.tradeTypes == 3 || m.tradeTypes == 20) first = 910;
        }
        QString price = p.getFieldData(0, first);
        for (const int next : {second, 949, 946}) {
            if (price.toDouble() >= 0.01) break;
            price = p.getFieldData(0, next);
        }
        m.setText(C::PriceField, price);
    }
    const float close = p.getFieldData(0, 946).toFloat();
    if (OrderFormMarketInfo* market = m.marketInfo()) {
        const QString name = m.text(C::NameLabel), code = m.text(C::CodeField);
        m.fztjg = market->GetTPPrice(name, code, m.m_setcode, close, true, m.m_xsflag);
        m.fdtjg = market->GetTPPrice(name, code, m.m_setcode, close, false, m.m_xsflag);
    }
    if (m.m_bOnlyRunOne) {
        OnGpMaxBuySell();
        m.m_bOnlyRunOne = false;
    } else if (m.tradeTypes != 8) {
        m.answerFocus(C::PriceField);
        OnGpMaxBuySell();
    }
}

void OrderFormQueryChain::OnRecvMaxBuySell(const ParseRecv& p) {
    if (!p.bsucflag) return;
    if (m.m_strzqdm.size() == 6) m.setText(C::MaxField, QString::number(p.getFieldData(0, 201).toLongLong()));
    else m.setText(C::MaxField, QString());
    m.answerFocus(C::QtyField);
}

void OrderFormQueryChain::OnRecvGfcx(const std::shared_ptr<ParseRecv>& p) {
    m.m_pGFCXParsers = p;
    const QString current = m.m_gdmx ? m.m_gdmx->gddm() : QString();
    const QString holder = OrderFormModel::GetGfGddm(p.get(), m.text(C::CodeField), current);
    // The shareholder account that holds the security replaces the shown one, but only when the
    // client has a record of it; the quantity below is then read for that account.
    if (!holder.isEmpty() && holder != current && m.client()) {
        if (auto record = m.client()->GetGddm(holder)) {
            m.m_gdmx = record;
            if (!record->gddm().isEmpty()) m.setText(C::GddmCombo, record->gddm());
        }
    }
    if (m.m_gdmx) m.saveDate.setXwdm(m.m_gdmx->xwdm());
    if (m.tradeTypes == 24) return;
    const QString kmsl =
        m.m_gdmx ? OrderFormModel::GetKmsl(p.get(), m.m_strzqdm, m.m_gdmx->gddm(), m.m_gdmx->xwdm(), m.m_gdmx->zjzh())
                 : QStringLiteral("0");
    m.setText(C::MaxField, QString::number(kmsl.toLongLong()));
    m.answerFocus(C::QtyField);
}

void OrderFormQueryChain::OnWcDbblRecv(const ParseRecv& p) {
    m.stopanimate();
    if (p.bsucflag && p.getFieldData(0, 113).toInt() == 1)
        m.setText(C::RatioLabel, QStringLiteral("实时维持担保比例: %1").arg(p.getFieldData(0, 1172)));
}

void OrderFormQueryChain::TakeQueryRecord(const QVariantMap& record) {
    // The record is taken in first, since ProcessQueryInfo shows the row it brings.
    m.SyncSaveDate(record);
    m.ProcessQueryInfo();
    if (m_orders) m_orders->TakeQueryRecord(record);
}
void OrderFormQueryChain::xgsgdoBuySell() { m_orderSide->xgsgdoBuySell(); }
void OrderFormQueryChain::xjhkdoBuySell() { m_orderSide->xjhkdoBuySell(); }
bool OrderFormQueryChain::PredoBuySell() { return m.PredoBuySell(); }
void OrderFormQueryChain::doBuySell() { m_orderSide->doBuySell(); }
void OrderFormQueryChain::Get198Query() { m_orderSide->Get198Query(); }
void OrderFormQueryChain::OnAlertResult(int response, int tag) { m_orderSide->handleResult(response, tag); }
void OrderFormQueryChain::HZFXChange() {
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::NOTIFY_DBP_HZFX_CHANGE),
        QVariantMap{{QStringLiteral("HZFX"), m.m_nHZFX}});
    if (m_orders) m_orders->HZFXChange();
}
void OrderFormQueryChain::getXJHKData() { m_orderSide->getXJHKData(); }
