// The query grid's answers: telling them apart by their parameter, the
// rows of a list answer and its next page, the kinds shown without a
// request (the shareholder codes of the login), and the names of
// currencies and shareholder markets.
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/query/QueryGridModel.h"
#include "trade/screens/query/grid/GridCellText.h"
#include "trade/screens/query/grid/GridPaging.h"
#include "ui/common/KivColorSet.h"
#include "web/parse/ParseRecv.h"

namespace {

const QString kGridBankParam = QStringLiteral("3");

bool answersOneOf(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

// The currency name of a fund-flow row: 0 renminbi, 1 US dollar, any other
// value Hong Kong dollar.
QString flowCurrency(int bz) {
    if (bz == 1) return QStringLiteral("美元");
    if (bz == 0) return QStringLiteral("人民币");
    return QStringLiteral("港币");
}

QString answersTextAt(const QStringList& record, int column) {
    return column < record.size() ? record[column] : QString();
}

}  // namespace

void QueryGridModel::OnAnswer(const QVariantMap& answer, const QString& param) {
    if (param == kGridBankParam) {
        m_bar.OnReceiveData(answer, param);
        return;
    }
    if (param.toInt() == kExtensionKind) {
        OnTradeRecv(answer, param);
        return;
    }
    OnReceiveData(answer, param);
}

void QueryGridModel::OnReceiveData(const QVariantMap& answer, const QString& option) {
    const int kind = option.toInt();
    std::unique_ptr<ParseRecv> p = NewParser();
    if (isEdition("PELW") && (WTtag2 == 6 || WTtag2 == kHoldingsQuery)) p->parseit2(answer);
    else p->parseit(answer);
    const int screen = GetQueryindexFromTag(WTtag2);
    if (kind == screen && m_freshLoadsOut > 0 && --m_freshLoadsOut > 0) return;
    stopanimate();
    // Pages follow the records the server sent, not the rows kept of them:
    // a list that leaves records out would otherwise ask for some again.
    const std::int64_t records = p->bsucflag ? std::min<std::int64_t>(p->sData.size(), p->nrownum) : 0;
    const auto nextPage = [&] {
        m_nrecords += records;
        const std::optional<std::int64_t> next = kivgrid::NextPageStart(m_nrecords, p->ntotalnum, records);
        if (!next) return false;
        sendTradeQueryData(screen, screen + kPageModeFresh, 0, 0, int(*next), kivgrid::kPageRows,
                           int(kivgrid::kMaxGridRows), m_positionstr);
        return true;
    };

    if (answersOneOf(kind, {106, 112, 114, 156, 157})) {
        m_positionstr = getCxInfo(p.get(), rawDataArray, screen);
        ntotalline = rawDataArray.size();
        if (nextPage()) return;
        SortDataArray();
        initGridFrame(p.get());
        resetToolbar();
        stopanimate();
        reload();
        return;
    }
    // The funds that follow the holdings list; the funds list of its own
    // (screen index 10) shows its rows as every other list does.
    if (kind == kFundsQuery && screen != kFundsQuery) {
        if (!p->IsTimeOut()) {
            QList<Row> scratch;
            int rows = 0;
            bool success = false;
            getCXInfo(p.get(), scratch, kFundsQuery, &rows, &success);
            if (p->bsucflag) queryAnswered();
            resetToolbar();
            stopanimate();
            reload();
            m_bfirstviewflag = false;
        } else if (p->btipflag) {
            alert(QStringLiteral("错误信息:%1,%2").arg(p->psErrorNum, p->psErrorData), 0,
                  QString::fromLatin1(kTradeQueryFailureCause));
        }
        return;
    }
    if (npagemode != kPageModeFresh) return;
    if (screen == kHoldingsQuery && toolbarShowFlag) GetGfcxInfo(p.get());
    std::unique_ptr<ParseRecv> columns;
    if (screen == kFundsQuery) {
        // The cells of the funds rows, in the order the parser gives them.
        columns = ColumnParser({QStringLiteral("币种"), QStringLiteral("余额"), QStringLiteral("可用"),
                                QStringLiteral("参考市值"), QStringLiteral("资产"), QStringLiteral("盈亏")},
                               {132, 300, 301, 205, 310, 204});
        int rows = 0;
        bool success = false;
        m_positionstr = getCXInfo(p.get(), columns.get(), rawDataArray, kFundsQuery, &rows, &success);
    } else {
        m_positionstr = getCxInfo(p.get(), rawDataArray, screen);
    }
    ntotalline = rawDataArray.size();
    if (nextPage()) return;
    nmaxpage = 1;
    initGridFrame(columns ? columns.get() : p.get());
    if (screen == kHoldingsQuery && toolbarShowFlag) {
        SortDataArray();
        sendTradeQueryData(kFundsQuery, kFundsQuery, 0, 0, 0, kivgrid::kPageRows, int(kivgrid::kMaxGridRows),
                           QString());
        return;
    }
    resetToolbar();
    SortDataArray();
    reload();
    stopanimate();
    m_bfirstviewflag = false;
}

QString QueryGridModel::getCxInfo(ParseRecv* p, QList<Row>& rows, int q) {
    if (!p) return {};
    if (!p->bsucflag) {
        alertFailure(*p, true);
        return {};
    }
    queryAnswered();
    if (p->nrownum < 1) return {};
    const QString position = p->getFieldData(0, 1286);
    const bool credit = m_pclient && m_pclient->mainzjzh() && m_pclient->mainzjzh()->xyjyflag() != 0;
    const bool merf = isEdition("MERF");
    const int bz = m_bar.saveDate.nzjlsBZ();
    const int currencyColumn = merf ? 22 : 4;
    const KivRgba note =
        m_colors ? m_colors->GetColor(QStringLiteral("TradeList"), QStringLiteral("NoteTxtColor")) : ParseRecv::kWhite;
    for (int i = 0; i < p->sData.size() && i < p->nrownum; ++i) {
        const QStringList& record = p->sData[i];
        if (q == 60 && merf && bz != 3 && bz != answersTextAt(record, 22).toInt()) continue;
        if (q == 100 && merf) {
            rows.append(Row{answersTextAt(record, 3), answersTextAt(record, 4), answersTextAt(record, 5),
                            answersTextAt(record, credit ? 0 : 6), QVariant::fromValue(note)});
            continue;
        }
        Row row;
        bool walked = false;
        int made = 0;
        for (int j = 0; j < p->sFieldColstr.size(); ++j) {
            RecvField& column = p->sFieldColstr[j];
            if (!column.m_bvisible()) continue;
            // A cell the record lacks, or one withheld, keeps its place
            // empty, so the cells stay under their own columns.
            if (j >= record.size()) {
                row.append(QString());
                continue;
            }
            walked = true;
            const QString& text = record[j];
            const int id = column.m_dwFieldId();
            QString cell = text;
            bool withheld = false;
            if (q == 60) {
                if (bz == 3 || bz == answersTextAt(record, currencyColumn).toInt())
                    cell = j == currencyColumn ? flowCurrency(text.toInt()) : text;
                else cell.clear();
            } else if (q == 211) {
                const QString kind = answersTextAt(record, 5);
                withheld = kind == QStringLiteral("撤卖") || kind == QStringLiteral("撤买") ||
                           answersTextAt(record, 10).toInt() < 0;
            } else if (id == 132) {
                cell = GetBzStr(text.toInt());
                m_widths.widen(column, cell);
            } else if (id == 1217) {
                cell.replace(QStringLiteral("\\s"), QStringLiteral(" "), Qt::CaseInsensitive);
            } else if (q == 100 && id == 173 && credit) {
                withheld = true;
            }
            if (withheld) {
                row.append(QString());
            } else {
                // A date or a time is shown wider than the firm sends it.
                if (kivgrid::CellKindOf(id) != kivgrid::CellKind::Plain)
                    m_widths.widen(column, kivgrid::ShownCellText(id, cell));
                row.append(cell);
                ++made;
            }
        }
        if (!walked) continue;
        // A row whose cells were withheld is no row of today's deals.
        if (q == 211 && made < 11) continue;
        p->getItemData(row, i, q);
        rows.append(row);
    }
    return position;
}

bool QueryGridModel::QueryCache(int q) {
    switch (q) {
        case 2:
        case 148: QueryGddm(); return true;
        case 19: QueryJjgs(); return true;
        case 20: QueryJjzh(); return true;
        case 21: QueryJjdm(); return true;
        case 70: QueryLcgs(); return true;
        case 71: QueryLczh(); return true;
        case 72: QueryLcdm(); return true;
        default: return false;
    }
}

bool QueryGridModel::showCache(int q) {
    switch (q) {
        case 2:
        case 148: showGddm(); return true;
        case 19: showJjgs(); return true;
        case 20: showJjzh(); return true;
        case 21: showJjdm(); return true;
        case 70: showLcgs(); return true;
        case 71: showLczh(); return true;
        case 72: showLcdm(); return true;
        default: return false;
    }
}

void QueryGridModel::showGddm() {
    cleardsdata();
    std::unique_ptr<ParseRecv> columns = ColumnParser({QStringLiteral("股东代码"), QStringLiteral("股东姓名"),
                                                       QStringLiteral("市场类别"), QStringLiteral("资金帐号")});
    ntotalline = GetGdInfo(rawDataArray, columns.get());
    SortDataArray();
    nmaxpage = 1;
    initGridFrame(columns.get());
    reload();
    resetToolbar();
    stopanimate();
}

int QueryGridModel::GetGdInfo(QList<Row>& rows, ParseRecv* columns) {
    rows.clear();
    if (!m_pclient || !m_accounts || m_accounts(m_nhostype) != m_pclient) return 0;
    const KivRgba name =
        m_colors ? m_colors->GetColor(QStringLiteral("SCGrid"), QStringLiteral("NameColor")) : ParseRecv::kWhite;
    const QString mainAccount = m_pclient->mainzjzh() ? m_pclient->mainzjzh()->account() : QString();
    for (const auto* list : {&m_pclient->gdinfo(), &m_pclient->othergdinfo()}) {
        for (const std::shared_ptr<GDInfo>& gd : *list) {
            if (!gd) continue;
            const QStringList cells{gd->gddm(), gd->gdmc(), GetWtTypeStrGDLB(gd->zhlb()),
                                    gd->zjzh().isEmpty() ? mainAccount : gd->zjzh()};
            if (columns) {
                for (int j = 0; j < columns->sFieldColstr.size() && j < 4; ++j)
                    m_widths.widen(columns->sFieldColstr[j], cells[j]);
            }
            Row row;
            for (const QString& cell : cells) row.append(cell);
            row.append(QVariant::fromValue(name));
            rows.append(row);
        }
    }
    return int(rows.size());
}

std::unique_ptr<ParseRecv> QueryGridModel::ColumnParser(const QStringList& titles, const std::vector<int>& fields) {
    std::unique_ptr<ParseRecv> parser = NewParser();
    parser->sFieldColstr.reserve(titles.size() + 1);
    for (int i = 0; i < titles.size(); ++i) {
        RecvField field;
        field.setM_sFieldName(titles[i]);
        field.setM_bvisible(true);
        field.setM_cFieldType(0);
        field.setM_dwFieldId(std::size_t(i) < fields.size() ? fields[std::size_t(i)] : 0);
        field.setNvisibleindex(i);
        field.setIndex(i);
        m_widths.widen(field, titles[i]);
        parser->sFieldColstr.append(field);
    }
    return parser;
}

QString QueryGridModel::GetBzStr(int bz) {
    if (bz == 2) return QStringLiteral("港币");
    if (bz == 1) return QStringLiteral("美元");
    return QStringLiteral("人民币");
}

QString QueryGridModel::GetWtTypeStrGDLB(int zhlb) {
    switch (zhlb) {
        case 0: return QStringLiteral("深Ａ股东");
        case 1: return QStringLiteral("沪A股东");
        case 2: return QStringLiteral("深B股东");
        case 3: return QStringLiteral("沪B股东");
        case 12: return QStringLiteral("股转人民币");
        case 13: return QStringLiteral("股转美元");
        case 14: return QStringLiteral("股转港币");
        case 15: return QStringLiteral("开放式基金");
        case 16: return QStringLiteral("深圳回购帐号");
        case 17: return QStringLiteral("上海回购帐号");
        case 40: return QStringLiteral("沪港通");
        case 41: return QStringLiteral("深港通");
        default: return {};
    }
}

void QueryGridModel::alertFailure(const ParseRecv& p, bool onlyWithText) {
    if (!p.btipflag || showAlertFlag) return;
    // An empty result is no failure to report.
    if (onlyWithText && (p.psErrorData.isEmpty() || p.psErrorData.contains(QStringLiteral("取回空包")))) return;
    showAlertFlag = true;
    alert(QStringLiteral("错误信息:%1,%2").arg(p.psErrorNum, p.psErrorData), kAlertError,
          QString::fromLatin1(kTradeQueryFailureCause));
}

void QueryGridModel::handleResult(int, int tag) {
    // The box is gone, answered or closed when its cause ended: the next
    // failure may show one again.
    if (tag == kAlertError) showAlertFlag = false;
    if (tag == kAlertExtension && m_nsuc > 0) refreshpage();
}
