// The order form's quote snapshot, the market change of a security and
// the shareholder codes that follow from it, the form's menus, and the two
// look-ups into a holdings answer.
#include <QVariantMap>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/ScStrucInfo.h"
#include "trade/screens/order_form/OrderFormModel.h"
#include "trade/screens/order_form/OrderFormSnapshot.h"
#include "ui/common/KivVCProtocol.h"
#include "web/parse/ParseRecv.h"

namespace {

// A price below this counts as missing when OnHQBaseRecive looks for one to suggest.
constexpr float kQuotesTiny = 0.00001f;

bool startsWithAny(const QString& code, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (code.startsWith(QLatin1String(p))) return true;
    return false;
}

bool oneOf(const QString& code, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (code == QLatin1String(c)) return true;
    return false;
}

// A sellable quantity of a holdings row that counts as some.
bool holdsSome(const QString& quantity) {
    return !quantity.isEmpty() && quantity != QStringLiteral("－") && quantity.toInt() >= 1;
}

// Lenient match for holdings columns that may be blank: an empty wanted value, an empty cell or a
// dash passes, otherwise the texts must be equal.
bool emptyOrDashOr(const QString& value, const QString& wanted) {
    return wanted.isEmpty() || value.isEmpty() || value == QStringLiteral("－") || value == wanted;
}

}  // namespace

// Asks without a known market: -1 goes out, and the market in the first answer is then taken over
// by OnUpdateSetCode. A code of any other length than 6 sends nothing.
void OrderFormModel::OnQueryHq2() {
    if (m_strzqdm.size() == 6) FetchBaseInfo(-1);
}

void OrderFormModel::FetchBaseInfo(int market) {
    const bool hkLevel2 = m_market && m_market->GetGgL2Hqflag();
    const QByteArray request = ordersnapshot::BuildRequest(m_strzqdm, market, hkLevel2, m_btirbflag);
    // Must run before RedirectTarget, which picks the target from the m_bLevel2 set here.
    ResetL2flag(market);
    const int type = m_market ? m_market->getMarketTypeFromSetCode(market) : 0;
    const int target = ordersnapshot::RedirectTarget(market, m_bLevel2, m_btirbflag, type);
    if (m_quoteLink) m_quoteLink->CallRedirectJob(ordersnapshot::kFunction, target, request);
}

// Settles m_bLevel2 for the security about to be asked. A breed in neither group leaves the flag
// as it was, as does a form without market data.
void OrderFormModel::ResetL2flag(int market) {
    if (!m_market) return;
    const QString breed = m_market->GetBreedTypeStr2(market, m_strzqdm);
    if (breed == QLatin1String("HKGG") || breed == QLatin1String("HKQZ")) {
        m_bLevel2 = m_market->GetGgL2Hqflag();
    } else if (oneOf(breed, {"AGG", "BGG", "KCB", "ZQHG", "JYSJJ"}) || market == 74) {
        // The quote core answers no level-2 flag for these.
        m_bLevel2 = false;
    }
}

// Rounds by printing and reading back, so the float is the one nearest to the shown decimals:
// 10.126 with xsflag 2 becomes "10.13" and then 10.13. Counts outside 0 to 6 are clamped.
float OrderFormModel::GetFixValue(int xsflag, float value) {
    return QString::number(double(value), 'f', std::clamp(xsflag, 0, 6)).toFloat();
}

