#include "charts/kline/DataFxtDetailComponent.h"

#include <QPainter>

#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"

using kiv::charts::DetailColour;

namespace {

QColor orDefault(const KivColour& colour, const QColor& fallback) { return colour ? toQColor(*colour) : fallback; }

}  // namespace

DataFxtDetailComponent::DataFxtDetailComponent(const QRect& frame, KIVCoreSDKDelegateios* sdk, QWidget* parent)
    : QWidget(parent) {
    setGeometry(frame);
    if (sdk) {
        m_ColourInfo = sdk->GetColorInfo();
        m_custom = sdk->GetCustomSetting();
    }
}

void DataFxtDetailComponent::showDetail(const Analyse_Unit& bar, const Analyse_Unit& preInfo) {
    m_analyseInfo = bar;
    m_analyseInfoEx = preInfo;
    update();
}

void DataFxtDetailComponent::setAnalyseInfo(const Analyse_Unit& bar) {
    m_analyseInfo = bar;
    update();
}

kiv::charts::DetailRows DataFxtDetailComponent::rows() const {
    if (!m_analyseInfo) {
        kiv::charts::DetailRows titles = kiv::charts::detailRows({}, {}, m_currInfo, m_showType, false);
        for (auto& row : titles) row.value.clear();
        return titles;
    }
    const bool adjusted = m_custom && m_custom->bvolTQ() != 0;
    return kiv::charts::detailRows(*m_analyseInfo, m_analyseInfoEx, m_currInfo, m_showType, adjusted);
}

QColor DataFxtDetailComponent::colourOf(DetailColour colour) const {
    if (!m_ColourInfo) return Qt::black;
    switch (colour) {
        case DetailColour::Text: return orDefault(m_ColourInfo->GGHQ4_LabTxtColor(), Qt::black);
        case DetailColour::Up: return orDefault(m_ColourInfo->GGK_Up(), Qt::red);
        case DetailColour::Down: return orDefault(m_ColourInfo->GGK_Down(), Qt::darkGreen);
        case DetailColour::Volume: return orDefault(m_ColourInfo->GGKPanKou_VolumeColor(), Qt::black);
        case DetailColour::Level: break;
    }
    return orDefault(m_ColourInfo->GGK_Level(), Qt::black);
}

void DataFxtDetailComponent::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF r = rect();
    const QColor back = m_ColourInfo ? orDefault(m_ColourInfo->GGHQ4_LabBackColor(), Qt::white) : QColor(Qt::white);
    painter.fillRect(r, back);
    if (!m_analyseInfo) return;

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(
        toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"), QStringLiteral("GGDivideColor"))),
        0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(r.x(), r.y(), r.width() - 1, r.height() - 1));
    painter.setRenderHint(QPainter::Antialiasing, true);

    const QFont font = kivFontOfSize(12, false);
    const QColor titleColour = colourOf(DetailColour::Text);
    const kiv::charts::DetailRows shown = rows();
    for (int i = 0; i < kiv::charts::kDetailRowCount; ++i) {
        const double y = kRowHeight * i;
        drawInMyRect(painter, shown[i].title, QRectF(5, y, 50, kRowHeight), font, KivLineBreak::TruncatingTail,
                     KivTextAlign::Left, 0, titleColour);
        drawInMyRect(painter, shown[i].value, QRectF(5, y, r.width() - 10, kRowHeight), font,
                     KivLineBreak::TruncatingTail, KivTextAlign::Right, 0, colourOf(shown[i].colour));
    }
}
