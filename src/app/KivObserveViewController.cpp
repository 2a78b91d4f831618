#include "app/KivObserveViewController.h"

#include <QHeaderView>
#include <QScrollArea>
#include <algorithm>
#include <QScrollBar>
#include <QStandardItemModel>

#include "app/KivObserveCellView.h"
#include "app/KivScreenLog.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTintButton.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/common/widgets/OverlayScrollers.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

void PaintGrid(QWidget* view) {
    if (!view) return;
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"),
                                                                                       QStringLiteral("BackColor"))));
    view->setPalette(palette);
}

}  // namespace

KivObserveViewController::KivObserveViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                                   const std::optional<QVariantMap>& param)
    : KivMacBaseViewController(delegate, std::move(item), param) {}

KivObserveViewController::~KivObserveViewController() {
    m_table.reset();
    // The blocks live in the document view: they go first, detached ones
    // included.
    m_blocks.clear();
}

QWidget* KivObserveViewController::loadView() {
    qCInfo(kivScreens, "loadview KivObserveViewController");
    auto* page = new QWidget;
    Initsys();
    return page;
}

void KivObserveViewController::Initsys() {
    m_extend = false;
    m_extendAt = -1;
    m_zones = ObserveZoneFile::ReadHome();
    m_records = ObserveRecords(iteminfo(), m_zones);
}

std::optional<KivStockSectionCell> KivObserveViewController::getStockSectionByZone(const QString& zone) const {
    return m_zones ? m_zones->find(zone) : std::nullopt;
}

void KivObserveViewController::viewDidLoad() {
    m_scroll = new QScrollArea(view());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    SetOverlayScrollers(*m_scroll, QColor(0, 0, 0, 128), QColor(255, 255, 255, 64));
    PaintGrid(m_scroll->viewport());
    m_doc = new QWidget;
    m_doc->setAttribute(Qt::WA_TranslucentBackground);
    m_doc->resize(static_cast<int>(kObserveDocumentWidth), static_cast<int>(ObserveDocumentHeight(m_records.size())));
    m_scroll->setWidget(m_doc);
    m_scroll->show();

    for (int i = 0; i < m_records.size(); ++i) {
        auto block = std::make_unique<KivObserveCellView>(m_sdkdelegate(), false, m_records[i], i, m_bridge, m_doc);
        block->titleTextField()->setText(m_records[i].title);
        KivTintButton* button = block->rightButton();
        button->setTag(i);
        button->setTitle(QStringLiteral("展开"));
        connect(button, &QAbstractButton::clicked, this, [this, button] { btnExtendClick(button); });
        KivMultiStockViewController* list = block->stockView();
        list->setVcdelegate(vcdelegate());
        list->m_bautoselflag = i == 0;
        list->m_obdelegate = this;
        connect(list, &KivMultiStockViewController::clickObserve, this,
                [this](KivMultiStockViewController* pressed) { OnClickObserve(pressed); });
        block->show();
        m_blocks.push_back(std::move(block));
    }
    viewDidLayout();
    m_scroll->verticalScrollBar()->setValue(0);
}

void KivObserveViewController::viewDidLayout() {
    if (!m_scroll) return;
    m_scroll->setGeometry(view()->rect());
    // The document spans the page, less a vertical scroller when the
    // blocks are taller than the page (the viewport is laid out only once
    // the page is shown).
    const double height = ObserveDocumentHeight(static_cast<int>(m_records.size()));
    const int bar = height > view()->height() ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    const int width = std::max(0, view()->width() - bar);
    m_doc->resize(width, static_cast<int>(ObserveDocumentHeight(m_records.size())));
    placeBlocks();
}

void KivObserveViewController::placeBlocks() {
    const int width = m_doc->width();
    for (std::size_t k = 0; k < m_blocks.size(); ++k) {
        KivObserveCellView* block = m_blocks[k].get();
        if (!block->parentWidget()) continue;
        if (m_extend && static_cast<qint64>(k) == m_extendAt) {
            block->setGeometry(m_doc->rect());
        } else {
            block->setGeometry(ObserveBlockFrame(static_cast<int>(k), width).toRect());
        }
    }
}

void KivObserveViewController::btnExtendClick(KivTintButton* button) {
    if (!button || !m_doc) return;
    m_extend = !m_extend;
    m_extendAt = m_extend ? button->tag() : -1;
    for (const auto& held : m_blocks) {
        KivObserveCellView* block = held.get();
        KivMultiStockViewController* list = block->stockView();
        if (m_extend) {
            if (block->rightButton() == button) {
                button->setTitle(QStringLiteral("折叠"));
                kiv::platform::setAlphaValue(block, 1);
                list->m_bautoselflag = true;
                list->ExpandIt();
            } else {
                list->m_bautoselflag = false;
                kiv::platform::setAlphaValue(block, 0);
                block->hide();
                block->setParent(nullptr);
            }
        } else {
            if (!block->parentWidget()) {
                block->setParent(m_doc);
                block->show();
            }
            kiv::platform::setAlphaValue(block, 1);
            block->rightButton()->setTitle(QStringLiteral("展开"));
            list->FolderIt();
        }
    }
    placeBlocks();
    m_scroll->verticalScrollBar()->setValue(0);
    m_scroll->horizontalScrollBar()->setValue(0);
}

void KivObserveViewController::OnClickObserve(KivMultiStockViewController* pressed) {
    for (const auto& block : m_blocks) {
        KivMultiStockViewController* list = block->stockView();
        if (list == pressed) {
            list->RefreshView();
            continue;
        }
        const bool hadSelection = list->m_bautoselflag;
        list->OnMouseDown(false);
        list->m_bautoselflag = false;
        if (hadSelection) list->RefreshView();
    }
}

void KivObserveViewController::viewDidAppear() {
    for (const auto& block : m_blocks) block->stockView()->viewDidAppear();
}

void KivObserveViewController::viewDidDisappear() {
    for (const auto& block : m_blocks) block->stockView()->viewDidDisappear();
}

void KivObserveViewController::changeScheme() {
    if (m_scroll) PaintGrid(m_scroll->viewport());
    for (const auto& block : m_blocks) block->changeScheme();
}

NSRightClickSelTableView* KivObserveViewController::tableView() {
    if (!m_table) {
        m_table = std::make_unique<NSRightClickSelTableView>();
        auto* model = new QStandardItemModel(numberOfRowsInTableView(), 1, m_table.get());
        model->setHorizontalHeaderLabels({QStringLiteral("Column_observ")});
        m_table->setModel(model);
        m_table->horizontalHeader()->hide();
        m_table->verticalHeader()->hide();
        m_table->setColumnWidth(0, 100);
        for (int row = 0; row < numberOfRowsInTableView(); ++row)
            m_table->setRowHeight(row, static_cast<int>(heightOfRow(row)));
    }
    return m_table.get();
}

int KivObserveViewController::numberOfRowsInTableView() const {
    return ObserveTableRows(static_cast<int>(m_records.size()), m_extend);
}

double KivObserveViewController::heightOfRow(int) const {
    return ObserveTableRowHeight(m_extend,
                                 isViewLoaded() ? const_cast<KivObserveViewController*>(this)->view()->height() : 0);
}

KivObserveCellView* KivObserveViewController::viewForRow(int row) const {
    const qint64 index = m_extend ? m_extendAt : row;
    if (index < 0 || index >= static_cast<qint64>(m_blocks.size())) return nullptr;
    return m_blocks[static_cast<std::size_t>(index)].get();
}
