// What a model tells its views while it lives: resets, the rows it says
// changed (each row once, however many signals name it), and the rows it
// inserts and removes.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include <QAbstractItemModel>
#include <QObject>

namespace kivtest {

class ModelChanges {
public:
    explicit ModelChanges(const QAbstractItemModel& model) {
        m_links.push_back(QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++m_resets; }));
        m_links.push_back(QObject::connect(&model, &QAbstractItemModel::dataChanged,
                                           [this](const QModelIndex& top, const QModelIndex& bottom) {
                                               for (int row = top.row(); row <= bottom.row(); ++row)
                                                   m_changed.insert(row);
                                           }));
        m_links.push_back(QObject::connect(
            &model, &QAbstractItemModel::rowsInserted,
            [this](const QModelIndex&, int first, int last) { m_inserted.emplace_back(first, last); }));
        m_links.push_back(
            QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                             [this](const QModelIndex&, int first, int last) { m_removed.emplace_back(first, last); }));
    }
    ~ModelChanges() {
        for (const QMetaObject::Connection& link : m_links) QObject::disconnect(link);
    }
    ModelChanges(const ModelChanges&) = delete;
    ModelChanges& operator=(const ModelChanges&) = delete;

    int resets() const { return m_resets; }
    // The rows named changed, ascending.
    std::vector<int> changedRows() const { return {m_changed.begin(), m_changed.end()}; }
    // The (first, last) row runs inserted and removed, in order.
    const std::vector<std::pair<int, int>>& inserted() const { return m_inserted; }
    const std::vector<std::pair<int, int>>& removed() const { return m_removed; }
    void clear() {
        m_resets = 0;
        m_changed.clear();
        m_inserted.clear();
        m_removed.clear();
    }

private:
    std::vector<QMetaObject::Connection> m_links;
    int m_resets = 0;
    std::set<int> m_changed;
    std::vector<std::pair<int, int>> m_inserted;
    std::vector<std::pair<int, int>> m_removed;
};

}  // namespace kivtest
