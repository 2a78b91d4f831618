// What the query grid does for the order form beside it: the row of a typed
// code, the selected contracts and their extension one order at a time,
// the priority editor of the repayment-priority list, and the point test
// of a click in a cell.
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/query/QueryGridModel.h"
#include "web/parse/ParseRecv.h"

namespace {

// The extension order's business flag.
constexpr int kExtensionFlag = 93;

bool extensionOneOf(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

}  // namespace

std::optional<QVariantMap> QueryGridModel::GetZqInfo(const QString& code, const QString& gddm) {
    const Row* first = nullptr;
    const Row* taken = nullptr;
    for (const Row& row : showDataArray) {
        const QString rowCode = cellOf(row, m_zqdmindex);
        if (rowCode.isEmpty() || rowCode != code) continue;
        if (!first) first = &row;
        const bool noHolder = m_nptgddmindex < 0 || m_nptgddmindex >= row.size();
        const QString holder = cellOf(row, m_nptgddmindex);
        if (noHolder || (!gddm.isEmpty() && !holder.isEmpty() && gddm == holder)) {
            taken = &row;
            break;
        }
    }
    if (!taken) taken = first;
    if (!taken) return std::nullopt;
    if (!extensionOneOf(WTtag2, {6, 106, 109, 110, 111, 112, 114, 124, 146, 156, 157})) return std::nullopt;
    keepRow(*taken);
    return handOver();
}

int QueryGridModel::GetSelectRowCount() { return m_table ? int(m_table->selectedRows().size()) : 0; }

void QueryGridModel::OnHyzq(int days) {
    if (m_bhyzqflag) return;
    m_bhyzqflag = true;
    m_nzqts = days;
    const std::vector<int> selected = m_table ? m_table->selectedRows() : std::vector<int>();
    m_nselnum = int(selected.size());
    // The run works through the contracts selected now, whatever a reload
    // does to the rows meanwhile.
    m_run.clear();
    for (int row : selected) {
        if (row < 0 || row >= showDataArray.size()) continue;
        const Row& r = showDataArray[row];
        m_run.push_back({cellOf(r, m_nhybhindex), cellOf(r, m_nkcrqindex), cellOf(r, m_nzhlbindex)});
    }
    if (selected.empty() || selected.front() >= showDataArray.size() || m_run.empty()) {
        m_run.clear();
        m_bhyzqflag = false;
        return;
    }
    m_nselnum = int(m_run.size());
    m_ncurindex = 0;
    m_ntotalnum = 1;
    m_nsuc = m_nfail = 0;
    m_errinfo.clear();
    startanimate();
    SendHyzq(0);
}

void QueryGridModel::SendHyzq(std::size_t entry) {
    if (entry >= m_run.size()) return;
    // An account no longer current sends nothing, and a request that does
    // not go out gets no answer: the run ends.
    const HyzqEntry& e = m_run[entry];
    if (!IsCurClient() || !m_link ||
        !m_link->TCJYCall5xHJob(
            sendTradeWTData(kExtensionKind, e.contract, e.opened, e.zhlb.toInt(), kExtensionFlag, 1, m_nzqts))) {
        m_run.clear();
        m_bhyzqflag = false;
        stopanimate();
    }
}

OrderFormRequest QueryGridModel::sendTradeWTData(int kind, const QString& contract, const QString& opened, int zhlb,
                                                 int bsflag, int, int days) const {
    OrderFormRequest r;
    r.function = 202;
    r.param = QString::number(kind);
    if (kind != kExtensionKind) return r;
    r.set(110, QStringLiteral("7"));
    r.set(130, QString::number(bsflag));
    r.set(146, contract);
    r.set(142, opened);
    if (!isEdition("VOLQ")) r.set(144, QString::number(days));
    r.set(125, QString::number(zhlb));
    return r;
}

void QueryGridModel::OnTradeRecv(const QVariantMap& answer, const QString& option) {
    if (option.toInt() != kExtensionKind || m_run.empty()) return;
    std::unique_ptr<ParseRecv> p = NewParser();
    p->parseit(answer);
    if (p->IsTimeOut()) return;
    stopanimate();
    if (p->bsucflag) {
        ++m_nsuc;
    } else {
        ++m_nfail;
        if (p->btipflag) m_errinfo = p->psErrorData;
    }
    // The answered contract's row, wherever it is now, is no longer chosen.
    const QString answered = m_run[std::size_t(m_ncurindex)].contract;
    if (m_table) {
        for (int row = 0; row < showDataArray.size(); ++row)
            if (cellOf(showDataArray[row], m_nhybhindex) == answered) m_table->deselectRow(row);
    }
    if (m_ntotalnum < m_nselnum && std::size_t(m_ncurindex + 1) < m_run.size()) {
        ++m_ncurindex;
        ++m_ntotalnum;
        SendHyzq(std::size_t(m_ncurindex));
        return;
    }
    const int n = m_ntotalnum, s = m_nsuc, f = m_nfail;
    QString message;
    if (f > 0 && f == n)
        message = QStringLiteral("合约展期申请处理失败,发送%1笔,失败%2笔,原因是:").arg(n).arg(n) + QLatin1Char('\r') +
                  m_errinfo;
    else if (f > 0)
        message = QStringLiteral("合约展期申请已提交,部分申请处理失败,发送%1笔,成功%2笔,失败%3笔,原因是:")
                      .arg(n)
                      .arg(s)
                      .arg(f) +
                  QLatin1Char('\r') + m_errinfo;
    else if (n == 1) message = QStringLiteral("合约展期申请已提交");
    else message = QStringLiteral("合约展期申请已提交,发送%1笔,成功%2笔").arg(n).arg(n);
    endRun();
    alert(message, kAlertExtension);
}

void QueryGridModel::endRun() {
    stopanimate();
    m_run.clear();
    m_bhyzqflag = false;
    if (m_refreshAfterRun) {
        m_refreshAfterRun = false;
        refreshpage();
    }
}

bool QueryGridModel::IsCurClient() const { return m_pclient && m_accounts && m_accounts(m_nhostype) == m_pclient; }

void QueryGridModel::controlTextDidEndEditing(const QString& text) {
    if (m_nrowindex < 0 || m_nrowindex >= showDataArray.size()) return;
    const int r = m_nrowindex;
    m_nrowindex = -1;
    Row row = showDataArray[r];
    if (row.isEmpty()) return;
    const QVariantMap old = row[0].toMap();
    row[0] = QVariantMap{{QStringLiteral("oldvalue"), old.value(QStringLiteral("oldvalue"))},
                         {QStringLiteral("newvalue"), text},
                         {QStringLiteral("xtparam"), old.value(QStringLiteral("xtparam"))}};
    showDataArray[r] = row;
    m_inputText.clear();
    reload();
}

bool QueryGridModel::IsPtInRect(QPointF p, const QRectF& r) {
    if (r.width() < 0.0001 || r.height() < 0.0001) return false;
    return r.x() <= p.x() && p.x() <= r.x() + r.width();
}
