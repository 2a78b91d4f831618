/*
 * Connects the Qt widgets of the cancel screen with the model that holds its state. The view
 * registers itself with the model as table, alert sink and trade link, so control runs both ways:
 * clicks and alert responses go into the model, which calls back to redraw, lay out, show alerts
 * or send. Answers to requests return through the callback in TCJYCall5xHJob and go to the
 * function bar or the model. The model must outlive the child widgets that read it, which sets the
 * order of destruction.
 */
#include "trade/screens/cancel/ETradeWTCancelView.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_entry/widgets/myTableView2.h"
#include "trade/screens/order_form/OrderFormLinks.h"
#include "trade/screens/query/ETradeFuncBarView.h"
#include "trade/screens/query/grid/GridHeaderView.h"
#include "trade/screens/query/grid/GridSelection.h"
#include "trade/screens/query/grid/GridTableModel.h"
#include "trade/screens/query/grid/GridTableSetUp.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"

namespace {

// A size of zero or less counts as not configured, so a stored 0 for the bar height gives the
// fallback of 25.
double sizeOr(const char* group, const char* name, double fallback) {
    const double size = KivSizeSet::sharedInstance().GetSize(QString::fromUtf8(group), QString::fromUtf8(name));
    return size > 0 ? size : fallback;
}

}  // namespace

// The model is created in the initialiser list because the bar and the table model built in the
// body take references to it.
ETradeWTCancelView::ETradeWTCancelView(int wtTag, int hostType, const CustomSetting* custom,
                                       const PositionInfo* positions, CancelGridModel::ActiveClient accounts,
                                       QWidget* parent)
    : QWidget(parent),
      m_model(std::make_unique<CancelGridModel>(wtTag, hostType, custom, &KivColorSet::sharedInstance(),
                                                std::move(accounts))) {
    setAutoFillBackground(true);
    m_model->setTable(this);
    m_model->setAlertSink(this);
    m_model->setTradeLink(this);
    m_model->setBarHeight(sizeOr("SCGrid", "Height", 25));

    m_bar = new ETradeFuncBarView(m_model->barView(), this);
    myTableView = new myTableView2(this);
    tableHeadView = new GridHeaderView(myTableView);
    m_rows = new GridTableModel(*m_model, positions, this);
    m_cells = new GridCellDelegate(TableRow{}, this);
    kivgrid::SetUpGridTable(*myTableView, *tableHeadView, *m_rows, *m_cells, CancelGridModel::kRowHeight);

    connect(tableHeadView, &QHeaderView::sectionClicked, this,
            [this](int section) { m_model->didClickTableColumn(section); });
    connect(myTableView, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { m_model->singleClick(index.row()); });
    connect(myTableView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { m_model->doubleClick(index.row()); });
    // Comes last, since painting needs the table, the header and the cell delegate to exist.
    applyColours();
}

ETradeWTCancelView::~ETradeWTCancelView() {
    // The child views read the model: they go first.
    m_model->setTable(nullptr);
    // Left to QWidget's own destructor, the children would be deleted only after the member
    // m_model was gone. Direct children suffice, as each deletes its own descendants, such as the
    // header inside the table.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Passing the unchanged size again makes the model apply the new flag to its frames.
void ETradeWTCancelView::setToolbarShowFlag(bool shown) {
    m_model->toolbarShowFlag = shown;
    m_model->setFrame(size());
}

void ETradeWTCancelView::OnUserLogin() {
    m_model->OnUserLogin();
    m_bar->refresh();
}

void ETradeWTCancelView::changeScheme() {
    applyColours();
    m_rows->changeScheme();
    m_bar->changeScheme();
    m_model->changeScheme();
}

void ETradeWTCancelView::applyColours() {
    kivgrid::PaintGrid(*this, *myTableView, *tableHeadView, *m_cells, kivgrid::GridSkin("TradeBar", "WtcdSelColor"));
}

// The selection is taken before the rows are refreshed and put back at the end, so that a reload
// does not lose the user's choice.
void ETradeWTCancelView::reloadData() {
    const std::vector<int> kept = kivgrid::RefreshKeepingChoice(*myTableView, *m_rows);
    const auto& columns = m_model->columns();
    // A column keeps at least one pixel, even where the model gives a width of 0.
    for (int i = 0; i < int(columns.size()); ++i)
        tableHeadView->resizeSection(i, std::max(1, columns[std::size_t(i)].width));
    // The mode is set before the selection is restored, so the kept rows return under the rule of
    // the list now shown.
    myTableView->setSelectionMode(m_model->allowsMultipleSelection() ? QAbstractItemView::ExtendedSelection
                                                                     : QAbstractItemView::SingleSelection);
    kivgrid::KeepSelection(*myTableView, kept, m_model->numberOfRows(), false);
    myTableView->viewport()->update();
    m_bar->refresh();
}

std::vector<int> ETradeWTCancelView::selectedRows() const { return kivgrid::SelectedRows(*myTableView); }

void ETradeWTCancelView::deselectRow(int row) {
    // The index names only the first column; the Rows flag extends the change to the whole row.
    myTableView->selectionModel()->select(m_rows->index(row, 0),
                                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void ETradeWTCancelView::layoutChanged() {
    m_bar->setGeometry(m_model->barFrame().toRect());
    // An empty frame from the model hides the bar.
    m_bar->setVisible(!m_model->barFrame().isEmpty());
    m_bar->refresh();
    myTableView->setGeometry(m_model->scrollFrame().toRect());
}

void ETradeWTCancelView::showAlert(const OrderFormAlert& alert) {
    // Copied because the response may arrive after the alert reference has ceased to be valid;
    // handleResult needs the tag to recognise the confirmation.
    const int tag = alert.tag;
    PresentAlert(alert, this, [this, tag](int response) { m_model->handleResult(response, tag); });
}

// The model treats a false result as a request that was not sent and then expects no answer.
bool ETradeWTCancelView::TCJYCall5xHJob(const OrderFormRequest& request) {
    return SendScreenRequest(m_tradeLink, m_core, m_model->m_pclient, request, this,
                             [this](const QVariantMap& answer, const QString& param) {
                                 // "3" marks an answer for the function bar; all others belong to
                                 // the list or to a cancel. The bar is redrawn in both cases.
                                 if (param == QLatin1String("3")) m_model->barView().OnReceiveData(answer, param);
                                 else m_model->OnReceiveData(answer, param);
                                 m_bar->refresh();
                             });
}

void ETradeWTCancelView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_model->setFrame(size());
}
