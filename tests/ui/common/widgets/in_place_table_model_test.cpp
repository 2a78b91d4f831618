// The table model refreshed in place: what a refresh tells the views for
// changed, added and dropped rows, a log's forgotten oldest rows and a
// window over a longer list, and that a view keeps its selection, current
// row and scroll position across refreshes.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTableView>

#include "support/ui/ModelChanges.h"
#include "ui/common/widgets/InPlaceTableModel.h"

namespace {

using Rows = std::vector<QStringList>;
using Runs = std::vector<std::pair<int, int>>;

// A table over rows of texts; rows outside the window held show nothing.
class TextTable : public InPlaceTableModel {
public:
    explicit TextTable(Order order = Order::Rows) : InPlaceTableModel(nullptr, order) {}
    QVariant data(const QModelIndex& index, int role) const override {
        // Anything but the display text gives an invalid QVariant, and so does a row outside the
        // window, even though the row exists in rows.
        if (role != Qt::DisplayRole || index.row() < held.first || index.row() >= held.second) return {};
        // The row must exist, as at() throws otherwise, but value() gives an empty text for a
        // column beyond the two stored, which lets a test raise columns without refilling the
        // rows.
        return rows.at(std::size_t(index.row())).value(index.column());
    }
    Rows rows;
    int columns = 2;
    // First row held and the row after the last, so {2, 5} holds 2, 3 and 4. The large default
    // means no upper limit.
    std::pair<int, int> held{0, 1 << 30};
    // Rows named by their first text.
    bool keyed = false;

protected:
    int SourceRows() const override { return int(rows.size()); }
    int SourceColumns() const override { return columns; }
    // The end is cut to the count: with the default window and 5 rows this gives {0, 5}.
    std::pair<int, int> HeldRows(int count) const override { return {held.first, std::min(held.second, count)}; }
    // An empty key means that the row has no name to be followed by.
    QString RowKey(int row) const override { return keyed ? rows.at(std::size_t(row)).value(0) : QString(); }
};

// Numbered(5, 2) gives the rows named 2 to 6, which is how the cases show a log whose oldest two
// rows are gone.
Rows Numbered(int n, int first = 0) {
    Rows rows;
    for (int i = first; i < first + n; ++i) rows.push_back({QString::number(i), QStringLiteral("v%1").arg(i)});
    return rows;
}

// Takes its rows by value, so the caller's list is untouched and calls can be nested to change
// several rows. The row must exist.
Rows With(Rows rows, std::size_t row, const QString& value) {
    rows[row][1] = value;
    return rows;
}

// The rows named, each showing v and its name.
Rows Named(std::initializer_list<int> names) {
    Rows rows;
    for (int name : names) rows.push_back({QString::number(name), QStringLiteral("v%1").arg(name)});
    return rows;
}

struct RefreshCase {
    const char* what;
    InPlaceTableModel::Order order;
    Rows before;
    Rows after;
    std::vector<int> changed;
    // Runs give the first and the last row, both included: {3, 4} is two rows.
    Runs inserted;
    // In the order announced, each run numbered as the rows stood at that moment, so a later run
    // does not count the rows already taken out.
    Runs removed;
    // What Refresh() is expected to return: the number of rows a log has lost from its front, and
    // 0 in the cases where no log lines up that way.
    int dropped;
};

TEST(InPlaceTableModel, ARefreshNamesOnlyWhatChanged) {
    using Order = InPlaceTableModel::Order;
    // The log that forgets its oldest goes from 0..4 to 2..6: rows 0 and 1 are removed, the kept
    // 2, 3 and 4 move up to rows 0 to 2, and 5 and 6 are inserted as rows 3 and 4. The same shift
    // in a plain table is five changed rows.
    const RefreshCase cases[] = {
        {"nothing changed", Order::Rows, Numbered(5), Numbered(5), {}, {}, {}, 0},
        {"one row's value", Order::Rows, Numbered(5), With(Numbered(5), 2, "x"), {2}, {}, {}, 0},
        {"two rows apart", Order::Rows, Numbered(6), With(With(Numbered(6), 1, "x"), 4, "y"), {1, 4}, {}, {}, 0},
        {"rows added at the end", Order::Rows, Numbered(3), Numbered(5), {}, {{3, 4}}, {}, 0},
        {"rows gone from the end", Order::Rows, Numbered(5), Numbered(2), {}, {}, {{2, 4}}, 0},
        {"gone and changed", Order::Rows, Numbered(5), With(Numbered(3), 0, "x"), {0}, {}, {{3, 4}}, 0},
        {"from empty", Order::Rows, {}, Numbered(2), {}, {{0, 1}}, {}, 0},
        {"a table is not lined up as a log", Order::Rows, Numbered(5), Numbered(5, 1), {0, 1, 2, 3, 4}, {}, {}, 0},
        {"a log grows at its end", Order::Log, Numbered(3), Numbered(5), {}, {{3, 4}}, {}, 0},
        {"a log forgets its oldest", Order::Log, Numbered(5), Numbered(5, 2), {}, {{3, 4}}, {{0, 1}}, 2},
        {"a log forgets more than it gains", Order::Log, Numbered(5), Numbered(2, 3), {}, {}, {{0, 2}}, 3},
        {"a log whose kept row changed goes row by row",
         Order::Log,
         Numbered(4),
         With(Numbered(4, 1), 0, "x"),
         {0, 1, 2, 3},
         {},
         {},
         0},
        {"a log that does not line up", Order::Log, Numbered(3), Numbered(3, 10), {0, 1, 2}, {}, {}, 0},
    };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextTable model(c.order);
        model.rows = c.before;
        // Makes the first rows the state known to the views. The recorder is built after it, so
        // this reset is not counted among the changes.
        model.Reset();
        kivtest::ModelChanges changes(model);
        model.rows = c.after;
        EXPECT_EQ(model.Refresh(), c.dropped);
        // A reset would make a view drop its selection and current row, so even the cases that
        // line up badly must do without one.
        EXPECT_EQ(changes.resets(), 0);
        EXPECT_EQ(changes.changedRows(), c.changed);
        EXPECT_EQ(changes.inserted(), c.inserted);
        EXPECT_EQ(changes.removed(), c.removed);
        ASSERT_EQ(model.rowCount(), int(c.after.size()));
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.index(row, 1).data().toString(), c.after[std::size_t(row)][1]) << row;
    }
}