// The first answer after a new code (m_bfirstqueryflag set) also settles the market through
// OnUpdateSetCode; later ones refresh the limits and may ask for the maximum again. A failed first
// answer hands over to OnCxSc, while a later failure leaves the form as it is.
void OrderFormModel::OnHQBaseRecive(const QVariantMap& answer) {
    if (answer.isEmpty() || answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) {
        if (m_bfirstqueryflag) {
            m_bfirstqueryflag = false;
            if (m_followUps) m_followUps->OnCxSc();
        }
        return;
    }
    const QByteArray bytes = answer.value(QStringLiteral("KEY_DATA")).toByteArray();
    // Returns with m_bfirstqueryflag untouched, so the next answer is still handled as the first.
    if (bytes.isEmpty()) return;
    const ordersnapshot::Answer a = ordersnapshot::ParseAnswer(bytes);
    if (a.count <= 0) {
        if (!m_bfirstqueryflag) return;
        m_bfirstqueryflag = false;
        // No quote for the code: the market is taken from the section found by code alone. The
        // flag is already cleared, so without a section this path is not tried again.
        const auto section = m_market ? m_market->GetScStructInfo(m_strzqdm, -1) : nullptr;
        if (!section) return;
        m_text[OfControl::PriceField].clear();
        OnUpdateSetCode(section->setcode());
        m_answerFocus = OfControl::PriceField;
        // OnUpdateSetCode has just set m_bOnlyRunOne. A sale needs no price for its maximum and
        // asks at once; a purchase leaves the flag set.
        if (m_bOnlyRunOne && !IsBuyGn()) {
            m_bOnlyRunOne = false;
            if (m_followUps) m_followUps->OnGpMaxBuySell();
        }
        return;
    }
    if (a.code != m_strzqdm) return;  // another code was typed meanwhile

    // Close and last price are rounded with the answer's decimals; on a first answer
    // OnUpdateSetCode may afterwards replace m_xsflag with the section's figure.
    m_xsflag = std::clamp(a.xsflag, 0, 6);
    const float close = GetFixValue(m_xsflag, a.close);
    const float now = GetFixValue(m_xsflag, a.now);
    if (m_bfirstqueryflag) {
        m_bfirstqueryflag = false;
        // The name goes in before OnUpdateSetCode, which pushes it on to the delegate. For type 24
        // the label was filled from the handed row by ProcessQueryInfo and is kept.
        if (tradeTypes != 24) m_text[OfControl::NameLabel] = a.name;
        OnUpdateSetCode(a.market);
    }
    // A price already in the field is never overwritten. A purchase starts from the first sell
    // price and a sale from the first buy price, then falls back to the last price and the close:
    // sell1 0, now 0 and close 9.87 suggest 9.87. Modes other than 0 and 10 get no suggestion.
    if (text(OfControl::PriceField).isEmpty()) {
        float candidate = IsBuyGn() ? a.sell1 : a.buy1;
        if (candidate < kQuotesTiny) candidate = now > kQuotesTiny ? now : close > kQuotesTiny ? close : candidate;
        if ((m_nsjwtfsdm == 0 || m_nsjwtfsdm == 10) && m_strzqdm.size() == 6 && candidate > kQuotesTiny)
            m_text[OfControl::PriceField] = formatPrice(candidate);
    }
    fztjg = a.ztPrice;
    fdtjg = a.dtPrice;
    // While m_bOnlyRunOne is set, a sale uses it up with one maximum query and a purchase sends
    // none from here. Once it is cleared, each further snapshot asks again, except for type 8.
    if (m_bOnlyRunOne) {
        if (!IsBuyGn()) {
            m_bOnlyRunOne = false;
            if (m_followUps) m_followUps->OnGpMaxBuySell();
        }
    } else if (tradeTypes != 8) {
        m_answerFocus = OfControl::PriceField;
        if (m_followUps) m_followUps->OnGpMaxBuySell();
    }
}

// Moves the form to a market: order mode price, delegate, shareholder record, saved input and
// section flags are updated in turn. OnQueryScInfo comes last so that it finds all of them
// settled.
void OrderFormModel::OnUpdateSetCode(int market) {
    m_nlastsetcode = m_setcode;
    m_setcode = market;
    if (m_nsjwtfsdm != 0 && m_nsjwtfsdm != 10) m_text[OfControl::PriceField].clear();
    m_bOnlyRunOne = true;
    if (m_vcdelegate) {
        const QString setcode = QString::number(m_setcode);
        m_vcdelegate->OnPushVC({{kivmsg::MSGTYPE, QString::fromLatin1(kivmsg::GGVIEW)},
                                {kivmsg::PARAM0, QVariantMap{{"ZQCODE", m_strzqdm},
                                                             {"ZQNAME", text(OfControl::NameLabel)},
                                                             {"SETCODE", setcode},
                                                             {"ZQSETCODE", setcode}}}});
    }
    const int credit = m_pclient && m_pclient->mainzjzh() ? m_pclient->mainzjzh()->xyjyflag() : 0;
    // The result may be null, hence the checks on m_gdmx below.
    m_gdmx = AutoChangeGddm(m_gdmx, m_strzqdm, credit, m_setcode);
    if (m_gdmx && !m_gdmx->gddm().isEmpty()) m_text[OfControl::GddmCombo] = m_gdmx->gddm();

    // Picks the ordinary account's shareholder of the same zhlb as the record just chosen. The
    // first match wins; with no match the earlier choice stands.
    if (tradeTypes == 8 && DBPHZGDDMArray.size() >= 2 && m_gdmx) {
        for (int i = 0; i < DBPHZptgddmarr.size(); ++i) {
            const QVariantMap entry = DBPHZptgddmarr[i].toMap();
            if (entry.value("zhlb").toInt() != m_gdmx->zhlb()) continue;
            takeOrdinaryShareholder(i);
            break;
        }
    }
    if (m_gdmx) {
        inputSave.accoutType = static_cast<std::int16_t>(m_gdmx->zhlb());
        inputSave.gddm = m_gdmx->gddm();
    }

    // Reset first because the section block below is skipped when no section is found.
    m_bolhg = false;
    if (const auto section = m_market ? m_market->GetScStructInfo(m_strzqdm, m_setcode) : nullptr) {
        m_xsflag = std::clamp(section->nxsflag(), 0, 6);
        m_setcode = section->setcode();
        m_bolzq = section->ngzbz() >= 0;
        m_bolhg = section->ngzbz() == 3;
        // Pledge codes exist here for market 1 alone, and the side decides which of the two flags
        // is set. Either one also makes the security count as m_bolhg: selling such a code gives
        // m_bzyrk, m_bolhg and m_ngzdw 1.
        const bool pledge = m_setcode == 1 && tradeccf.IsZyckgpdm(m_strzqdm) != 0;
        m_bzyck = pledge && IsBuyGn();
        m_bzyrk = pledge && !IsBuyGn();
        if (m_bzyck || m_bzyrk) m_bolhg = true;
        m_ngzdw = (m_bolzq || m_bzyck || m_bzyrk) ? (m_setcode == 0 ? 2 : m_setcode == 1 ? 1 : 0) : 0;
        // The old flag has to be saved before the next line overwrites it.
        m_blastkcbflag = bkcbflag;
        bkcbflag = m_market->GetBreedTypeStr2(m_setcode, m_strzqdm) == QLatin1String("KCB");
        if (!isEdition("MERF") && !IsKcbPhForm()) ReinitSjwtfs();
    }
    if (m_strzqdm.size() == 6 && m_followUps) m_followUps->OnQueryScInfo();
}

