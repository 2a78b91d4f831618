// The funds summary of the holdings list: each holdings answer adds its
// market values and profits into the running record, the funds answer
// after the list completes it per currency, and the function bar shows it.
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/query/QueryGridModel.h"
#include "web/parse/ParseRecv.h"

namespace {

// Turns holdings answers into grid rows and keeps the per-currency sums that the function bar
// shows. Two records carry the sums: strawzjgf is the base that GetGfcxInfo updates, and stzjgf is
// the shown copy, which both getCXInfo overloads build from that base while they read their rows.
// Neither overload writes strawzjgf, so among these functions a change made by GetGfcxInfo reaches
// the bar through a later getCXInfo. Currency slots 0 to 2 index the per-currency arrays.
constexpr int kCurrencies = 3;
// Reported through rownum by the overload that takes columns, so a failed answer (-2) differs from
// an empty one (0).
constexpr int kFailedRows = -2;

// A record that is too short reads as empty text, which converts to 0: without column 1 it counts
// as currency 0.
QString textAt(const QStringList& record, int column) { return column < record.size() ? record[column] : QString(); }

// Only the three currencies of the summary have a slot in it.
bool slotted(int c) { return c >= 0 && c < kCurrencies; }

}  // namespace

QString QueryGridModel::getCXInfo(ParseRecv* p, QList<Row>& rows, int q, int* rownum, bool* sucflag) {
    *rownum = 0;
    *sucflag = false;
    if (!p) return {};
    if (!p->bsucflag) {
        alertFailure(*p, false);
        return {};
    }
    *sucflag = true;
    // An empty answer still counts as a success, but stzjgf and the bar's copy stay as they were.
    if (p->nrownum < 1) return {};
    const QString position = p->getFieldData(0, 1286);
    ZjgfInfoClass holder;
    holder.setStzjgf(strawzjgf);
    const bool kusn = isEdition("KUSN");
    const QString mainAccount = m_pclient && m_pclient->mainzjzh() ? m_pclient->mainzjzh()->account() : QString();
    const int qsid = m_pclient ? static_cast<int>(m_pclient->qsid()) : 0;
    const bool credit = m_pclient && m_pclient->mainzjzh() && m_pclient->mainzjzh()->xyjyflag() != 0;
    double totals[kCurrencies] = {0, 0, 0};
    const int last = static_cast<int>(std::min<qsizetype>(p->sData.size(), p->nrownum)) - 1;
    for (int i = 0; i <= last; ++i) {
        const QStringList& record = p->sData[i];
        const int c = textAt(record, 1).toInt();
        if (kusn) {
            if (slotted(c)) totals[c] += textAt(record, 8).toDouble();
            // The totals go into the holder before the account check below, because the last
            // record may belong to another account and be skipped.
            if (i == last) {
                st_zjgfinfo s = holder.stzjgf();
                for (int k = 0; k < kCurrencies; ++k) s.zzc[k] = totals[k];
                holder.setStzjgf(s);
            }
            // Under KUSN a record of another account counts in the totals but gives no row. With a
            // main account shorter than two characters, no record gives one.
            if (mainAccount.size() < 2 || mainAccount != textAt(record, 0)) continue;
        }
        p->m_nqsid = qsid;
        Row row;
        p->getItemData2(row, i, q, credit, &holder, qsid);
        rows.append(row);
        // This sets the slot instead of adding to it. After two own records of one currency with
        // 100 and 50 in column 8, zzc holds 150, while zsz holds column 7 of the second record
        // alone.
        if (kusn && slotted(c) && textAt(record, 7).toDouble() > 0.001) {
            st_zjgfinfo s = holder.stzjgf();
            s.zsz[c] = textAt(record, 7).toDouble();
            s.zzc[c] = totals[c];
            holder.setStzjgf(s);
        }
    }
    stzjgf = holder.stzjgf();
    m_bar.stzjgf = stzjgf;
    return position;
}