TEST(InPlaceTableModel, KeyedRowsAddedOrDroppedAnywhereComeAndGoAsRows) {
    // The runs case, 1..6 to 7, 1, 4, 8, 9, 6: 5 goes from row 4, then 2 and 3 from rows 1 and 2,
    // leaving 1, 4, 6; 7 comes in at row 0, then 8 and 9 at rows 3 and 4. Removing from the bottom
    // up keeps the upper row numbers valid. The order field is left empty because this test does
    // not read it.
    const RefreshCase cases[] = {
        {"one added on top", {}, Named({1, 2, 3}), Named({9, 1, 2, 3}), {}, {{0, 0}}, {}, 0},
        {"one dropped in the middle", {}, Named({1, 2, 3, 4}), Named({1, 3, 4}), {}, {}, {{1, 1}}, 0},
        {"runs dropped and added",
         {},
         Named({1, 2, 3, 4, 5, 6}),
         Named({7, 1, 4, 8, 9, 6}),
         {},
         {{0, 0}, {3, 4}},
         {{4, 4}, {1, 2}},
         0},
        {"added and a kept row changed", {}, Named({1, 2}), With(Named({1, 3, 2}), 2, "x"), {2}, {{1, 1}}, {}, 0},
        {"kept rows changed places: values in place", {}, Named({1, 2, 3}), Named({2, 1, 3}), {0, 1}, {}, {}, 0},
        {"a name twice: row by row", {}, Named({1, 2}), Named({9, 1, 1}), {0, 1}, {{2, 2}}, {}, 0},
    };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextTable model;
        model.keyed = true;
        model.rows = c.before;
        model.Reset();
        kivtest::ModelChanges changes(model);
        model.rows = c.after;
        EXPECT_EQ(model.Refresh(), c.dropped);
        EXPECT_EQ(changes.resets(), 0);
        // Numbered as the rows stand after the refresh: in the case with an added and a changed
        // row, the kept row 2 was at row 1 and is reported at row 2.
        EXPECT_EQ(changes.changedRows(), c.changed);
        EXPECT_EQ(changes.inserted(), c.inserted);
        EXPECT_EQ(changes.removed(), c.removed);
        ASSERT_EQ(model.rowCount(), int(c.after.size()));
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.index(row, 1).data().toString(), c.after[std::size_t(row)][1]) << row;
    }
}

