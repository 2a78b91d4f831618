/*
 * Builds the grid's child widgets and carries traffic between them and the QueryGridModel this
 * view owns. Clicks, resizes and palette changes go down to the model; the model comes back
 * through the interfaces the view implements, to reload rows, place the children, show alerts,
 * send requests and ask for quotes. Requests and quotes prefer a link given by setLinks and fall
 * back on the cores given by connectToProgram. A trading core answer reaches the model first and
 * the bar second, because the bar mirrors what the model holds.
 */
#include "trade/screens/query/ETradeUserInfoView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>

#include "quote/core/KivCore.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_entry/widgets/myTableView2.h"
#include "trade/screens/order_form/OrderFormLinks.h"
#include "trade/screens/query/ETradeFuncBarView.h"
#include "trade/screens/query/grid/GridHeaderView.h"
#include "trade/screens/query/grid/GridSelection.h"
#include "trade/screens/query/grid/GridTableModel.h"
#include "trade/screens/query/grid/GridTableSetUp.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/customTextFieldFormatter.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

constexpr int kPriorityDigits = 6;

}  // namespace

ETradeUserInfoView::ETradeUserInfoView(int tag, int tag2, int hostType, const CustomSetting* custom,
                                       const PositionInfo* positions, QueryGridModel::ActiveClient accounts,
                                       QWidget* parent)
    : QWidget(parent),
      m_model(std::make_unique<QueryGridModel>(tag, tag2, hostType, custom, &KivColorSet::sharedInstance(),
                                               std::move(accounts))) {
    setAutoFillBackground(true);
    // The view takes all four roles itself, so a model call made from here on finds a receiver,
    // even before setLinks or connectToProgram has run.
    m_model->setTable(this);
    m_model->setAlertSink(this);
    m_model->setTradeLink(this);
    m_model->setQuotes(this);

    m_bar = new ETradeFuncBarView(m_model->barView(), this);
    myTableView = new myTableView2(this);
    tableHeadView = new GridHeaderView(myTableView);
    m_rows = new GridTableModel(*m_model, positions, this);
    m_cells = new GridCellDelegate(TableRow{}, this);
    kivgrid::SetUpGridTable(*myTableView, *tableHeadView, *m_rows, *m_cells, QueryGridModel::kRowHeight);

    // The tip's three lines wrap within the strip.
    m_fzchtip = new QLabel(this);
    m_fzchtip->setFont(kiv::platform::kivFont(QStringLiteral("Arial"), 13));
    m_fzchtip->setStyleSheet(QStringLiteral("QLabel { color: red; background: transparent; }"));
    m_fzchtip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_fzchtip->setWordWrap(true);
    m_fzchtip->setTextFormat(Qt::PlainText);
    // The model's tip separates its lines with carriage returns; the plain-text label gets
    // newlines instead.
    m_fzchtip->setText(QueryGridModel::TipText().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    m_fzchtip->hide();

    connect(tableHeadView, &QHeaderView::sectionClicked, this,
            [this](int section) { m_model->didClickTableColumn(section); });
    // The model gets the pointer's x in viewport coordinates, the same system as the rectangle of
    // the row's first column, so it can compare the two. It must handle the click before inputOpen
    // is asked, since that answer decides whether the editor appears.
    connect(myTableView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const QRect first = myTableView->visualRect(m_rows->index(index.row(), 0));
        const QPoint pointer = myTableView->viewport()->mapFromGlobal(QCursor::pos());
        m_model->singleClick(index.row(), pointer.x(), first);
        if (m_model->inputOpen()) GenInputView(index.row());
    });
    connect(myTableView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { m_model->doubleClick(index.row()); });
    // Qt sends ApplicationPaletteChange to the application object, not to this widget, hence the
    // filter there.
    QCoreApplication::instance()->installEventFilter(this);
    applyColours();
}

ETradeUserInfoView::~ETradeUserInfoView() {
    // The child views read the model: they go first.
    m_model->setTable(nullptr);
    // m_model is a member and would be destroyed before the QWidget base deletes the children, so
    // the child widgets are deleted by hand while it still exists. The table is detached first, so
    // the model no longer calls into a view being taken down.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void ETradeUserInfoView::setLinks(OrderFormTradeLink* trade, QueryGridQuotes* quotes) {
    m_tradeLink = trade;
    m_quoteLink = quotes;
}

void ETradeUserInfoView::connectToProgram(KivJyCoreV2& core, KivCore* quotes) {
    m_core = &core;
    m_quotes = quotes;
}

void ETradeUserInfoView::setToolbarShowFlag(bool shown) {
    m_model->toolbarShowFlag = shown;
    // Setting the flag is a plain assignment; handing over the unchanged size again lets the model
    // work out its frames with it.
    m_model->setFrame(size());
}

void ETradeUserInfoView::OnUserLogin() {
    m_model->OnUserLogin();
    m_bar->refresh();
}

void ETradeUserInfoView::changeScheme() {
    applyColours();
    m_rows->changeScheme();
    m_bar->changeScheme();
    m_model->changeScheme();
}

void ETradeUserInfoView::applyColours() {
    using kivgrid::GridSkin;
    // Only tag 164 takes the trade bar's selection colour; other tags use the ordinary grid skin.
    kivgrid::PaintGrid(
        *this, *myTableView, *tableHeadView, *m_cells,
        m_model->WTtag2 == 164 ? GridSkin("TradeBar", "WtcdSelColor") : GridSkin("SCGrid", "BackColor_Sel"));
}

