#include "quote/lists/widgets/ListTableKit.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

void ListTableView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            OnMouseDown(true);
            NSRightClickSelTableView::keyPressEvent(event);
            OnMouseDown(false);
            return;
        default: NSRightClickSelTableView::keyPressEvent(event);
    }
}

QModelIndex ListTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if (cursorAction == MoveHome || cursorAction == MoveEnd) modifiers |= Qt::ControlModifier;
    return NSRightClickSelTableView::moveCursor(cursorAction, modifiers);
}

void ListTableView::scrollContentsBy(int dx, int dy) {
    NSRightClickSelTableView::scrollContentsBy(dx, dy);
    // At its end the header would scroll to the last row's bottom, cutting
    // the top row; the rows stand from the top row's top instead.
    const QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() != ScrollPerItem || bar->maximum() <= 0 || bar->value() != bar->maximum()) return;
    const int top = verticalHeader()->sectionPosition(verticalHeader()->logicalIndex(bar->value()));
    if (verticalHeader()->offset() == top) return;
    verticalHeader()->setOffset(top);
    viewport()->update();
}

void RuledSelectionModel::select(const QItemSelection& selection, SelectionFlags command) {
    if (!(command & Select)) {
        // An empty selection is not allowed.
        if ((command & Clear) && hasSelection()) return;
        QItemSelectionModel::select(selection, command);
        return;
    }
    if (selection.isEmpty() || selection.indexes().isEmpty() || !m_rule(selection.indexes().first().row())) return;
    QItemSelectionModel::select(selection, command);
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    TableRow row = m_row;
    row.nrowindex = index.row();
    // The selected row shows in the selection colour under its texts.
    if (option.state.testFlag(QStyle::State_Selected) && m_row.m_selcolor.isValid() &&
        (!m_selectionShown || m_selectionShown()))
        row.m_backcolor = m_row.m_selcolor;
    row.drawBackgroundInRect(*painter, option.rect);
    QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return;
    const QVariant font = index.data(Qt::FontRole);
    const QVariant colour = index.data(Qt::ForegroundRole);
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(font.isValid() ? font.value<QFont>() : option.font);
    painter->setPen(colour.isValid() ? colour.value<QColor>() : option.palette.color(QPalette::Text));
    const QRect place = option.rect.adjusted(kTextInset, 0, -kTextInset, 0);
    if (m_elide != Qt::ElideNone) text = QFontMetricsF(painter->font()).elidedText(text, m_elide, place.width());
    DrawText(*painter, place, alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter), text);
    painter->restore();
}

// A laid-out line holds its glyphs (about 2.5 KB); prices, changes and
// volumes make new texts at every refresh. Kept by each list, the texts
// grew with every list shown and every security listed (a few MB a list);
// one store for all the lists holds about three screens of cells.
std::vector<ListCellDelegate::Lines>& ListCellDelegate::Store() {
    static std::vector<Lines> store;
    return store;
}

qsizetype ListCellDelegate::laidOutTexts() {
    qsizetype texts = 0;
    for (const Lines& lines : Store()) texts += lines.texts.size();
    return texts;
}

const ListCellDelegate::Line& ListCellDelegate::LaidOut(const QFont& font, const QString& text) {
    std::vector<Lines>& store = Store();
    const auto linesOf = [&] {
        auto lines = std::find_if(store.begin(), store.end(), [&](const Lines& l) { return l.font == font; });
        return lines != store.end() ? lines : store.insert(store.end(), Lines{font, {}});
    };
    auto lines = linesOf();
    auto found = lines->texts.constFind(text);
    if (found != lines->texts.constEnd()) return *found;
    if (laidOutTexts() >= kLaidOutCap) {
        store.clear();
        lines = linesOf();
    }
    // Laid out as drawText lays out a line: in the text's own direction,
    // unbounded, the glyphs kept for drawing.
    Line line;
    line.layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    line.layout->setTextOption(option);
    line.layout->setCacheEnabled(true);
    line.layout->beginLayout();
    QTextLine laid = line.layout->createLine();
    laid.setLineWidth(0x01000000);
    laid.setPosition(QPointF(0, 0));
    line.naturalWidth = laid.naturalTextWidth();
    line.advance = laid.horizontalAdvance();
    line.height = laid.ascent() + laid.descent();
    line.layout->endLayout();
    return *lines->texts.insert(text, line);
}

void ListCellDelegate::DrawText(QPainter& painter, const QRectF& rect, int alignment, const QString& text) const {
    // What drawText treats specially (line breaks, tabs, length variants,
    // right-to-left text) is left to it.
    static const QString kSpecial = QStringLiteral("\n\r\t\u009c\u2028");
    if (painter.layoutDirection() == Qt::RightToLeft || text.isRightToLeft() ||
        std::any_of(text.begin(), text.end(), [](QChar c) { return kSpecial.contains(c); })) {
        painter.drawText(rect, alignment, text);
        return;
    }
    const Line& line = LaidOut(painter.font(), text);
    qreal y = 0;
    if (alignment & Qt::AlignBottom) y = rect.height() - line.height;
    else if (alignment & Qt::AlignVCenter) y = (rect.height() - line.height) / 2;
    const auto offset = [&](qreal width) {
        if (alignment & Qt::AlignRight) return rect.width() - width;
        if (alignment & Qt::AlignHCenter) return (rect.width() - width) / 2;
        return qreal(0);
    };
    const QRectF bounds(rect.x() + offset(line.naturalWidth), rect.y() + y, line.naturalWidth, line.height);
    const bool clip = !rect.contains(bounds);
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    line.layout->draw(&painter, QPointF(rect.x() + offset(line.advance), rect.y() + y));
    if (clip) painter.restore();
}