TEST(InPlaceTableModel, TheSelectionFollowsItsKeyedRow) {
    TextTable model;
    model.keyed = true;
    model.rows = Named({1, 2, 3, 4});
    model.Reset();
    QTableView view;
    view.setModel(&model);
    view.selectionModel()->setCurrentIndex(model.index(2, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    model.rows = Named({8, 9, 1, 3, 4});
    model.Refresh();
    // The chosen row 3 starts at index 2; dropping row 2 above it and adding 8 and 9 on top gives
    // 2 - 1 + 2 = 3.
    EXPECT_EQ(view.selectionModel()->selectedRows().value(0).row(), 3);
    EXPECT_EQ(view.currentIndex().row(), 3);
    EXPECT_EQ(view.currentIndex().data().toString(), "3");
}

// A view that keeps rows of its own by key (the trading grids' chosen
// orders) reads the keys the views know the rows by, then those after a
// refresh.
TEST(InPlaceTableModel, TheKeysAreThoseOfTheRowsTheViewsKnow) {
    using Keys = std::vector<QString>;
    TextTable model;
    model.keyed = true;
    model.rows = Named({1, 2, 3});
    model.Reset();
    EXPECT_EQ(model.rowKeys(), (Keys{"1", "2", "3"}));
    model.rows = Named({3, 1});
    // The keys come from what was noted at the last reset or refresh and not from RowKey() at the
    // time of the call, so they match the row numbers the views still use.
    EXPECT_EQ(model.rowKeys(), (Keys{"1", "2", "3"})) << "until the views are told";
    model.Refresh();
    EXPECT_EQ(model.rowKeys(), (Keys{"3", "1"}));
    model.rows = Named({3, 3});
    model.Refresh();
    EXPECT_TRUE(model.rowKeys().empty()) << "a key twice lines nothing up";
    model.rows = Named({4});
    model.Refresh();
    // One refresh with doubled keys leaves no lasting mark: as soon as the keys are unique again
    // they are back.
    EXPECT_EQ(model.rowKeys(), Keys{"4"});
    // Now every row's key is empty, which counts as having no keys at all.
    model.keyed = false;
    model.Refresh();
    EXPECT_TRUE(model.rowKeys().empty());
}

TEST(InPlaceTableModel, TheCountsAreThoseAnnouncedUntilTheNextRefresh) {
    TextTable model;
    model.rows = Numbered(4);
    model.Reset();
    // The source may change at any time, but Qt's views rely on a row count that changes only
    // together with an announcement, so the model must go on answering with the old one.
    model.rows = Numbered(9);
    EXPECT_EQ(model.rowCount(), 4) << "the views have not been told of the new rows";
    model.columns = 3;
    EXPECT_EQ(model.columnCount(), 2);
    kivtest::ModelChanges changes(model);
    model.Refresh();
    EXPECT_EQ(changes.resets(), 1) << "another column set takes the table anew";
    EXPECT_EQ(model.rowCount(), 9);
    EXPECT_EQ(model.columnCount(), 3);
}

TEST(InPlaceTableModel, AWindowOverALongerListComparesTheRowsHeldThenAndNow) {
    TextTable model;
    model.rows = Numbered(20);
    model.held = {2, 5};
    model.Reset();
    kivtest::ModelChanges changes(model);
    model.Refresh();
    EXPECT_TRUE(changes.changedRows().empty()) << "the same window";
    model.held = {6, 9};
    model.Refresh();
    // Rows 2 to 4 had texts and lost them, 6 to 8 gained them. Row 5 was in neither window, so it
    // is not named, and the row count of 20 stays as it was.
    EXPECT_EQ(changes.changedRows(), (std::vector<int>{2, 3, 4, 6, 7, 8})) << "emptied and filled";
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_EQ(model.index(3, 0).data(), QVariant());
    EXPECT_EQ(model.index(7, 0).data().toString(), "7");
}

TEST(InPlaceTableModel, AViewKeepsItsSelectionCurrentRowAndScrollAcrossARefresh) {
    TextTable model;
    model.rows = Numbered(200);
    model.Reset();
    QTableView view;
    view.setModel(&model);
    view.resize(200, 300);
    view.show();
    view.selectionModel()->setCurrentIndex(model.index(120, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Set after the current index, because making a row current can scroll the view to it.
    view.verticalScrollBar()->setValue(100);
    // Read back and not taken to be 100, since the scroll bar limits the value to its own range.
    const int scrolled = view.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    model.rows = With(Numbered(200), 3, "x");
    // Together with the changed row 3, ten rows go from the end. Both lie away from the selected
    // row 120, which remains among the 190 left, so nothing should move.
    model.rows.resize(190);
    model.Refresh();
    EXPECT_EQ(view.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(view.selectionModel()->selectedRows().value(0).row(), 120);
    EXPECT_EQ(view.currentIndex().row(), 120);
}

}  // namespace
