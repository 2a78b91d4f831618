/*
 * Gives a trading grid's table its fixed behaviour and its skin colours. SetUpGridTable wires
 * header, model and delegate into the table, and PaintGrid puts the colours on the widgets and
 * into the delegate's TableRow, from which the cells are painted. PaintGrid can run again whenever
 * the colours change.
 */
#include "trade/screens/query/grid/GridTableSetUp.h"

#include <QHeaderView>
#include <QTableView>

#include "trade/screens/query/grid/GridHeaderView.h"
#include "trade/screens/query/grid/GridTableModel.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/OverlayScrollers.h"

namespace kivgrid {

QColor GridSkin(const char* group, const char* name) {
    return toQColor(KivColorSet::sharedInstance().GetColor(QString::fromUtf8(group), QString::fromUtf8(name)));
}

void SetUpGridTable(QTableView& table, GridHeaderView& header, QAbstractItemModel& rows, GridCellDelegate& cells,
                    int rowHeight) {
    const double headerHeight =
        KivSizeSet::sharedInstance().GetSize(QStringLiteral("SCGridHead"), QStringLiteral("Height"));
    // The size is cut to whole pixels, so 24.5 gives 24; zero or less gives 22.
    header.setFixedHeight(headerHeight > 0 ? int(headerHeight) : 22);
    table.setHorizontalHeader(&header);
    // The table takes ownership of neither the model nor the delegate, so the caller must keep
    // both alive as long as the table uses them.
    table.setModel(&rows);
    table.setItemDelegate(&cells);
    table.verticalHeader()->hide();
    // With fixed sections the height set next holds for the rows and the user can't drag it.
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(rowHeight);
    table.setShowGrid(false);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setFocusPolicy(Qt::NoFocus);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table.setWordWrap(false);
}

void PaintGrid(QWidget& owner, QTableView& table, GridHeaderView& header, GridCellDelegate& cells,
               const QColor& selection) {
    const QColor back = GridSkin("SCGrid", "BackColor");
    // Starting from the owner's palette keeps its other roles, such as the text colours.
    QPalette palette = owner.palette();
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::Base, back);
    owner.setPalette(palette);
    table.setPalette(palette);
    table.viewport()->setAutoFillBackground(true);
    // The scrollers and the corner between them take the grid's background,
    // not the toolkit's light grey.
    SetTrackScrollers(table, back);
    QWidget* corner = table.cornerWidget();
    // The corner is made once, as a child of the table; later calls only recolour it.
    if (!corner) {
        corner = new QWidget(&table);
        corner->setAutoFillBackground(true);
        table.setCornerWidget(corner);
    }
    corner->setPalette(palette);
    header.setM_backcolor(GridSkin("SCGridHead", "BackColor"));
    // A reference to the delegate's own colours: what is written here is what its paint copies for
    // each cell.
    TableRow& row = cells.colors();
    row.m_gridcolor = GridSkin("SCGrid", "DivideColor");
    row.m_selcolor = selection;
    row.m_backcolor = back;
    row.m_headgridcolor = GridSkin("SCGridHead", "DownLineColor");
    // Writing the delegate's fields causes no repaint, so the viewport is asked for one.
    table.viewport()->update();
}

}  // namespace kivgrid
