// The view's text buttons (period, previous and next security) and its
// image views (K-line arrows, full screen, STAR after-hours), with the
// tags the drawing and the host find them by.
#include <QImage>

#include "charts/common/EKivCrossView.h"
#include "charts/timeshare/EKivZstView.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// Builds the chart's clickable children and routes their clicks: most end in m_input, while full
// screen also tells m_delegate. Each widget is a child of the view and starts at a provisional
// place, and applyLayout later gives it its frame, alpha and visibility from the layout's records.
// Image views are entered in imageViews_ by tag, and the rest of the class reaches them through
// imageView(). makeButtons is meant to run once, before the first layout is applied: a second run
// would add widgets while the map kept the first ones.
constexpr int kArrowSize = 31 - 4;  // the gap under the price pane, less 4

// An unset colour gives the fallback. Components are fractions, so 1.0 is full strength, not 255.
QColor qcolour(const KivColour& c, const QColor& fallback) {
    if (!c) return fallback;
    return QColor::fromRgbF(static_cast<float>(c->red), static_cast<float>(c->green), static_cast<float>(c->blue),
                            static_cast<float>(c->alpha));
}

}  // namespace

void EKivZstView::makeButtons() {
    ColourInfo* colours = m_SDKDelegate ? m_SDKDelegate->GetColorInfo() : nullptr;
    const QColor back = colours ? qcolour(colours->GGHQ4_LabBackColor(), Qt::transparent) : QColor(Qt::transparent);
    const QColor text = colours ? qcolour(colours->GGHQ4_LabTxtColor(), Qt::black) : QColor(Qt::black);
    // This helper holds the local colours by reference and must not outlive the call; the action
    // is copied into the click handler, which does.
    const auto label = [&](const QString& title, std::function<void()> action) {
        auto* l = new NSLabel(QRect(5, 0, 100, 33), this);
        l->setText(title);
        l->setBackgroundColor(back);
        l->setTextColor(text);
        l->setFont(kivFontOfSize(14, false));
        l->setAlignment(Qt::AlignCenter);
        l->setUserInteractionEnabled(true);
        l->initWithTarget(this, [action](QObject*) { action(); });
        l->hide();  // placed and shown by the full layout
        return l;
    };
    // The actions capture the view and read m_input at the click, so m_input must exist by then.
    m_zqlabel = label(QStringLiteral("周期"), [this] { m_input->OnZqClick(); });
    m_prelabel = label(QStringLiteral("上一只"), [this] { OnPreClick(); });
    m_nextlabel = label(QStringLiteral("下一只"), [this] { OnNextClick(); });

    const auto image = [&](const char* name, int tag, float alpha, QSize size, std::function<void()> action) {
        const QImage picture = GetKivSkinImg2(QStringLiteral("KivCore"), QString::fromLatin1(name));
        auto* v = new KivNSImageView(QRect(QPoint(0, 0), size.isValid() ? size : picture.size()), this);
        v->setImage(picture);
        v->setTag(tag);
        v->setAlpha(alpha);
        v->setUserInteractionEnabled(true);
        v->initWithTarget(this, [action](QObject*) { action(); });
        // A tag already in the map keeps its first view, so tags must be unique or the later view
        // cannot be found.
        imageViews_.try_emplace(tag, v);
        return v;
    };
    // The arrows come only with their image.
    if (!GetKivSkinImg2(QStringLiteral("KivCore"), QStringLiteral("kleft")).isNull()) {
        image("kleft", kLeftArrowTag, 0, QSize(kArrowSize, kArrowSize), [this] { OnKLeft(); });
        image("kright", kRightArrowTag, 0, QSize(kArrowSize, kArrowSize), [this] { OnKRight(); });
    }
    const bool tirb = model_.m_custom && model_.m_custom->btirbflag();
    // A default QSize is invalid, which makes the helper take the picture's own size.
    image("fullscreen", kFullScreenTag, 1, tirb ? QSize(25, 25) : QSize(), [this] { OnFullScreen(); });
    image("kcbphimg", kStarAfterHoursTag, 0, QSize(), [this] { OnKcbPhView(); });
    // The market badges beside the header's name, hidden until the header
    // places them.
    if (!tirb) return;
    for (ZstBadge& b : layout_.badges()) {
        const QImage picture = GetKivSkinImg2(QStringLiteral("KivCore"), QString::fromLatin1(b.image));
        // The size goes into the layout's own record, in points: 40 pixels at a ratio of 2 give
        // 20. Without a picture the record keeps its size.
        if (!picture.isNull()) b.size = picture.deviceIndependentSize();
        auto* v = new KivNSImageView(QRect(QPoint(0, 0), b.size.toSize()), this);
        v->setImage(picture);
        v->setTag(b.tag);
        v->setAlpha(0);
        imageViews_.try_emplace(b.tag, v);
    }
}

// Null for a tag never made, such as the arrows without their image, so callers check the result.
KivNSImageView* EKivZstView::imageView(int tag) const {
    const auto it = imageViews_.find(tag);
    return it != imageViews_.end() ? it->second : nullptr;
}

void EKivZstView::OnPreClick() { m_input->OnPreClick(); }

void EKivZstView::OnNextClick() { m_input->OnNextClick(); }

void EKivZstView::OnKLeft() { m_input->OnKLeft(); }

void EKivZstView::OnKRight() { m_input->OnKRight(); }

void EKivZstView::OnFullScreen() {
    // The crosshair closes first, so the host's handler runs after it is gone.
    m_input->CloseCross();
    if (m_delegate) m_delegate->OnZstSingleClick();
}

void EKivZstView::OnKcbPhView() { m_input->OnKcbPhView(); }

}  // namespace kiv::charts
