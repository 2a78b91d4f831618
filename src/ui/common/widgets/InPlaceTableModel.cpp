#include "ui/common/widgets/InPlaceTableModel.h"

#include <algorithm>
#include <iterator>

#include <QSet>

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

QString InPlaceTableModel::RowKey(int) const { return {}; }

std::vector<QString> InPlaceTableModel::TakeKeys(int rows, int first, std::size_t held) const {
    if (first != 0 || std::size_t(rows) != held) return {};
    std::vector<QString> keys;
    keys.reserve(held);
    QSet<QString> seen;
    for (int row = 0; row < rows; ++row) {
        QString key = RowKey(row);
        if (key.isEmpty() || seen.contains(key)) return {};
        seen.insert(key);
        keys.push_back(std::move(key));
    }
    return keys;
}

bool InPlaceTableModel::LineUpByKeys(const std::vector<QString>& keys, const std::vector<QVariantList>& now) {
    // An empty list on either side is lined up at the end as it stands.
    if (keys.empty() || m_keys.empty() || m_heldFirst != 0 || m_keys.size() != m_held.size()) return false;
    const QSet<QString> before(m_keys.begin(), m_keys.end());
    const QSet<QString> after(keys.begin(), keys.end());
    std::vector<QString> keptBefore;
    std::vector<QString> keptAfter;
    for (const QString& key : m_keys)
        if (after.contains(key)) keptBefore.push_back(key);
    for (const QString& key : keys)
        if (before.contains(key)) keptAfter.push_back(key);
    // Rows that changed places: their values change in place instead.
    if (keptBefore != keptAfter) return false;
    // The runs dropped, from the bottom, so that the rows above keep their
    // numbers.
    for (int last = int(m_keys.size()) - 1; last >= 0;) {
        if (after.contains(m_keys[std::size_t(last)])) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !after.contains(m_keys[std::size_t(first - 1)])) --first;
        beginRemoveRows({}, first, last);
        m_rows -= last - first + 1;
        m_held.erase(m_held.begin() + first, m_held.begin() + last + 1);
        m_keys.erase(m_keys.begin() + first, m_keys.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
    // The runs added, from the top: the rows above each stand as they stand
    // now, so each run goes in at its own place.
    for (int first = 0; first < int(keys.size());) {
        if (before.contains(keys[std::size_t(first)])) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < int(keys.size()) && !before.contains(keys[std::size_t(last + 1)])) ++last;
        beginInsertRows({}, first, last);
        m_rows += last - first + 1;
        m_held.insert(m_held.begin() + first, now.begin() + first, now.begin() + last + 1);
        m_keys.insert(m_keys.begin() + first, keys.begin() + first, keys.begin() + last + 1);
        endInsertRows();
        first = last + 1;
    }
    return true;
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
    m_keys = TakeKeys(m_rows, m_heldFirst, m_held.size());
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
    std::vector<QString> keys = TakeKeys(rows, first, now.size());
    const int dropped = LineUpByKeys(keys, now) ? 0 : DroppedFromTop(now, first);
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
    m_keys = std::move(keys);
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
