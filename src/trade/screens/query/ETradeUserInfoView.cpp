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
#include "trade/screens/query/QueryGridTableModel.h"
#include "trade/screens/query/grid/GridHeaderView.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/customTextFieldFormatter.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

constexpr int kPriorityDigits = 6;

QColor skin(const char* group, const char* name) {
    return toQColor(KivColorSet::sharedInstance().GetColor(QString::fromUtf8(group), QString::fromUtf8(name)));
}

}  // namespace

ETradeUserInfoView::ETradeUserInfoView(int tag, int tag2, int hostType, const CustomSetting* custom,
                                       const PositionInfo* positions, QueryGridModel::ActiveClient accounts,
                                       QWidget* parent)
    : QWidget(parent),
      m_model(std::make_unique<QueryGridModel>(tag, tag2, hostType, custom, &KivColorSet::sharedInstance(),
                                               std::move(accounts))) {
    setAutoFillBackground(true);
    m_model->setTable(this);
    m_model->setAlertSink(this);
    m_model->setTradeLink(this);
    m_model->setQuotes(this);

    m_bar = new ETradeFuncBarView(m_model->barView(), this);
    m_table = new myTableView2(this);
    m_header = new GridHeaderView(m_table);
    const double headerHeight = KivSizeSet::sharedInstance().GetSize(QStringLiteral("SCGridHead"), QStringLiteral("Height"));
    m_header->setFixedHeight(headerHeight > 0 ? int(headerHeight) : 22);
    m_table->setHorizontalHeader(m_header);
    m_rows = new QueryGridTableModel(*m_model, positions, this);
    m_table->setModel(m_rows);
    m_cells = new QueryGridCellDelegate(TableRow{}, this);
    m_table->setItemDelegate(m_cells);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(QueryGridModel::kRowHeight);
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setWordWrap(false);

    // The tip's three lines wrap within the strip.
    m_tip = new QLabel(this);
    m_tip->setFont(kiv::platform::kivFont(QStringLiteral("Arial"), 13));
    m_tip->setStyleSheet(QStringLiteral("QLabel { color: red; background: transparent; }"));
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tip->setWordWrap(true);
    m_tip->setTextFormat(Qt::PlainText);
    m_tip->setText(QueryGridModel::TipText().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    m_tip->hide();

    connect(m_header, &QHeaderView::sectionClicked, this, [this](int section) { m_model->didClickTableColumn(section); });
    connect(m_table, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const QRect first = m_table->visualRect(m_rows->index(index.row(), 0));
        const QPoint pointer = m_table->viewport()->mapFromGlobal(QCursor::pos());
        m_model->singleClick(index.row(), pointer.x(), first);
        if (m_model->inputOpen()) openInput(index.row());
    });
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { m_model->doubleClick(index.row()); });
    QCoreApplication::instance()->installEventFilter(this);
    applyColours();
}

ETradeUserInfoView::~ETradeUserInfoView() {
    // The child views read the model: they go first.
    m_model->setTable(nullptr);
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
    const QColor back = skin("SCGrid", "BackColor");
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::Base, back);
    setPalette(palette);
    m_table->setPalette(palette);
    m_table->viewport()->setAutoFillBackground(true);
    m_header->setM_backcolor(skin("SCGridHead", "BackColor"));
    TableRow& row = m_cells->colors();
    row.m_gridcolor = skin("SCGrid", "DivideColor");
    row.m_selcolor = m_model->WTtag2 == 164 ? skin("TradeBar", "WtcdSelColor") : skin("SCGrid", "BackColor_Sel");
    row.m_backcolor = back;
    row.m_headgridcolor = skin("SCGridHead", "DownLineColor");
    m_table->viewport()->update();
}

// ---- What the model asks of the table ----------------------------------------------------

void ETradeUserInfoView::reloadData() {
    // A reload keeps the rows chosen, as far as the grid still has them.
    const std::vector<int> kept = selectedRows();
    m_rows->reset();
    const auto& columns = m_model->columns();
    for (int i = 0; i < int(columns.size()); ++i) {
        // Columns keep the width the model gave them.
        m_header->resizeSection(i, std::max(1, columns[std::size_t(i)].width));
    }
    m_table->setSelectionMode(m_model->allowsMultipleSelection() ? QAbstractItemView::ExtendedSelection
                                                                 : QAbstractItemView::SingleSelection);
    if (!m_model->m_bfirstcxflag) {
        for (int row : kept) {
            if (row < m_model->numberOfRows())
                m_table->selectionModel()->select(m_rows->index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // No empty selection: the first row the grid allows is chosen.
    if (m_table->selectionModel()->selectedRows().isEmpty()) {
        for (int row = 0; row < m_model->numberOfRows(); ++row) {
            if (!m_model->shouldSelectRow(row)) continue;
            m_table->selectRow(row);
            break;
        }
    }
    m_table->viewport()->update();
}

std::vector<int> ETradeUserInfoView::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ETradeUserInfoView::deselectRow(int row) {
    m_table->selectionModel()->select(m_rows->index(row, 0),
                                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void ETradeUserInfoView::layoutChanged() {
    m_bar->setGeometry(m_model->barFrame().toRect());
    m_bar->setVisible(!m_model->barFrame().isEmpty());
    m_bar->refresh();
    m_table->setGeometry(m_model->scrollFrame().toRect());
    m_tip->setGeometry(m_model->tipFrame().toRect());
    m_tip->setVisible(m_model->tipShown());
}

void ETradeUserInfoView::showAlert(const OrderFormAlert& alert) {
    const int tag = alert.tag;
    PresentAlert(alert, this, [this, tag](int response) { m_model->handleResult(response, tag); });
}

void ETradeUserInfoView::TCJYCall5xHJob(const OrderFormRequest& request) {
    if (m_tradeLink) {
        m_tradeLink->TCJYCall5xHJob(request);
        return;
    }
    if (!m_core) {
        m_model->stopanimate();
        return;
    }
    QPointer<ETradeUserInfoView> self(this);
    SendTradeRequest(*m_core, m_model->m_pclient, request, this, [self](const QVariantMap& answer, const QString& param) {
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
    if (m_quotes) m_quotes->FetchHqInfo(setcode, code, levels, this, QVariant());
}

void ETradeUserInfoView::OnHQMmpRecive(const QVariantMap& result, const QVariant&) { m_model->OnHQMmpRecive(result); }

// ---- The priority editor ---------------------------------------------------------------

void ETradeUserInfoView::openInput(int row) {
    if (!m_input) {
        m_input = new QLineEdit(m_table->viewport());
        m_input->setProperty("tag", 999);
        auto* formatter = new customTextFieldFormatter(m_input);
        formatter->maxLength = kPriorityDigits;
        m_input->setValidator(formatter);
        m_input->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
        connect(m_input, &QLineEdit::editingFinished, this, [this] {
            if (!m_input->isVisible()) return;
            const QString text = m_input->text();
            m_input->hide();
            m_input->clear();
            m_model->controlTextDidEndEditing(text);
        });
    }
    m_input->setGeometry(m_table->visualRect(m_rows->index(row, 0)));
    m_input->setText(m_model->inputText());
    m_input->show();
    m_input->setFocus(Qt::OtherFocusReason);
}

void ETradeUserInfoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_model->setFrame(size());
}

bool ETradeUserInfoView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        m_model->darkModeChanged();
    return QWidget::eventFilter(watched, event);
}
