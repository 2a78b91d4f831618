// The query grid's columns from an answer, the sort, and emptying the
// grid.
#include "trade/screens/query/QueryGridModel.h"
#include "trade/screens/query/grid/GridColumns.h"
#include "web/parse/ParseRecv.h"

void QueryGridModel::initGridFrame(const ParseRecv* parser) {
    m_columns.clear();
    const auto index = [parser](int field) { return parser ? parser->getKivIdIndex2(field) : -1; };
    m_zqdmindex = index(140);
    m_nxwdmindex = index(173);
    m_nptgddmindex = index(123);
    m_nzhlbindex = index(125);
    m_nsclbindex = index(101);
    m_nkmslindex = index(201);
    m_nhybhindex = index(759);
    m_nkcrqindex = index(isEdition("VOLQ") ? 142 : 522);
    m_nxgsg_nameindex = index(141);
    m_nxgsg_sgjgindex = index(418);
    m_nxgsg_sgxxindex = index(962);
    m_nxgsg_msgsindex = index(133);
    m_nxgsg_sgsxindex = index(961);
    m_nxgsg_kcbxgsgedindex = index(965);
    m_nxgsg_zdksindex = index(131);
    if (parser) {
        int k = 0;
        for (const RecvField& field : parser->sFieldColstr) {
            if (!field.m_bvisible()) continue;
            addColumn(QStringLiteral("Column%1").arg(k), field.m_sFieldName(), field.maxwidth(), field.m_cFieldType(),
                      k);
            m_columns.back().fieldId = field.m_dwFieldId();
            ++k;
        }
    }
    reload();
    if (GetQueryindexFromTag(WTtag2) == 123) sendXGSGZDKS();
}

void QueryGridModel::addColumn(const QString& identifier, const QString& title, int width, int coltype, int colindex) {
    MyNSTableColumn column = kivgrid::MakeColumn(colindex, title, title == QStringLiteral("币种") ? width + 10 : width,
                                                 coltype, m_nsortcol, m_nsorttype);
    column.identifier = identifier;
    m_columns.push_back(std::move(column));
}

void QueryGridModel::setColumnName(MyNSTableColumn& column, int sortType) { column.setColumnName(sortType); }

void QueryGridModel::SortDataArray() {
    m_sortContext.tag = WTtag2;
    if (m_nsorttype == 0) {
        // The priority list keeps its edited rows once it holds them.
        if (WTtag2 == kivgrid::kPriorityListTag) {
            if (showDataArray.isEmpty() && !rawDataArray.isEmpty()) showDataArray = rawDataArray;
        } else {
            showDataArray = rawDataArray;
        }
        return;
    }
    m_sortContext.column = m_nsortcol;
    showDataArray.clear();
    if (!rawDataArray.isEmpty()) showDataArray = kivgrid::SortedRows(rawDataArray, m_sortContext, m_nsorttype);
}

void QueryGridModel::StartFreshLoad() {
    // The priority list's edited rows go with a refresh, and the contract
    // list's refresh starts with no row chosen.
    if (WTtag2 == kivgrid::kPriorityListTag || WTtag2 == 164) return cleardsdata();
    GatherAnew();
    m_nrecords = 0;
    // A run works on the rows it took; a fresh list ends it.
    m_bhyzqflag = false;
    m_run.clear();
}

void QueryGridModel::cleardsdata() {
    EmptyRows();
    m_nrecords = 0;
    // The rows of a run are gone with the grid: the run ends.
    m_bhyzqflag = false;
    m_run.clear();
}