// Keeps the current record when the account is not the active one, when the category is unknown
// (-1), or when category and xyflag both fit already. Otherwise the client's record for the
// category is returned, null without a client.
std::shared_ptr<GDInfo> OrderFormModel::AutoChangeGddm(const std::shared_ptr<GDInfo>& current, const QString& code,
                                                       int xyflag, int setcode) const {
    if (m_market && !m_market->IsCurClient()) return current;
    const int category = GetScNoZS_FromCode(code, setcode);
    if (category == -1) return current;
    if (current && current->zhlb() == category && current->xyjyflag() == xyflag) return current;
    return m_pclient ? m_pclient->GetGddm2(category) : nullptr;
}

// The section's own category has priority; the prefixes are a fallback. Without a section "900901"
// falls in domain 1 and gives 3, "200002" in domain 0 gives 2, and "420001" gives 13. Domain 2 has
// no category and yields -1.
int OrderFormModel::GetScNoZS_FromCode(const QString& code, int setcode) const {
    if (const auto section = m_market ? m_market->GetScStructInfo(code, setcode) : nullptr) return section->nzhlb();
    switch (GetDomainFromCode(code, setcode)) {
        case 1: return code.startsWith(QLatin1Char('9')) ? 3 : 1;
        case 0:
            if (code.startsWith(QLatin1Char('2'))) return 2;
            if (code.startsWith(QLatin1Char('4'))) {
                const QChar second = code.size() > 1 ? code[1] : QChar();
                return second == QLatin1Char('2') ? 13 : second == QLatin1Char('1') ? 14 : 12;
            }
            return 0;
        default: return -1;
    }
}

// The order of the tests carries the result. Whole codes come first because prefixes would
// misplace some: "000696" would fall to 0 through "00", and "100115" to 1 through "100". Likewise
// "009" must be tried before "00". What is left goes by its first digit, so "150001" gives 2 and
// "300001" gives 0; an empty code ends at 1.
int OrderFormModel::GetDomainFromCode(const QString& code, int setcode) const {
    if (const auto section = m_market ? m_market->GetScStructInfo(code, setcode) : nullptr) return section->setcode();
    if (oneOf(code, {"000696", "000896", "009704", "009905", "009908", "100009", "100087", "100220", "100016", "100177",
                     "100716"}))
        return 1;
    if (oneOf(code, {"100115", "126301", "100203", "100210", "100213", "100214", "100215", "100301", "100303", "111016",
                     "111015", "111017", "111018", "111019"}))
        return 0;
    if (startsWithAny(code, {"100", "009", "010", "120", "01",  "02",  "500", "600", "900", "201", "129",
                             "181", "737", "747", "799", "704", "733", "816", "830", "11",  "19"}))
        return 1;
    if (startsWithAny(code, {"184", "188", "200", "00", "101", "125", "080", "131", "160", "161", "42"})) return 0;
    const QChar first = code.isEmpty() ? QChar() : code[0];
    if (first == QLatin1Char('0') || first == QLatin1Char('1')) return 2;
    if (first == QLatin1Char('2')) return 1;
    if (first == QLatin1Char('3') || first == QLatin1Char('4')) return 0;
    return 1;
}

