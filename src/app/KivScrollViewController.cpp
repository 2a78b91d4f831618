/*
 * Builds a column of child screens once, at load, and sizes it at each layout. viewDidLoad fixes
 * every row's top and height and the total height; viewDidLayout only works out the width and
 * applies those stored numbers. With no children the column stays empty at height 0.
 */
#include "app/KivScrollViewController.h"

#include <QScrollArea>
#include <QScrollBar>

#include "app/KivMsgRouting.h"
#include "app/KivScreenLog.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/NumberText.h"

KivScrollViewController::~KivScrollViewController() = default;

QWidget* KivScrollViewController::loadView() {
    qCDebug(kivScreens, "loadview");
    return new QWidget;
}

void KivScrollViewController::viewDidLoad() {
    m_scrollView = new QScrollArea(view());
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setWidgetResizable(false);
    m_documentView = new QWidget;
    m_scrollView->setWidget(m_documentView);

    const KivItemInfoPtr& item = iteminfo();
    if (!item || !item->childItems() || !m_sdkdelegate()) return;
    int y = 0;
    for (const KivItemInfoPtr& child : *item->childItems()) {
        const QString params = child ? child->preParam() : QString();
        // Heights of 200, 0 and 300 give rows at 0, 200 and 700 and a column 1000 high.
        int height = TextIntValue(KivUtil::GetRunParamValue(QStringLiteral("Height"), params).value_or(QString()));
        if (height == 0) height = kDefaultRowHeight;
        auto controller = m_sdkdelegate()->CreateViewController(child, std::nullopt);
        // Skipped before y advances, so the next child takes this place.
        if (!controller) continue;
        controller->setVcdelegate(this);
        controller->setParentvc(this);
        controller->viewIn(m_documentView)->show();
        m_VCArr.push_back(Row{std::move(controller), y, height});
        y += height;
    }
    m_documentHeight = y;
}

void KivScrollViewController::viewDidLayout() {
    if (!m_scrollView) return;
    const QSize size = view()->size();
    m_scrollView->setGeometry(0, 0, size.width(), size.height());
    // The column is as wide as the visible area, less the scroller when
    // the rows do not fit.
    const QSize visible = m_scrollView->maximumViewportSize();
    // Takes the scroller's width off by hand because the scroll area does not resize its widget.
    // An 800-point area with a 15-point scroller gives rows 785 wide.
    const int scroller =
        m_documentHeight > visible.height() ? m_scrollView->verticalScrollBar()->sizeHint().width() : 0;
    const int width = std::max(0, visible.width() - scroller);
    m_documentView->resize(width, m_documentHeight);
    for (const Row& row : m_VCArr) row.controller->view()->setGeometry(0, row.top, width, row.height);
}

// The pointers are borrowed; m_VCArr keeps ownership.
std::vector<KivMacBaseViewController*> KivScrollViewController::viewControllers() const {
    std::vector<KivMacBaseViewController*> children;
    for (const Row& row : m_VCArr) children.push_back(row.controller.get());
    return children;
}

void KivScrollViewController::OnPushVC(const QVariantMap& msg) {
    if (m_sdkdelegate()) RelayContainerMsg(*m_sdkdelegate(), *this, viewControllers(), msg, false);
}
