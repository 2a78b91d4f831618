// The zoom arrow's button: the input model decides its state, image and
// frame; the button shows them and hands its clicks back.
#include <QPixmap>

#include "charts/kline/EKivFxtView.h"
#include "ui/common/widgets/SkinImage.h"

QSizeF EKivFxtView::skinImageSize(const QString& name) const {
    return QSizeF(GetKivSkinImg2(QStringLiteral("KivCore"), name).size());
}

void EKivFxtView::zoomArrowChanged() {
    const kiv::charts::FxtZoomArrow& arrow = m_input->m_plrview;
    // Until the model has created its arrow nothing happens here, so no button exists before then.
    if (!arrow.created) return;
    // Built once and parented to the chart, which deletes it; later calls only bring it up to
    // date.
    if (!m_plrview) {
        m_plrview = new QToolButton(this);
        m_plrview->setObjectName(QStringLiteral("m_plrview"));
        m_plrview->setAutoRaise(true);
        m_plrview->setFocusPolicy(Qt::NoFocus);
        connect(m_plrview, &QToolButton::clicked, this, [this] { m_input->OnLeftRightFxt(); });
    }
    // The casts cut fractions off: 10.9 becomes 10.
    const QRect frame(static_cast<int>(arrow.frame.x), static_cast<int>(arrow.frame.y),
                      static_cast<int>(arrow.frame.width), static_cast<int>(arrow.frame.height));
    m_plrview->setGeometry(frame);
    m_plrview->setIconSize(frame.size());
    m_plrview->setIcon(GetKivSkinPixmap(QStringLiteral("KivCore"), arrow.image));
    m_plrview->setEnabled(arrow.interactive);
    // An arrow with zero alpha or an empty frame hides the button, yet its geometry, image and
    // enabled state are still kept current.
    m_plrview->setVisible(arrow.alpha > 0 && !frame.isEmpty());
    m_plrview->raise();
}

void EKivFxtView::display2() {
    // The model is recalculated first, so that drawing sees the new results.
    m_model.calIt();
    display();
}
