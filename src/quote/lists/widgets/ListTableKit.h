// The table kit of the list screens: a table model whose cells and
// header come from the screen's callbacks (text, colour, alignment and
// font by role), refreshed in place (ui/common/widgets/InPlaceTableModel.h),
// a selection model that asks the screen's selection rule
// before every selection, whether it comes from the mouse, the keyboard or
// code, and never lets the selection become empty, and the table itself.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QFont>
#include <QHash>
#include <QItemSelectionModel>
#include <QTextLayout>

#include "ui/common/widgets/InPlaceTableModel.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/common/widgets/TableRow.h"

class ListTableModel : public InPlaceTableModel {
public:
    struct Callbacks {
        std::function<int()> rows;
        std::function<int()> columns;
        // (row, column, role)
        std::function<QVariant(int, int, int)> cell;
        // (column, role)
        std::function<QVariant(int, int)> header;
        // The rows that may show anything, first to last (excluded); every
        // row when not given.
        std::function<std::pair<int, int>()> held = {};
        // What names a row from refresh to refresh (a security): rows
        // added or dropped are then told as rows (InPlaceTableModel::RowKey).
        // None when not given.
        std::function<QString(int)> key = {};
    };

    // Takes the screen's rows at once.
    ListTableModel(Callbacks callbacks, QObject* parent) : InPlaceTableModel(parent), m_on(std::move(callbacks)) {
        Reset();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        return index.isValid() ? m_on.cell(index.row(), index.column(), role) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        return orientation == Qt::Horizontal ? m_on.header(section, role) : QVariant();
    }
    void HeaderChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }

protected:
    int SourceRows() const override { return m_on.rows(); }
    int SourceColumns() const override { return m_on.columns(); }
    std::pair<int, int> HeldRows(int rows) const override {
        return m_on.held ? m_on.held() : InPlaceTableModel::HeldRows(rows);
    }
    QString RowKey(int row) const override { return m_on.key ? m_on.key(row) : QString(); }

private:
    Callbacks m_on;
};

// The rows of a list table: TableRow's background and lines, then the
// cell's text drawn once in its font, colour and alignment, clipped to the
// cell (no eliding unless asked, no focus frame: the cells are plain
// labels). A table
// draws the same texts repaint after repaint: each text of one line is laid
// out once per font and kept, in one store for the cells of every list
// (lists are painted on the main thread only).
class ListCellDelegate : public TableRowDelegate {
public:
    ListCellDelegate(const TableRow& colours, QObject* parent) : TableRowDelegate(colours, parent), m_row(colours) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The colours of the rows drawn from now on (a skin change).
    void setColours(const TableRow& colours) {
        m_row = colours;
        colors() = colours;
    }
    // Whether the selected row shows in the selection colour now (always
    // when not given).
    void setSelectionShown(std::function<bool()> shown) { m_selectionShown = std::move(shown); }
    // How a text wider than its cell is shortened: by default it is not
    // (clipped at the cell's side); a list of fixed columns whose texts may
    // be longer (a long name) elides them so no glyph shows cut.
    void setElideMode(Qt::TextElideMode mode) { m_elide = mode; }

    // The text's inset from the cell's sides.
    static constexpr int kTextInset = 2;
    // How many texts the store of every list holds laid out, and the most
    // it holds before it starts again.
    static qsizetype laidOutTexts();
    static constexpr qsizetype kLaidOutCap = 3000;

private:
    // A text laid out on one line, with what placing it needs.
    struct Line {
        std::shared_ptr<QTextLayout> layout;
        qreal naturalWidth = 0;
        qreal advance = 0;
        qreal height = 0;
    };
    // The texts laid out in one font.
    struct Lines {
        QFont font;
        QHash<QString, Line> texts;
    };
    // Draws the text in rect as QPainter::drawText(rect, alignment, text)
    // does (clipped to rect when it does not fit), laid out once.
    void DrawText(QPainter& painter, const QRectF& rect, int alignment, const QString& text) const;
    static const Line& LaidOut(const QFont& font, const QString& text);
    static std::vector<Lines>& Store();

    TableRow m_row;
    std::function<bool()> m_selectionShown;
    Qt::TextElideMode m_elide = Qt::ElideNone;
};

// The table of the list screens. A key that moves the selection (arrows,
// Home, End, Page Up and Page Down) is the user's move, as a click is: it
// sets the table's mouse-down mark for the selection it makes; Home and End
// go to the first and the last row. Scrolled to its end row by row, the
// table keeps its top row whole below the header and leaves the spare
// height under the last row.
class ListTableView : public NSRightClickSelTableView {
public:
    using NSRightClickSelTableView::NSRightClickSelTableView;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollContentsBy(int dx, int dy) override;
};

class RuledSelectionModel : public QItemSelectionModel {
public:
    RuledSelectionModel(QAbstractItemModel* model, std::function<bool(int row)> rule)
        : QItemSelectionModel(model), m_rule(std::move(rule)) {}

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, SelectionFlags command) override;

private:
    std::function<bool(int)> m_rule;
};
