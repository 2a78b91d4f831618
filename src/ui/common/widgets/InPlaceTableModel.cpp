#include "ui/common/widgets/InPlaceTableModel.h"

#include <algorithm>
#include <iterator>

namespace {

// The roles the list tables paint a cell with.
constexpr int kShownRoles[] = {Qt::DisplayRole,    Qt::DecorationRole, Qt::ForegroundRole,
                               Qt::BackgroundRole, Qt::FontRole,       Qt::TextAlignmentRole};

}  // namespace

QVariantList InPlaceTableModel::RowValues(int row) const {
    QVariantList values;
    values.reserve(qsizetype(m_columns) * qsizetype(std::size(kShownRoles)));
    for (int column = 0; column < m_columns; ++column) {
        // The source's row, which the views may not have met yet.
        const QModelIndex cell = createIndex(row, column);
        for (const int role : kShownRoles) values.append(data(cell, role));
    }
    return values;
}

std::vector<QVariantList> InPlaceTableModel::TakeHeld(int rows, int& first) const {
    auto [from, to] = HeldRows(rows);
    from = std::clamp(from, 0, rows);
    to = std::clamp(to, from, rows);
    first = from;
    std::vector<QVariantList> held;
    held.reserve(std::size_t(to - from));
    for (int row = from; row < to; ++row) held.push_back(RowValues(row));
    return held;
}

void InPlaceTableModel::Reset() {
    beginResetModel();
    m_rows = std::max(0, SourceRows());
    m_columns = std::max(0, SourceColumns());
    endResetModel();
    m_held = TakeHeld(m_rows, m_heldFirst);
    m_changed.clear();
}

int InPlaceTableModel::Refresh() {
    if (std::max(0, SourceColumns()) != m_columns) {
        Reset();
        return 0;
    }
    const int rows = std::max(0, SourceRows());
    int first = 0;
    std::vector<QVariantList> now = TakeHeld(rows, first);
    const int dropped = DroppedFromTop(now, first);
    if (dropped > 0) {
        beginRemoveRows({}, 0, dropped - 1);
        m_rows -= dropped;
        m_held.erase(m_held.begin(), m_held.begin() + dropped);
        endRemoveRows();
    }
    // The rows the views had before and still have.
    const int kept = std::min(m_rows, rows);
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    AnnounceChanged(now, first, kept);
    m_held = std::move(now);
    m_heldFirst = first;
    return dropped;
}

int InPlaceTableModel::DroppedFromTop(const std::vector<QVariantList>& now, int first) const {
    if (m_order != Order::Log || now.empty() || first != 0 || m_heldFirst != 0) return 0;
    const auto linesUp = [&](std::size_t dropped) {
        const std::size_t overlap = std::min(m_held.size() - dropped, now.size());
        return std::equal(now.begin(), now.begin() + std::ptrdiff_t(overlap), m_held.begin() + std::ptrdiff_t(dropped));
    };
    for (std::size_t dropped = 0; dropped < m_held.size(); ++dropped) {
        if (m_held[dropped] == now.front() && linesUp(dropped)) return int(dropped);
    }
    return 0;
}

void InPlaceTableModel::AnnounceChanged(const std::vector<QVariantList>& now, int first, int kept) {
    m_changed.clear();
    if (m_columns == 0) return;
    const auto at = [](const std::vector<QVariantList>& held, int heldFirst, int row) -> const QVariantList* {
        const int i = row - heldFirst;
        return i >= 0 && i < int(held.size()) ? &held[std::size_t(i)] : nullptr;
    };
    const int from = std::min(m_heldFirst, first);
    const int to = std::min(kept, std::max(m_heldFirst + int(m_held.size()), first + int(now.size())));
    int runStart = -1;
    for (int row = from; row <= to; ++row) {
        bool changed = false;
        if (row < to) {
            const QVariantList* before = at(m_held, m_heldFirst, row);
            const QVariantList* after = at(now, first, row);
            changed = (before == nullptr) != (after == nullptr) || (before != nullptr && *before != *after);
        }
        if (changed) m_changed.push_back(row);
        if (changed && runStart < 0) runStart = row;
        if (!changed && runStart >= 0) {
            emit dataChanged(index(runStart, 0), index(row - 1, m_columns - 1));
            runStart = -1;
        }
    }
}