// Unlike the overload above, this one gives a row for each record whatever its account, and takes
// rownum from field 1289 of the first record.
QString QueryGridModel::getCXInfo(ParseRecv* p, ParseRecv* columns, QList<Row>& rows, int q, int* rownum,
                                  bool* sucflag) {
    *rownum = 0;
    *sucflag = false;
    if (!p) return {};
    if (!p->bsucflag) {
        *rownum = kFailedRows;
        alertFailure(*p, false);
        return {};
    }
    *sucflag = true;
    if (p->nrownum < 1) return {};
    const QString position = p->getFieldData(0, 1286);
    *rownum = p->getFieldData(0, 1289).toInt();
    ZjgfInfoClass holder;
    holder.setStzjgf(strawzjgf);
    const int qsid = m_pclient ? static_cast<int>(m_pclient->qsid()) : 0;
    const bool credit = m_pclient && m_pclient->mainzjzh() && m_pclient->mainzjzh()->xyjyflag() != 0;
    for (int i = 0; i < p->sData.size() && i < p->nrownum; ++i) {
        p->m_nqsid = qsid;
        Row row;
        p->getItemData2(row, i, q, credit, &holder, qsid);
        rows.append(row);
        if (!columns) continue;
        // A row can be longer than the column list, since hidden values and the colour follow the
        // visible cells, so both lengths bound the loop.
        for (int j = 0; j < columns->sFieldColstr.size() && j < row.size(); ++j)
            m_widths.widen(columns->sFieldColstr[j], row[j].toString());
    }
    stzjgf = holder.stzjgf();
    m_bar.stzjgf = stzjgf;
    return position;
}

void QueryGridModel::GetGfcxInfo(const ParseRecv* p) {
    if (!p || !p->bsucflag || p->nrownum < 1) return;
    st_zjgfinfo s = strawzjgf;
    // The previous call's sums come out before the new ones go in. With zzc 1500 and lastzsz 500,
    // new sums of 700 give 1000 and then 1700, not 2200.
    for (int k = 0; k < kCurrencies; ++k) s.zzc[k] -= s.lastzsz[k];
    double sums[kCurrencies] = {0, 0, 0};
    const QString mainAccount = m_pclient && m_pclient->mainzjzh() ? m_pclient->mainzjzh()->account() : QString();
    const bool ownAccountOnly = isEdition("KUSN") || isEdition("SAMB");
    const bool broker53 = m_pclient && m_pclient->qsid() == 53;
    for (int i = 0; i < p->nrownum; ++i) {
        const QString account = p->getFieldData(i, 121);
        const bool counts = account.isEmpty() || account == QStringLiteral("－") || account == mainAccount;
        // Only KUSN and SAMB drop the records of other accounts; a blank or dash account counts as
        // the own one.
        if (!counts && ownAccountOnly) continue;
        const double value = p->getFieldData(i, 205).toDouble();
        const double profit = p->getFieldData(i, broker53 ? 327 : 204).toDouble();
        const QString category = p->getFieldData(i, 125);
        const int zhlb = !category.isEmpty() ? category.toInt() : GetZhlbFromGddm(p->getFieldData(i, 123));
        const int c = GetBzFromZhlb(zhlb);
        // No range check is needed here, because GetBzFromZhlb returns only 0, 1 or 2.
        s.fdyk[c] += profit;
        s.zsz[c] += value;
        // A record with 10 in field 213 lowers the sum but still raises zsz: values of 300 and
        // 100, the second so marked, add 400 to zsz and 200 to the sum.
        sums[c] += p->getFieldData(i, 213).toInt() == 10 ? -value : value;
        if (broker53) sums[c] += p->getFieldData(i, 632).toDouble() - p->getFieldData(i, 630).toDouble();
    }
    for (int k = 0; k < kCurrencies; ++k) {
        s.zzc[k] += sums[k];
        s.lastzsz[k] = sums[k];
    }
    strawzjgf = s;
}

int QueryGridModel::GetBzFromZhlb(int zhlb) {
    if (zhlb == 3 || zhlb == 13) return 1;
    // Shenzhen B shares, and the Hong Kong stocks held through either
    // connect (40, 41), whose prices and values the firm gives in Hong
    // Kong dollars.
    if (zhlb == 2 || zhlb == 14 || zhlb == 40 || zhlb == 41) return 2;
    return 0;
}

// The first account with this code decides. An unknown code or a missing client gives 0, which
// GetBzFromZhlb puts in currency 0.
int QueryGridModel::GetZhlbFromGddm(const QString& gddm) const {
    if (!m_pclient) return 0;
    for (const std::shared_ptr<GDInfo>& gd : m_pclient->gdinfo())
        if (gd && gd->gddm() == gddm) return gd->zhlb();
    return 0;
}