QStringList OrderFormModel::GddmItems() const {
    QStringList items;
    if (m_pclient)
        for (const auto& record : m_pclient->gdinfo()) items << (record ? record->gddm() : QString());
    return items;
}

void OrderFormModel::selectGddm(int index) {
    const auto list = m_pclient ? m_pclient->gdinfo() : KivTC50ClientInfo::GDList{};
    if (index < 0 || index >= int(list.size()) || !list[std::size_t(index)]) {
        m_text[OfControl::GddmCombo].clear();
        return;
    }
    // Remembered so that onviewWillAppear2 can choose the same record again.
    ngdIndex = index;
    m_gdmx = list[std::size_t(index)];
    m_text[OfControl::GddmCombo] = m_gdmx->gddm();
    inputSave.gddm = m_gdmx->gddm();
    inputSave.accoutType = static_cast<std::int16_t>(m_gdmx->zhlb());
    // The sellable quantity is read from the holdings answer already held, without a new request.
    if (m_pGFCXParsers)
        m_text[OfControl::MaxField] =
            GetKmsl(m_pGFCXParsers.get(), text(OfControl::CodeField), m_gdmx->gddm(), m_gdmx->xwdm(), m_gdmx->zjzh());
}

void OrderFormModel::selectPtGddm(int index) {
    if (DBPHZptgddmarr.size() < 2 || index < 0 || index >= DBPHZptgddmarr.size()) return;
    takeOrdinaryShareholder(index);
}

// Callers check the index against DBPHZptgddmarr; here it is checked against the label list alone.
void OrderFormModel::takeOrdinaryShareholder(int index) {
    const QVariantMap entry = DBPHZptgddmarr[index].toMap();
    saveDate.setDBPHZ_ptgddm(entry.value("gddm").toString());
    saveDate.setDBPHZ_xw(entry.value("xw").toString());
    saveDate.setDBPHZ_zhlb(entry.value("zhlb").toString());
    if (index < DBPHZGDDMArray.size()) m_text[OfControl::PtGddmCombo] = DBPHZGDDMArray[index];
}

void OrderFormModel::selectHzfx(int index) {
    if (index < 0 || index >= HZFXArray.size()) return;
    m_nHZFX = index;
    m_text[OfControl::HzfxCombo] = HZFXArray[index];
    // The new direction is stored before the screen is reset and the follow-up told.
    cleanscreen();
    if (m_followUps) m_followUps->HZFXChange();
}

// Looks for a row that holds some of the code, first under the wanted gddm and then under any. If
// A has 0 and B has 300, asking for A returns B. Empty when no row holds any.
QString OrderFormModel::GetGfGddm(const ParseRecv* h, const QString& code, const QString& gddm) {
    if (!h || !h->bsucflag || h->nrownum <= 0) return {};
    for (int row = 0; row < h->nrownum; ++row) {
        if (h->getFieldData(row, 140) == code && holdsSome(h->getFieldData(row, 201)) &&
            (gddm.isEmpty() || h->getFieldData(row, 123) == gddm))
            return h->getFieldData(row, 123);
    }
    for (int row = 0; row < h->nrownum; ++row) {
        if (h->getFieldData(row, 140) == code && holdsSome(h->getFieldData(row, 201))) return h->getFieldData(row, 123);
    }
    return {};
}

// The first row that fits decides, even if its quantity is blank or a dash, which reads as "0".
// Code and gddm must be equal, while columns 121 and 173 may be blank. A failed or empty answer
// also gives "0", so the field is never left blank.
QString OrderFormModel::GetKmsl(const ParseRecv* h, const QString& code, const QString& gddm, const QString& xwdm,
                                const QString& zjzh) {
    if (!h || !h->bsucflag || h->nrownum <= 0) return QStringLiteral("0");
    for (int row = 0; row < h->nrownum; ++row) {
        if (h->getFieldData(row, 140) != code || h->getFieldData(row, 123) != gddm) continue;
        if (!emptyOrDashOr(h->getFieldData(row, 121), zjzh) || !emptyOrDashOr(h->getFieldData(row, 173), xwdm))
            continue;
        const QString quantity = h->getFieldData(row, 201);
        return quantity.isEmpty() || quantity == QStringLiteral("－") ? QStringLiteral("0") : quantity;
    }
    return QStringLiteral("0");
}
