// GridScreenModel: what the models of the trading grid screens (the
// account query grid and the cancel screen) share: the edition and
// settings, the colours of their answer parser, the accounts with the
// active one of the host type, the function bar above the grid and the
// roads out it is handed too (the trading link and the alert sink), the
// table the grid draws into, the columns with their sort order and text
// widths, and the rows as the answers gave them and as shown, each ending
// in its text colour (a KivRgba).
//
// A click on a column's title moves the sort mark at once and sorts the
// rows a moment later (SortDataArray), so that the header shows the click
// first; a row click meanwhile is taken for the header's.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantList>

#include "trade/screens/order_form/OrderFormCollaborators.h"
#include "trade/screens/query/FuncBarModel.h"
#include "trade/screens/query/grid/GridSort.h"
#include "trade/screens/query/grid/GridTableModel.h"
#include "trade/screens/query/grid/GridTextWidths.h"
#include "trade/screens/query/grid/MyNSTableColumn.h"
#include "ui/platform/Timer.h"

class CustomSetting;
class KivColorSet;
class KivTC50ClientInfo;
class ParseRecv;

class GridScreenModel : public barViewDelegate, public GridRows {
public:
    using Row = QVariantList;
    using ActiveClient = FuncBarModel::ActiveClient;

    ~GridScreenModel() override;
    GridScreenModel(const GridScreenModel&) = delete;
    GridScreenModel& operator=(const GridScreenModel&) = delete;

    // The roads out, handed to the function bar too.
    void setTradeLink(OrderFormTradeLink* link);
    void setAlertSink(OrderFormAlertSink* sink);
    void setTable(GridTable* table) { m_table = table; }
    FuncBarModel& barView() { return m_bar; }
    const FuncBarModel& barView() const { return m_bar; }
    bool isEdition(const char* code) const { return m_qsjc == QLatin1String(code); }
    // The active account of the host type again, and the bar's.
    void OnUserLogin();

    // ---- GridRows ----
    const std::vector<MyNSTableColumn>& columns() const override { return m_columns; }
    int numberOfRows() const override { return int(showDataArray.size()); }
    KivRgba rowColour(int row) const override;
    // The shown row's order number, or what else names it in its list
    // (grid/GridRowKey.h).
    QString rowKey(int row) const override;
    bool allowsMultipleSelection() const { return m_multipleSelection; }

    // ---- Sorting ----
    void didClickTableColumn(int section);
    void ResortData();
    // showDataArray from rawDataArray in the sort order now set.
    virtual void SortDataArray() = 0;

    void startanimate() { m_bbusy = true; }
    void stopanimate() { m_bbusy = false; }
    bool isBusy() const { return m_bbusy; }

    // ---- Fields (names as the trading screens know them) ----
    std::shared_ptr<KivTC50ClientInfo> m_pclient;
    int m_nhostype;
    bool toolbarShowFlag = false;
    QList<Row> rawDataArray;
    QList<Row> showDataArray;
    int m_nsortcol = -1;
    int m_nsorttype = 0;
    bool m_bclickcolflag = false;
    std::int16_t pageIndex = 0;
    std::int16_t nmaxpage = 0;
    std::int64_t ntotalline = 0;
    QString m_positionstr;
    bool m_bbusy = false;
    QString m_errinfo;
    int m_zqdmindex = 0;

protected:
    // A missing setting reads as the shipped edition; colours may be null
    // (white). The grid takes the active account of its host type at once.
    GridScreenModel(int hostType, const CustomSetting* custom, const KivColorSet* colors, ActiveClient accounts);

    // A parser of the grids' answers, in the grids' column widths.
    std::unique_ptr<ParseRecv> NewParser() const;
    // A fresh load gathers its pages in rawDataArray while the rows shown
    // stay; its last page shows them (SortDataArray, reload), and the table
    // changes only where they differ.
    void GatherAnew();
    // The rows answered and shown go, and the table is told.
    void EmptyRows();
    // The rows or columns changed (the cells that name a row are read
    // again from the columns); the frames changed.
    void reload();
    void layoutChanged();

    const CustomSetting* m_custom;
    const KivColorSet* m_colors;
    QString m_qsjc;
    ActiveClient m_accounts;
    FuncBarModel m_bar;
    OrderFormTradeLink* m_link = nullptr;
    OrderFormAlertSink* m_alerts = nullptr;
    GridTable* m_table = nullptr;
    std::vector<MyNSTableColumn> m_columns;
    kivgrid::GridSortContext m_sortContext;
    kivgrid::GridTextWidths m_widths;
    QSizeF viewRect;
    bool m_multipleSelection = false;

private:
    // The places in a row of the cells that name it (kivgrid::KeyCells).
    std::vector<int> m_keyCells;
    kiv::platform::Timer m_resortTimer;
};