// ---- What the model asks of the table ----------------------------------------------------

void ETradeUserInfoView::reloadData() {
    // A reload keeps the rows chosen, as far as the grid still has them.
    const std::vector<int> kept = kivgrid::RefreshKeepingChoice(*myTableView, *m_rows);
    // Section i of the header belongs to column i of the model. A width of 0 or less becomes 1, so
    // the section keeps at least one pixel.
    const auto& columns = m_model->columns();
    for (int i = 0; i < int(columns.size()); ++i) {
        // Columns keep the width the model gave them.
        tableHeadView->resizeSection(i, std::max(1, columns[std::size_t(i)].width));
    }
    // The mode must be set before the kept rows are chosen again, because single selection could
    // not hold several of them.
    myTableView->setSelectionMode(m_model->allowsMultipleSelection() ? QAbstractItemView::ExtendedSelection
                                                                     : QAbstractItemView::SingleSelection);
    kivgrid::KeepSelection(*myTableView, kept, m_model->numberOfRows(), m_model->m_bfirstcxflag,
                           [this](int row) { return m_model->shouldSelectRow(row); });
    myTableView->viewport()->update();
}

std::vector<int> ETradeUserInfoView::selectedRows() const { return kivgrid::SelectedRows(*myTableView); }

void ETradeUserInfoView::deselectRow(int row) {
    myTableView->selectionModel()->select(m_rows->index(row, 0),
                                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

// The one place where the bar, table and tip get their geometry, read from the model's frames. An
// empty bar frame hides the bar, while the tip has its own flag.
void ETradeUserInfoView::layoutChanged() {
    m_bar->setGeometry(m_model->barFrame().toRect());
    m_bar->setVisible(!m_model->barFrame().isEmpty());
    m_bar->refresh();
    myTableView->setGeometry(m_model->scrollFrame().toRect());
    m_fzchtip->setGeometry(m_model->tipFrame().toRect());
    m_fzchtip->setVisible(m_model->tipShown());
}

void ETradeUserInfoView::showAlert(const OrderFormAlert& alert) {
    const int tag = alert.tag;
    // The tag is captured by value, so the response can name its alert without holding on to the
    // alert object.
    PresentAlert(alert, this, [this, tag](int response) { m_model->handleResult(response, tag); });
}

// A link from setLinks wins over the trading core. With neither, nothing is sent: the model's
// waiting animation is stopped and false tells the caller that no answer will come.
bool ETradeUserInfoView::TCJYCall5xHJob(const OrderFormRequest& request) {
    if (m_tradeLink) return m_tradeLink->TCJYCall5xHJob(request);
    if (!m_core) {
        m_model->stopanimate();
        return false;
    }
    // The answer may arrive after the view is gone; the guarded pointer is then null and the
    // answer is dropped.
    QPointer<ETradeUserInfoView> self(this);
    return SendTradeRequest(*m_core, m_model->m_pclient, request, this,
                            [self](const QVariantMap& answer, const QString& param) {
                                if (!self) return;
                                self->m_model->OnAnswer(answer, param);
                                self->m_bar->refresh();
                            });
}

void ETradeUserInfoView::FetchHqInfo(int setcode, const QString& code, int levels) {
    if (m_quoteLink) {
        m_quoteLink->FetchHqInfo(setcode, code, levels);
        return;
    }
    // The view passes itself as receiver, so the quote comes back through OnHQMmpRecive. Without a
    // link or a quote core the call does nothing.
    if (m_quotes) m_quotes->FetchHqInfo(setcode, code, levels, this, QVariant());
}

void ETradeUserInfoView::OnHQMmpRecive(const QVariantMap& result, const QVariant&) { m_model->OnHQMmpRecive(result); }

// ---- The priority editor ---------------------------------------------------------------

void ETradeUserInfoView::GenInputView(int row) {
    // One editor is created at first use and then moved from row to row. Its parent is the
    // viewport because visualRect gives viewport coordinates.
    if (!m_inputview) {
        m_inputview = new QLineEdit(myTableView->viewport());
        m_inputview->setProperty("tag", 999);
        auto* formatter = new customTextFieldFormatter(m_inputview);
        formatter->maxLength = kPriorityDigits;
        m_inputview->setValidator(formatter);
        connect(m_inputview, &QLineEdit::editingFinished, this, [this] {
            // Hiding the focused field takes its focus away, which can emit editingFinished a
            // second time; the field is invisible by then, so the repeat is ignored and the model
            // gets each entry once. The text is copied before the field is cleared.
            if (!m_inputview->isVisible()) return;
            const QString text = m_inputview->text();
            m_inputview->hide();
            m_inputview->clear();
            m_model->controlTextDidEndEditing(text);
        });
    }
    m_inputview->setGeometry(myTableView->visualRect(m_rows->index(row, 0)));
    m_inputview->setText(m_model->inputText());
    m_inputview->show();
    m_inputview->setFocus(Qt::OtherFocusReason);
}

void ETradeUserInfoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_model->setFrame(size());
}

bool ETradeUserInfoView::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: the base class result lets it travel on to the application.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        m_model->darkModeChanged();
    return QWidget::eventFilter(watched, event);
}
