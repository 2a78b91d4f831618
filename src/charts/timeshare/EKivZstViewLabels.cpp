// The view's side of the labels: one NSLabel per label record, made once,
// and the application of what the layout computed (frames, texts, fonts,
// colours, alphas, borders, marker images, stacking) to those labels and
// to the child views.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include <QPainter>
#include <QRegion>

#include "charts/common/EKivCrossView.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/timeshare/EKivZstView.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace kiv::charts {

namespace {

// A label with the half-point border of a framed button.
class ZstNSLabel : public NSLabel {
public:
    using NSLabel::NSLabel;
    std::optional<QColor> border;

protected:
    void paintEvent(QPaintEvent* event) override {
        NSLabel::paintEvent(event);
        if (!border) return;
        QPainter painter(this);
        painter.setPen(QPen(*border, 0.5));
        painter.drawRect(QRectF(0.25, 0.25, width() - 0.5, height() - 0.5));
    }
};

QRect toRect(const FxtRect& r) {
    const int x = static_cast<int>(std::lround(r.x));
    const int y = static_cast<int>(std::lround(r.y));
    return {x, y, static_cast<int>(std::lround(r.x + r.width)) - x, static_cast<int>(std::lround(r.y + r.height)) - y};
}

// The system font of a size, made once: a crosshair move applies dozens
// of captions.
const QFont& fontOf(float size, bool bold) {
    static std::map<std::pair<float, bool>, QFont> fonts;
    auto it = fonts.find({size, bold});
    if (it == fonts.end()) it = fonts.emplace(std::pair(size, bold), kivFontOfSize(size, bold)).first;
    return it->second;
}

std::optional<QColor> labelQcolour(const ZstColour& c) {
    if (!c) return std::nullopt;
    return toQColor(*c);
}

}  // namespace

void EKivZstView::makeLabelWidgets() {
    const QImage marker = GetKivSkinImg2(QStringLiteral("KivCore"), QStringLiteral("lay_triangle"));
    layout_.makeLabels(marker.isNull() ? QSizeF() : QSizeF(marker.size()));
    for (const auto& record : layout_.labels().all()) {
        auto* label = new ZstNSLabel(QRect(), this);
        if (record->action != ZstAction::None) {
            const ZstAction action = record->action;
            label->initWithTarget(this, [this, action](QObject*) { runLabelAction(action); });
        }
        labelWidgets_.push_back(label);
        KivNSImageView* image = nullptr;
        if (record->marker) {
            image = new KivNSImageView(QRect(), label);
            image->setImage(marker);
            image->setTag(record->marker->tag);
            image->setAlpha(1);
        }
        markerWidgets_.push_back(image);
    }
    closeButton_ = new QWidget(this);
    closeImage_ = new KivNSImageView(QRect(), closeButton_);
    const QImage close = GetKivSkinImg2(QStringLiteral("KivCore"), QStringLiteral("sclose"));
    closeImage_->setImage(close);
    closeImage_->setTag(1101);
    closeImage_->setUserInteractionEnabled(true);
    closeImage_->initWithTarget(this, [this](QObject*) { m_input->OnExitFullScreen(); });
    if (!close.isNull()) layout_.env().closeImage = QSizeF(close.size());
}

NSLabel* EKivZstView::labelWidget(const ZstLabel* label) const {
    const auto& all = layout_.labels().all();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].get() == label) return labelWidgets_[i];
    }
    return nullptr;
}

void EKivZstView::runLabelAction(ZstAction action) {
    ZstInput& in = *m_input;
    switch (action) {
        case ZstAction::OnSelZb: in.OnSelZb(); break;
        case ZstAction::OnSelMidZb: in.OnSelMidZb(); break;
        case ZstAction::OnSelZbf3: in.OnSelZbf3(); break;
        case ZstAction::OnSelZbf4: in.OnSelZbf4(); break;
        case ZstAction::OnSelZbf5: in.OnSelZbf5(); break;
        case ZstAction::OnSelTopZb: in.OnSelTopZb(); break;
        case ZstAction::OnLayClick: in.OnLayClick(); break;
        case ZstAction::OnLayNameClick: in.OnLayNameClick(); break;
        case ZstAction::OnclickHp: in.OnclickHp(); break;
        case ZstAction::OnclickJhjj: in.OnclickJhjj(); break;
        case ZstAction::None: break;
    }
}

