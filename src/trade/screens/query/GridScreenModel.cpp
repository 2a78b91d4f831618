#include "trade/screens/query/GridScreenModel.h"

#include <chrono>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/query/grid/GridAnswerText.h"
#include "trade/screens/query/grid/GridColumns.h"
#include "trade/screens/query/grid/GridRowKey.h"
#include "ui/config/CustomSetting.h"
#include "web/parse/ParseRecv.h"

namespace {

using namespace std::chrono_literals;

// The header lets its click show before the rows are sorted again.
constexpr auto kResortDelay = 21ms;

}  // namespace

GridScreenModel::GridScreenModel(int hostType, const CustomSetting* custom, const KivColorSet* colors,
                                 ActiveClient accounts)
    : m_nhostype(hostType),
      m_custom(custom),
      m_colors(colors),
      m_qsjc(custom ? custom->m_qsjc() : QString()),
      m_accounts(accounts),
      m_bar(hostType, custom, accounts) {
    if (m_accounts) m_pclient = m_accounts(m_nhostype);
    m_bar.setDelegate(this);
}

GridScreenModel::~GridScreenModel() = default;

void GridScreenModel::setTradeLink(OrderFormTradeLink* link) {
    m_link = link;
    m_bar.setTradeLink(link);
}

void GridScreenModel::setAlertSink(OrderFormAlertSink* sink) {
    m_alerts = sink;
    m_bar.setAlertSink(sink);
}

void GridScreenModel::OnUserLogin() {
    m_pclient = m_accounts ? m_accounts(m_nhostype) : nullptr;
    m_bar.OnUserLogin();
}

std::unique_ptr<ParseRecv> GridScreenModel::NewParser() const {
    return std::make_unique<ParseRecv>(m_custom, m_colors, kivgrid::GridAnswerWidths());
}

void GridScreenModel::GatherAnew() {
    m_sortContext.column = -1;
    rawDataArray.clear();
    ntotalline = 0;
}

void GridScreenModel::EmptyRows() {
    if (!rawDataArray.isEmpty()) {
        m_sortContext.column = -1;
        rawDataArray.clear();
        showDataArray.clear();
        reload();
    }
    ntotalline = 0;
}

void GridScreenModel::reload() {
    m_keyCells = kivgrid::KeyCells(m_columns);
    if (m_table) m_table->reloadData();
}

void GridScreenModel::layoutChanged() {
    if (m_table) m_table->layoutChanged();
}

KivRgba GridScreenModel::rowColour(int row) const {
    if (row < 0 || row >= showDataArray.size() || showDataArray[row].isEmpty()) return ParseRecv::kWhite;
    const QVariant& last = showDataArray[row].last();
    return last.canConvert<KivRgba>() ? last.value<KivRgba>() : ParseRecv::kWhite;
}

QString GridScreenModel::rowKey(int row) const {
    return row >= 0 && row < showDataArray.size() ? kivgrid::KeyOfRow(showDataArray[row], m_keyCells) : QString();
}

void GridScreenModel::didClickTableColumn(int section) {
    if (m_bclickcolflag || !kivgrid::ClickHeader(m_columns, section, m_nsortcol, m_nsorttype)) return;
    m_bclickcolflag = true;
    reload();
    m_resortTimer.startOnce(kResortDelay, [this] { ResortData(); });
}

void GridScreenModel::ResortData() {
    SortDataArray();
    reload();
    m_bclickcolflag = false;
}
