/*
 * Builds the child controllers into a QSplitter once, at load, and turns their scale limits into
 * pixel limits at each layout. viewDidLoad parses the scale texts into Pane records, and
 * viewDidLayout applies them to the current size, so the limits follow the container as it is
 * resized. The same Pane list gives the children that pushed messages are relayed to.
 */
#include "app/KivViewLayoutViewController.h"

#include <QSplitter>

#include "app/KivMsgRouting.h"
#include "app/KivScreenLog.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/NumberText.h"

namespace {

const QString kVertical = QStringLiteral("Vertical");
const QString kViewMinScale = QStringLiteral("ViewMinScale");
const QString kViewMaxScale = QStringLiteral("ViewMaxScale");

}  // namespace

KivViewLayoutViewController::~KivViewLayoutViewController() = default;

std::optional<double> KivViewLayoutViewController::ScaleOf(const std::optional<QString>& text) {
    // No value means no limit, which differs from 0: as a largest share, 0 would pin the pane to
    // nothing. "0.3" gives 0.3, "1" gives 1, and "1.5" gives 0.5.
    if (!text || text->isEmpty()) return std::nullopt;
    const double scale = TextDoubleValue(*text);
    return scale > 1 || scale < 0 ? 0.5 : scale;
}

QWidget* KivViewLayoutViewController::loadView() {
    qCDebug(kivScreens, "loadview");
    return new QWidget;
}

void KivViewLayoutViewController::viewDidLoad() {
    const KivItemInfoPtr& item = iteminfo();
    if (!item || !item->childItems() || item->childItems()->size() != 2 || !m_sdkdelegate()) return;
    const QString vertical = KivUtil::GetRunParamValue(kVertical, item->preParam()).value_or(QString());
    m_splitView = new QSplitter(TextBoolValue(vertical) ? Qt::Horizontal : Qt::Vertical, view());
    m_splitView->setHandleWidth(1);
    // Without this a drag could fold a pane away completely, past its minimum size.
    m_splitView->setChildrenCollapsible(false);
    m_limitsOnWidth = TextIntValue(vertical) > 0;
    for (const KivItemInfoPtr& child : *item->childItems()) {
        auto controller = m_sdkdelegate()->CreateViewController(child, std::nullopt);
        // With one child left out the splitter holds a single pane, and the even division in
        // viewDidLayout, which asks for two, never takes place.
        if (!controller) continue;
        controller->setVcdelegate(this);
        controller->setParentvc(this);
        m_splitView->addWidget(controller->view());
        const QString& params = child ? child->preParam() : QString();
        m_viewcontrollers.push_back(Pane{std::move(controller),
                                         ScaleOf(KivUtil::GetRunParamValue(kViewMinScale, params)),
                                         ScaleOf(KivUtil::GetRunParamValue(kViewMaxScale, params))});
    }
}

void KivViewLayoutViewController::viewDidLayout() {
    if (!m_splitView) return;
    const QSize size = view()->size();
    m_splitView->setGeometry(0, 0, size.width(), size.height());
    const int extent = m_limitsOnWidth ? size.width() : size.height();
    for (const Pane& pane : m_viewcontrollers) {
        QWidget* child = pane.controller->view();
        // The cast drops the fraction: an extent of 801 with scales 0.25 and 0.75 gives limits of
        // 200 and 600. Without scales the limits are 0 and QWIDGETSIZE_MAX, Qt's own defaults, so
        // the pane is free.
        const int least = pane.minScale ? static_cast<int>(extent * *pane.minScale) : 0;
        const int most = pane.maxScale ? static_cast<int>(extent * *pane.maxScale) : QWIDGETSIZE_MAX;
        if (m_limitsOnWidth) {
            child->setMinimumWidth(least);
            child->setMaximumWidth(most);
        } else {
            child->setMinimumHeight(least);
            child->setMaximumHeight(most);
        }
    }
    // The first division is even; the user moves it within the limits.
    if (!m_divided && m_viewcontrollers.size() == 2 && !size.isEmpty()) {
        // The splitter's orientation is read here, not m_limitsOnWidth, because the two disagree
        // for a text such as "YES". An empty size does not set m_divided, so the division waits
        // for the first layout with real room; after it, later layouts leave the user's divider
        // alone.
        const int along = m_splitView->orientation() == Qt::Horizontal ? size.width() : size.height();
        // The second pane takes the odd pixel: 801 is divided into 400 and 401.
        m_splitView->setSizes({along / 2, along - along / 2});
        m_divided = true;
    }
}

// The pointers are borrowed from the panes and last only as long as this container.
std::vector<KivMacBaseViewController*> KivViewLayoutViewController::viewControllers() const {
    std::vector<KivMacBaseViewController*> children;
    for (const Pane& pane : m_viewcontrollers) children.push_back(pane.controller.get());
    return children;
}

void KivViewLayoutViewController::OnPushVC(const QVariantMap& msg) {
    if (m_sdkdelegate()) RelayContainerMsg(*m_sdkdelegate(), *this, viewControllers(), msg, false);
}
