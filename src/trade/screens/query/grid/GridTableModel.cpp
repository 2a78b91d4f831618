/*
 * Feeds a GridRows to a Qt table and paints its cells. The model holds no cell texts: data and
 * headerData ask the grid at each call, while fonts and header colours are kept here and renewed
 * by changeScheme. The delegate draws each cell from what data answers for the font, colour and
 * text roles, over the colours held in its TableRow.
 */
#include "trade/screens/query/grid/GridTableModel.h"

#include <QPainter>

#include "ui/common/widgets/NSKivHeaderView.h"
#include "trade/screens/query/grid/GridHeaderView.h"
#include "trade/screens/query/grid/MyNSTableColumn.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

constexpr double kCellFont = 15;
constexpr double kUsualHeaderFont = 13;

QColor skin(const char* group, const char* name) {
    return toQColor(KivColorSet::sharedInstance().GetColor(QString::fromUtf8(group), QString::fromUtf8(name)));
}

}  // namespace

// The grid is held by reference and positions by pointer, so both must outlive the model.
GridTableModel::GridTableModel(const GridRows& grid, const PositionInfo* positions, QObject* parent)
    : InPlaceTableModel(parent),
      m_grid(grid),
      m_positions(positions),
      m_cellFont(kiv::platform::systemFont(kCellFont)) {
    changeScheme();
    Reset();
}

int GridTableModel::SourceRows() const { return m_grid.numberOfRows(); }

int GridTableModel::SourceColumns() const { return int(m_grid.columns().size()); }

QString GridTableModel::RowKey(int row) const { return m_grid.rowKey(row); }

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole: return m_grid.cellText(index.row(), index.column());
        case Qt::ForegroundRole: return toQColor(m_grid.rowColour(index.row()));
        case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::FontRole: return m_cellFont;
        default: return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The section is checked before the columns are indexed, so a section the grid no longer has
    // gets an empty answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_grid.columns().size())) return {};
    const MyNSTableColumn& column = m_grid.columns()[std::size_t(section)];
    switch (role) {
        case Qt::DisplayRole: return column.title;
        case Qt::ForegroundRole: return m_titleColour;
        case Qt::FontRole: return m_headerFont;
        case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
        // An empty value tells the header that this title carries no arrow to colour.
        case NSKivHeaderView::kArrowColorRole: return column.arrowShown() ? QVariant(m_arrowColour) : QVariant();
        case GridHeaderView::kIndicatorRole: {
            // The pointer leads into the column itself, so the image is handed on by value.
            const QImage* image = column.indicatorImage();
            return image ? QVariant(*image) : QVariant();
        }
        default: return {};
    }
}

const std::vector<int>& GridTableModel::refresh() {
    Refresh();
    // The titles are announced at every refresh, since a sort arrow can change while no cell does.
    // The guard keeps a grid without columns from announcing a last section of -1.
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    return changedRows();
}

void GridTableModel::changeScheme() {
    m_titleColour = skin("SCGridHead", "CtrlTxtColor");
    m_arrowColour = skin("SCGridHead", "ArrowColor");
    // Without positions the size is 0, which the font line below turns into the usual 13 points,
    // not bold.
    const float size = m_positions ? m_positions->SCGridHead_Font() : 0;
    const float bold = m_positions ? m_positions->SCGridHead_FontBold() : 0;
    m_headerFont = kivFontOfSize2(size > 0 ? size : kUsualHeaderFont, int(bold) != 0);
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A copy, so that setting the row's index leaves the delegate's shared colours as they are.
    TableRow row = colors();
    row.nrowindex = index.row();
    row.drawBackgroundInRect(*painter, option.rect);
    // Painted after the background and before the text, so the text stays on top. An invalid
    // selection colour leaves the plain background.
    if (option.state.testFlag(QStyle::State_Selected) && row.m_selcolor.isValid())
        painter->fillRect(option.rect, row.m_selcolor);
    // The view uses one painter for many cells; save and restore keep this cell's font and pen
    // from reaching the next.
    painter->save();
    painter->setFont(index.data(Qt::FontRole).value<QFont>());
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    // Two pixels stay free at each side: a cell 100 wide elides its text at 96.
    const QRect text = option.rect.adjusted(2, 0, -2, 0);
    const QString shown = painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width());
    painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, shown);
    painter->restore();
}
