// BM_QueryGridSort: 20,000 rows of 25 cells sorted by a price column and
// by a ten-digit contract column through the grid's own sort (the cell
// comparison decided per pair, a merge sort of its own); the reference,
// BM_QueryGridSortReference, is std::stable_sort of the same rows on a
// double key worked out beforehand. The goal is under 50 ms.
//
// BM_QueryGridLoad: the rows of a 600-row answer built by the list
// builder, then 20,000 rows handed to the table and its first paint
// offscreen; the reference, BM_QueryGridLoadReference, is a plain table
// view over a model of the same texts, painted the same way. The goal is
// under 100 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include <QAbstractTableModel>
#include <QPixmap>
#include <QTableView>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/query/ETradeUserInfoView.h"
#include "trade/screens/query/grid/GridAnswerText.h"
#include "trade/screens/query/grid/GridSort.h"
#include "ui/common/KivRgba.h"
#include "web/parse/ParseRecv.h"

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 25;
constexpr int kPriceColumn = 3;
constexpr int kContractColumn = 0;

QList<QVariantList> Rows() {
    std::mt19937 random(20240517);
    QList<QVariantList> rows;
    rows.reserve(kRows);
    for (int r = 0; r < kRows; ++r) {
        QVariantList row;
        row.reserve(kColumns + 1);
        row.append(QString::number(1000000000LL + random() % 900000000));
        row.append(QString::asprintf("%06u", unsigned(random() % 999999)));
        row.append(QStringLiteral("证券%1").arg(random() % 500));
        row.append(QString::number((random() % 100000) / 100.0, 'f', 2));
        for (int c = 4; c < kColumns; ++c) row.append(QString::number(random() % 100000));
        row.append(QVariant::fromValue(KivRgba::white()));
        rows.append(row);
    }
    return rows;
}

void BM_QueryGridSort(benchmark::State& state) {
    const QList<QVariantList> rows = Rows();
    const int column = int(state.range(0));
    for (auto _ : state) {
        const QList<QVariantList> sorted = kivgrid::SortedRows(rows, {column, 0}, -1);
        benchmark::DoNotOptimize(sorted.size());
    }
}
BENCHMARK(BM_QueryGridSort)->Arg(kPriceColumn)->Arg(kContractColumn)->Unit(benchmark::kMillisecond);

void BM_QueryGridSortReference(benchmark::State& state) {
    const QList<QVariantList> rows = Rows();
    const int column = int(state.range(0));
    std::vector<double> keys;
    for (const QVariantList& row : rows) keys.push_back(row[column].toString().toDouble());
    for (auto _ : state) {
        std::vector<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
        QList<QVariantList> sorted;
        sorted.reserve(rows.size());
        for (int i : order) sorted.append(rows[i]);
        benchmark::DoNotOptimize(sorted.size());
    }
}
BENCHMARK(BM_QueryGridSortReference)->Arg(kPriceColumn)->Arg(kContractColumn)->Unit(benchmark::kMillisecond);

// A 600-row answer of the trading server with 25 columns.
QVariantMap Answer() {
    std::string text = "0|600||\r\n";
    for (int c = 0; c < kColumns; ++c) text += 'F' + std::to_string(400 + c) + "|列" + std::to_string(c) + "|0|";
    text += "\r\n";
    for (int r = 0; r < 600; ++r) {
        for (int c = 0; c < kColumns; ++c) text += std::to_string(r * 31 + c) + "|";
        text += "\r\n";
    }
    return {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), QString::fromStdString(text)}};
}

void BM_QueryGridLoad(benchmark::State& state) {
    const std::shared_ptr<KivTC50ClientInfo> client = KivTC50ClientInfo::create();
    ETradeUserInfoView grid(2, 58, 0, nullptr, nullptr, [client](int) { return client; });
    grid.resize(1000, 600);
    const QVariantMap answer = Answer();
    const QList<QVariantList> many = Rows();
    QueryGridModel& m = grid.model();
    for (auto _ : state) {
        ParseRecv parser(nullptr, nullptr, kivgrid::GridAnswerWidths());
        parser.parseit(answer);
        QList<QVariantList> rows;
        m.getCxInfo(&parser, rows, 58);
        m.initGridFrame(&parser);
        m.showDataArray = many;
        grid.reloadData();
        const QPixmap painted = grid.grab();
        benchmark::DoNotOptimize(painted.width() + int(rows.size()));
    }
}
BENCHMARK(BM_QueryGridLoad)->Unit(benchmark::kMillisecond);

class PlainRows : public QAbstractTableModel {
public:
    explicit PlainRows(const QList<QStringList>& rows) : m_rows(rows) {}
    int rowCount(const QModelIndex& = {}) const override { return int(m_rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return kColumns; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return m_rows[index.row()][index.column()];
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    const QList<QStringList>& m_rows;
};

void BM_QueryGridLoadReference(benchmark::State& state) {
    QList<QStringList> rows;
    for (const QVariantList& row : Rows()) {
        QStringList texts;
        for (int c = 0; c < kColumns; ++c) texts << row[c].toString();
        rows.append(texts);
    }
    PlainRows model(rows);
    QTableView table;
    table.setModel(&model);
    table.resize(1000, 600);
    for (auto _ : state) {
        model.reset();
        const QPixmap painted = table.grab();
        benchmark::DoNotOptimize(painted.width());
    }
}
BENCHMARK(BM_QueryGridLoadReference)->Unit(benchmark::kMillisecond);

}  // namespace
