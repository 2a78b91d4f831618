// End to end: the quote page as the program builds it against the local
// market. The market lists of the shipped layout show in every cell what
// the market quotes for the row's security; keys typed into the focused
// list table go where the main window routes them: Page Down pages the
// list, a digit opens the keyboard wizard, and Enter there opens the first
// security found on the single-stock page.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include "app/KivAppMainWindowController.h"
#include "app/KivTabViewController.h"
#include "app/MainFrameWindow.h"
#include "app/QuoteTruthRig.h"
#include "quote/lists/widgets/KivMGViewController.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "quote/screens/KivGgComboController.h"
#include "quote/screens/KivGgInfoComboController.h"
#include "quote/screens/KivQuoteComposites.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"

using namespace kiv::screens;
using truthtest::kWaitMs;

namespace truth_hq {

KivMultiStockViewController* ListOf(KivMacBaseViewController* zone) {
    auto* mg = dynamic_cast<KivMGViewController*>(zone);
    return dynamic_cast<KivMultiStockViewController*>(mg ? mg->m_multiStockView() : nullptr);
}

// The market's value of a list column, by its column id; none for a column
// whose value the market does not have.
std::optional<double> ColumnValue(qint64 colid, const market::Quote& q, const market::Security& s) {
    const double dPrice = q.Price();
    const bool bTraded = q.m_bTraded && q.m_fLast > 0;
    const double dScale = s.m_dTotalShares > 0 ? s.TotalSharesOn(q.m_nDate) / s.m_dTotalShares : 1;
    switch (colid) {
        case 2: return q.m_fPrevClose;
        case 3: return bTraded ? q.m_fOpen : 0;
        case 4: return bTraded ? q.m_fHigh : 0;
        case 5: return bTraded ? q.m_fLow : 0;
        case 6: return dPrice;
        case 9: return q.m_dVolume;
        case 10: return q.m_dAmount;
        case 11: return q.m_nLastVolume;
        case 12: return bTraded ? q.m_fLast - q.m_fPrevClose : 0;
        case 14: return q.ChangePercent();
        case 15: return bTraded && q.m_fPrevClose > 0 ? (q.m_fHigh - q.m_fLow) * 100 / q.m_fPrevClose : 0;
        case 17: return s.m_dEps > 0 ? std::optional<double>(dPrice / (s.m_dEps / dScale)) : std::nullopt;
        case 35: return q.m_fVolumeRatio;
        case 36: return q.m_fTurnover;
        case 38: return dPrice * s.FloatSharesOn(q.m_nDate) * 1e4;
        case 39: return dPrice * s.TotalSharesOn(q.m_nDate) * 1e4;
        case 46: return q.m_fRiseSpeed;
        default: return std::nullopt;
    }
}

bool IsPrice(qint64 colid) { return colid == 2 || colid == 3 || colid == 4 || colid == 5 || colid == 6 || colid == 12; }

// Every cell of the first rows of a list against the market.
void CheckList(truthtest::Table& table, KivMultiStockViewController& list, truthtest::Program& program) {
    NSRightClickSelTableView* view = list.tableView();
    QAbstractItemModel* model = view->model();
    const QList<ZXGColumn>& columns = list.multiStockItems().columnArray();
    const int nRows = std::min(model->rowCount(), 8);
    for (int row = 0; row < nRows; ++row) {
        const QVariantMap record = list.multiStockItems().array().value(row).toMap();
        const market::Security* s = program.Market().Universe().Find(record.value("ZQSETCODE").toInt(),
                                                                     record.value("ZQCODE").toString().toStdString());
        if (!s) {
            table.Text("row " + std::to_string(row + 1), record.value("ZQCODE").toString(),
                       "(a security of the market)");
            continue;
        }
        const market::Quote q = program.QuoteOf(*s);
        for (int c = 0; c < columns.size() && c < model->columnCount(); ++c) {
            const ZXGColumn& column = columns[c];
            const QString shown = model->data(model->index(row, c), Qt::DisplayRole).toString();
            const std::string field = s->m_strCode + " " + column.name.toStdString();
            if (column.colid == 1) {
                table.Text(field, shown, QString::fromStdString(s->m_strName));
            } else if (column.colid == 9999) {
                table.Text(field, shown, QString::fromStdString(s->m_strCode));
            } else if (const std::optional<double> v = ColumnValue(column.colid, q, *s); v || column.colid == 17) {
                table.Number(field, shown, v, IsPrice(column.colid) ? s->m_nDecimals : -1);
            }
        }
    }
}

TEST(QuoteTruthMarket, TheQuotePageListsShowTheMarketAndTakeKeysWhereverTheFocusIs) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    auto* hq = program.Current<KivHqComboController>();
    ASSERT_NE(hq, nullptr) << "the first page is the quote composite";
    auto* tabs = dynamic_cast<KivTabViewController*>(hq->m_tabvc());
    ASSERT_NE(tabs, nullptr);
    truthtest::Table table;
    table.SetKind("10:30");
    // Every market list of the page: A shares, the boards, indexes, funds,
    // bonds, Hong Kong.
    for (const char* id : {"HQ_HSAG", "HQ_KCB", "HQ_CYB", "HQ_ZS", "HQ_JJ", "HQ_ZQ", "HQ_HK"}) {
        int at = -1;
        for (int i = 0; i < tabs->slotCount() && at < 0; ++i)
            if (tabs->iteminfo()->childItems()->at(i)->itemID() == id) at = i;
        ASSERT_GE(at, 0) << id;
        tabs->SelectIndex(at);
        KivMultiStockViewController* list = ListOf(tabs->slotAt(at));
        ASSERT_NE(list, nullptr) << id;
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->tableView()->model()->rowCount() > 2; }, kWaitMs)) << id;
        table.SetScreen(std::string("list ") + id);
        CheckList(table, *list, program);
    }

    // Keys typed into the focused list table.
    tabs->SelectIndex(0);
    KivMultiStockViewController* list = ListOf(tabs->slotAt(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->tableView()->model()->rowCount() > 2; }, kWaitMs));
    program.Delegate().appMainWindowController()->window()->activateWindow();
    list->tableView()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == list->tableView(); }, kWaitMs));
    // A list pages only between its refreshes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->m_bfetchflag; }, kWaitMs));
    const int topBefore = list->tableView()->rowAt(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->tableView()->rowAt(0) > topBefore; }, kWaitMs))
        << "Page Down in the focused table scrolls the list a screen";

    // A digit typed there opens the keyboard wizard with it; more digits
    // narrow the search, and Enter opens the first security found.
    const market::Security* wanted = truthtest::FindKind(program.Market(), "上证主板");
    ASSERT_NE(wanted, nullptr);
    const QString code = QString::fromStdString(wanted->m_strCode);
    list->tableView()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), code.at(0).toLatin1());
    QWidget* wizardWindow = program.Delegate().appMainWindowController()->webWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizardWindow && wizardWindow->isVisible(); }, kWaitMs))
        << "the keyboard wizard opens";
    auto* field = wizardWindow->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), code.left(1));
    wizardWindow->activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, kWaitMs));
    QTest::keyClicks(QApplication::focusWidget(), code.mid(1));
    EXPECT_EQ(field->text(), code);
    // Until the search for the whole code has answered.
    auto* found = wizardWindow->findChild<NSRightClickSelTableView*>();
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return found->model()->rowCount() >= 1 &&
                   found->model()->data(found->model()->index(0, 1), Qt::DisplayRole).toString() == code;
        },
        kWaitMs));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto* gg = program.Current<KivGgComboController>();
            return gg && gg->m_gginfovc()->m_ggdict().value("ZQCODE").toString() == code;
        },
        kWaitMs))
        << "Enter opens the security found";

    std::cout << table.Report();
    EXPECT_TRUE(table.AllAgree()) << table.Report();
}

}  // namespace truth_hq