namespace {

bool sameLook(const ZstLabel& a, const ZstLabel& b) {
    const bool markers =
        a.marker.has_value() == b.marker.has_value() && (!a.marker || a.marker->frame == b.marker->frame);
    return a.frame == b.frame && a.text == b.text && a.alpha == b.alpha && a.alphaValue == b.alphaValue &&
           a.alignment == b.alignment && a.fontSize == b.fontSize && a.bold == b.bold && a.textColor == b.textColor &&
           a.background == b.background && a.border == b.border && a.borderColor == b.borderColor &&
           a.clickable == b.clickable && markers;
}

// The labels a pass rewrote, as a few strips of the view: the captions of
// a row change together and stand a few points apart, and a region of
// many small rectangles costs every widget painted under it.
QRegion rowsOf(std::vector<QRect> rects) {
    constexpr int kRowGap = 8;
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return std::tuple(a.top(), a.bottom(), a.left()) < std::tuple(b.top(), b.bottom(), b.left());
    });
    QRegion region;
    QRect run;
    for (const QRect& r : rects) {
        if (r.isEmpty()) continue;
        if (!run.isEmpty() && r.top() == run.top() && r.bottom() == run.bottom() && r.left() <= run.right() + kRowGap) {
            run.setRight(std::max(run.right(), r.right()));
            continue;
        }
        if (!run.isEmpty()) region += run;
        run = r;
    }
    if (!run.isEmpty()) region += run;
    return region;
}

// A label that shows nothing and takes no click is hidden.
bool labelShows(const ZstLabel& r) {
    return !r.text.isEmpty() || (r.background && r.background->alpha > 0) || r.border || r.marker || r.clickable;
}

bool childShows(const ZstChild& r) { return r.alpha > 0 && r.frame.width > 0 && r.frame.height > 0; }

struct Raise {
    int stamp;
    QWidget* widget;
    bool toBack;
};

// Brings the views forward (or back) in the order of their stamps; the
// newest stamp applied is kept.
void Restack(std::vector<Raise> raises, int& appliedStamp) {
    std::sort(raises.begin(), raises.end(), [](const Raise& a, const Raise& b) { return a.stamp < b.stamp; });
    for (const Raise& r : raises) {
        if (r.toBack) {
            r.widget->lower();
        } else {
            r.widget->raise();
        }
        appliedStamp = std::max(appliedStamp, r.stamp);
    }
}

}  // namespace

void EKivZstView::applyLayout() {
    // A view without area (a page makes its charts before it sizes them)
    // takes only its stacking order and which views show: the rest is
    // applied once it has a size, every label then new to its widget.
    if (width() <= 0 || height() <= 0) {
        applyWithoutArea();
        return;
    }
    std::vector<Raise> raises;
    std::vector<QRect> rewritten;
    const auto& all = layout_.labels().all();
    applied_.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ZstLabel& r = *all[i];
        auto* w = static_cast<ZstNSLabel*>(labelWidgets_[i]);
        // A crosshair move rewrites a few captions of a hundred labels: the
        // others are left as they stand, unpainted.
        if (applied_[i] && sameLook(*applied_[i], r) && r.stacking.stamp <= appliedStamp_) continue;
        applied_[i] = r;
        w->setRepaintsOnChange(false);
        w->setFont(fontOf(r.fontSize, r.bold));
        w->setText(r.text);
        w->setTextColor(labelQcolour(r.textColor));
        w->setBackgroundColor(labelQcolour(r.background).value_or(Qt::transparent));
        w->setAlignment(r.alignment);
        w->setUserInteractionEnabled(r.clickable);
        w->border = r.border ? std::optional<QColor>(labelQcolour(r.borderColor).value_or(Qt::gray)) : std::nullopt;
        w->setFrame(toRect(r.frame));
        w->setAlpha(r.alpha, r.alphaValue);
        if (r.marker && markerWidgets_[i]) markerWidgets_[i]->setGeometry(toRect(r.marker->frame));
        // A label that shows nothing and takes no click is hidden: the
        // empty captions past a pane's last value move at every move of
        // the crosshair, and a hidden one moves without a repaint.
        const bool shows = labelShows(r);
        w->setVisible(shows);
        if (!shows) std::erase(coveredAxis_, w);
        if (r.stacking.stamp > appliedStamp_) raises.push_back({r.stacking.stamp, w, r.stacking.toBack});
        w->setRepaintsOnChange(true);
        // A move repaints the label's old and new places by itself.
        if (shows) rewritten.push_back(w->geometry());
    }
    update(rowsOf(std::move(rewritten)));
    const ZstChildren& c = layout_.children();
    const auto child = [&](QWidget* w, const ZstChild& r) {
        if (!w) return;
        w->setGeometry(toRect(r.frame));
        kiv::platform::setAlphaValue(w, r.alpha);
        w->setVisible(childShows(r));
        if (r.stacking.stamp > appliedStamp_) raises.push_back({r.stacking.stamp, w, r.stacking.toBack});
    };
    for (const auto& [w, r] : childViews()) child(w, *r);
    if (closeImage_) closeImage_->setGeometry(toRect(c.closeImage.frame));
    for (const ZstBadge& b : layout_.badges()) {
        KivNSImageView* v = imageView(b.tag);
        if (!v) continue;
        v->setAlpha(b.alpha);
        if (b.alpha > 0) v->setGeometry(toRect(b.frame));
    }
    if (m_zqsegment) {
        const ZstChild& seg = c.m_zqsegment;
        m_zqsegment->setFrame(toRect(seg.frame));
        m_zqsegment->setVisible(segmentShows(seg));
        if (layout_.segWidth > 0) m_zqsegment->SetSegWidth(layout_.segWidth);
        if (seg.stacking.stamp > appliedStamp_) raises.push_back({seg.stacking.stamp, m_zqsegment, false});
    }
    if (m_zstCross) {
        const ZstCrossState& x = layout_.cross();
        m_zstCross->typeFlag = x.typeFlag;
        m_zstCross->SetHeriflag(x.heriflag);
        m_zstCross->perRowHeight = x.perRowHeight;
        m_zstCross->titleHeight = x.titleHeight;
        m_zstCross->fjhjj_offset = x.fjhjjOffset;
        // Laid out again only when its frame changes: a move keeps it.
        if (m_zstCross->geometry() != toRect(c.zstCross.frame)) m_zstCross->setFrame(toRect(c.zstCross.frame));
        if (m_zstCross->showFlag && !x.showFlag) {
            m_zstCross->showFlag = false;
            m_zstCross->refreshShow();
        }
    }
    Restack(std::move(raises), appliedStamp_);
    clearAxisUnderCursor();
}

