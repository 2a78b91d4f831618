#include "quote/screens/KivGpTitleView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "quote/panels/PanelCore.h"
#include "quote/screens/RefreshTimer.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/CustomSetting.h"

namespace kiv::screens {

namespace {

constexpr float kNameFont = 15;
constexpr float kQuoteFont = 12;
// A quote dictionary of at most this many entries is no answer.
constexpr qsizetype kEmptyQuote = 7;

void paintBackground(QWidget* view, const KivColour& colour) {
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, colour ? toQColor(*colour) : QColor(Qt::transparent));
    view->setPalette(p);
}

}  // namespace

KivGpTitleView::KivGpTitleView(const QRect& frame, PanelCore* sdk, QWidget* parent)
    : QWidget(parent), m_SDKDelegate(sdk), m_rect(frame) {
    setGeometry(frame);
    const ColourInfo* colours = sdk ? sdk->GetColorInfo() : nullptr;
    paintBackground(this, colours ? colours->GGK_BackColor() : KivColour());
    m_infoLabel = new NSLabel(QRect(0, 0, frame.width(), frame.height()), this);
    m_infoLabel->setBackgroundColor(Qt::transparent);
    m_infoLabel->setTextAlignment(0);
    m_infoLabel->setFont(kivFontOfSize(kNameFont, false));
    if (colours && colours->GGK_NameColor()) m_infoLabel->setTextColor(toQColor(*colours->GGK_NameColor()));
    m_quoteLabel = new NSLabel(QRect(200, 0, std::max(0, frame.width() - 200), frame.height()), this);
    m_quoteLabel->setBackgroundColor(Qt::transparent);
    m_quoteLabel->setTextAlignment(0);
    m_quoteLabel->setFont(kivFontOfSize(kQuoteFont, false));
}

KivGpTitleView::~KivGpTitleView() { m_Timer.stop(); }

void KivGpTitleView::setFrame(const QRect& frame) {
    setGeometry(frame);
    m_rect = frame;
    m_infoLabel->setFrame(QRect(0, 0, frame.width(), frame.height()));
    placeQuoteLabel();
}

void KivGpTitleView::placeQuoteLabel() {
    const CustomSetting* custom = m_SDKDelegate ? m_SDKDelegate->GetCustomSetting() : nullptr;
    const float version = custom ? custom->fiosversion() : 0;
    const QFont font = m_infoLabel->font().value_or(kivFontOfSize(kNameFont, false));
    const auto x = static_cast<float>(sizeWithMyFont(m_infoLabel->text(), font, version).width() + 20);
    const int left = static_cast<int>(std::lround(x));
    // A name wider than the bar pushes the quote past its right edge.
    m_quoteLabel->setFrame(QRect(left, 0, std::max(0, m_rect.width() - left), m_rect.height()));
}

void KivGpTitleView::showName() {
    if (m_code.isEmpty()) {
        m_infoLabel->setText(QString());
    } else if (m_name.isEmpty()) {
        m_infoLabel->setText(m_code);
    } else {
        m_infoLabel->setText(QStringLiteral("%1  %2").arg(m_code, m_name));
    }
}

void KivGpTitleView::InitWithGGInfos(const QVariantList& infos) {
    if (infos.isEmpty()) return;
    const QVariantMap d = infos.front().toMap();
    m_code = d.value(QStringLiteral("ZQCODE")).toString();
    m_name = d.value(QStringLiteral("ZQNAME")).toString();
    m_market = d.value(QStringLiteral("ZQSETCODE")).toInt();
    showName();
    m_quoteLabel->setText(QString());
    OnTime();
}

void KivGpTitleView::ProcessTimer(bool start) {
    ProcessRefreshTimer(m_Timer, start, m_SDKDelegate ? m_SDKDelegate->GetCustomSetting() : nullptr,
                        [this] { OnTime(); });
}

void KivGpTitleView::FetchBaseInfo() {
    if (m_code.isEmpty() || !m_SDKDelegate) return;
    m_SDKDelegate->FetchHqInfo(m_market, m_code, 0, this, QVariant());
}

void KivGpTitleView::OnHQMmpRecive(const QVariantMap& result, const QVariant& option) {
    static_cast<void>(option);
    TakeQuote(result);
}

bool KivGpTitleView::TakeQuote(const QVariantMap& q) {
    if (q.size() <= kEmptyQuote) return false;
    if (q.value(QStringLiteral("ZQCODE")).toString() != m_code) return false;
    if (m_market >= 0 && q.contains(QStringLiteral("ZQSETCODE")) &&
        q.value(QStringLiteral("ZQSETCODE")).toInt() != m_market)
        return false;
    m_name = q.value(QStringLiteral("ZQNAME")).toString();
    showName();
    placeQuoteLabel();
    const int d = q.value(QStringLiteral("XSFLAG")).toInt();
    const QString format = QString::asprintf("%%.%if    %%.%if  %%.2f%%%%", d, d);
    const float now = q.value(QStringLiteral("NOW")).toFloat();
    const float close = q.value(QStringLiteral("CLOSE")).toFloat();
    const KivColour colour = GetHqColor2(now - close);
    m_quoteLabel->setTextColor(colour ? toQColor(*colour) : QColor(Qt::black));
    float change = 0;
    float percent = 0;
    if (close > 0.0001f && now > 0.0001f) {
        change = now - close;
        percent = change * 100 / close;
    }
    m_quoteLabel->setText(QString::asprintf(format.toLatin1().constData(), static_cast<double>(now),
                                            static_cast<double>(change), static_cast<double>(percent)));
    return true;
}

KivColour KivGpTitleView::GetHqColor2(float v) const {
    const ColourInfo* colours = m_SDKDelegate ? m_SDKDelegate->GetColorInfo() : nullptr;
    if (!colours) return std::nullopt;
    const int flag = v > 0 ? 0 : v == 0 ? 2 : 3;
    return colours->GetUpDownColor(QStringLiteral("GGHQ1_PriceColor"), flag);
}

void KivGpTitleView::changeScheme() {
    const ColourInfo* colours = m_SDKDelegate ? m_SDKDelegate->GetColorInfo() : nullptr;
    if (!colours) return;
    paintBackground(this, colours->GGK_BackColor());
    if (colours->GGK_NameColor()) m_infoLabel->setTextColor(toQColor(*colours->GGK_NameColor()));
    m_infoLabel->update();
}

}  // namespace kiv::screens
