#include "app/KivObserveCellView.h"

#include <QPaintEvent>
#include <QPainter>

#include "app/ObservePageModel.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/ColourInfo.h"

namespace {

QColor Colour(const KivColour& colour, const QColor& fallback) { return colour ? toQColor(*colour) : fallback; }

}  // namespace

KivObserveCellView::KivObserveCellView(KIVCoreSDKDelegate* delegate, bool scrollEnable,
                                       const KivStockSectionCell& record, int index, KivListBridge* bridge,
                                       QWidget* parent)
    : QWidget(parent), m_index(index) {
    KIVCoreSDKDelegateios* core = delegate ? delegate->quoteCore() : nullptr;
    m_colorInfo = core ? core->GetColorInfo() : nullptr;
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setAttribute(Qt::WA_TranslucentBackground);
    m_button = new KivTintButton(this);
    m_button->setBackgroundNormalColor(Qt::transparent);
    m_button->setTitle(QStringLiteral("展开"));
    m_list = std::make_unique<KivMultiStockViewController>(delegate, record, bridge);
    if (!scrollEnable) m_list->disableScroll();
    m_list->m_bobservflag = true;
    m_list->m_bautoselflag = index == 0;
    m_list->hideHeader();
    m_list->viewIn(this)->show();
    applyColours();
}

KivObserveCellView::~KivObserveCellView() {
    // The list's view is a child of this block: the list goes first.
    m_list.reset();
}

void KivObserveCellView::applyColours() {
    const ColourInfo* colours = m_colorInfo;
    m_back = colours ? Colour(colours->SCGridHead_BackColor(), QColor(20, 20, 20)) : QColor(20, 20, 20);
    const QColor text = colours ? Colour(colours->SCGridHead_TxtColor(), Qt::lightGray) : QColor(Qt::lightGray);
    const QColor control = colours ? Colour(colours->SCGridHead_CtrlTxtColor(), Qt::lightGray) : QColor(Qt::lightGray);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, text);
    m_title->setPalette(palette);
    m_button->setTitleNormalColor(control);
    m_button->setTitleHighlightColor(control);
}

void KivObserveCellView::setM_backcolor(const QColor& colour) {
    m_back = colour;
    update();
}

void KivObserveCellView::changeScheme() {
    applyColours();
    m_list->changeScheme();
    update();
}

void KivObserveCellView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), m_back);
}

void KivObserveCellView::resizeEvent(QResizeEvent*) {
    const ObserveBlockParts parts = ObserveBlockLayout(QSizeF(size()));
    m_title->setGeometry(parts.title.toRect());
    m_button->setGeometry(parts.button.toRect());
    m_list->view()->setGeometry(parts.list.toRect());
}