std::array<std::pair<QWidget*, const ZstChild*>, 8> EKivZstView::childViews() const {
    const ZstChildren& c = layout_.children();
    return {{{m_zqlabel, &c.m_zqlabel},
             {m_prelabel, &c.m_prelabel},
             {m_nextlabel, &c.m_nextlabel},
             {closeButton_, &c.closeButton},
             {imageView(kFullScreenTag), &c.pfullview},
             {imageView(kStarAfterHoursTag), &c.m_kcbphview},
             {imageView(kLeftArrowTag), &c.pkleftview},
             {imageView(kRightArrowTag), &c.pkrightview}}};
}

void EKivZstView::applyWithoutArea() {
    std::vector<Raise> raises;
    const auto add = [&](QWidget* w, const ZstStacking& stacking) {
        if (w && stacking.stamp > appliedStamp_) raises.push_back({stacking.stamp, w, stacking.toBack});
    };
    const auto& all = layout_.labels().all();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ZstLabel& r = *all[i];
        NSLabel* w = labelWidgets_[i];
        // Hidden now, while the page is not yet shown, a label hides at no
        // cost; the same hide at the first size would hide a shown widget.
        const bool shows = labelShows(r);
        w->setVisible(shows);
        if (!shows) std::erase(coveredAxis_, w);
        add(w, r.stacking);
    }
    for (const auto& [w, r] : childViews()) {
        if (!w) continue;
        w->setVisible(childShows(*r));
        add(w, r->stacking);
    }
    const ZstChildren& c = layout_.children();
    if (m_zqsegment) {
        const ZstChild& seg = c.m_zqsegment;
        m_zqsegment->setVisible(segmentShows(seg));
        if (seg.stacking.stamp > appliedStamp_) raises.push_back({seg.stacking.stamp, m_zqsegment, false});
    }
    Restack(std::move(raises), appliedStamp_);
}

void EKivZstView::clearAxisUnderCursor() {
    std::vector<QRect> boxes;
    if (m_zstCross && m_zstCross->showFlag) {
        for (const int tag : {EKivCrossView::kPrice, EKivCrossView::kChange}) {
            const NSLabel* box = m_zstCross->label(tag);
            if (box && !box->geometry().isEmpty())
                boxes.emplace_back(mapFromGlobal(box->mapToGlobal(QPoint())), box->size());
        }
    }
    // The data box stands over the pane's top values, at its right or left.
    if (m_detail && m_detail->isVisibleTo(this))
        boxes.emplace_back(mapFromGlobal(m_detail->mapToGlobal(QPoint())), m_detail->size());
    // Without a box no value is covered, and none was left hidden.
    if (boxes.empty() && coveredAxis_.empty()) return;
    const ZstLabels& l = layout_.labels();
    for (const char* name : {"aMaxP", "aHMidP", "aBaseP", "aLMidP", "aMinP", "aMaxZf", "aHMidZf", "aBaseZf", "aLMidZf",
                             "aMinZf", "aMaxV"}) {
        NSLabel* value = labelWidget(l.named(QLatin1String(name)));
        if (!value) continue;
        const QRect text = value->textRect().translated(value->pos()).toAlignedRect();
        const bool covered = !value->text().isEmpty() && std::any_of(boxes.begin(), boxes.end(), [&](const QRect& b) {
            return b.intersects(text);
        });
        const bool hidden = std::find(coveredAxis_.begin(), coveredAxis_.end(), value) != coveredAxis_.end();
        // A covered value shown again by its record is hidden again.
        if (covered && !value->isHidden()) {
            value->hide();
            if (!hidden) coveredAxis_.push_back(value);
        } else if (!covered && hidden) {
            std::erase(coveredAxis_, value);
            value->show();
        }
    }
}

void EKivZstView::ReinitWithBackColor() {
    skinImages_.clear();
    layout_.RelayoutLabel();
    if (m_zqsegment) m_zqsegment->changeScheme();
    // Every label takes the new scheme, changed record or not; the
    // captions are written again in the new skin's line colours.
    applied_.clear();
    calIt();
}

}  // namespace kiv::charts
