#include "charts/kline/FxtLabelWidgets.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QHash>
#include <QPainter>
#include <QPen>

#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace kiv::charts {

namespace {

// A label with the border its layer would carry.
class BorderedLabel : public NSLabel {
public:
    using NSLabel::NSLabel;
    void setBorder(const std::optional<QColor>& colour, double width) {
        if (colour_ == colour && width_ == width) return;
        colour_ = colour;
        width_ = width;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        NSLabel::paintEvent(event);
        if (!colour_ || width_ <= 0) return;
        QPainter p(this);
        // A border under a pixel wide fills one pixel in full colour, as a
        // layer's does (Qt fades a thinner pen); it lies inside the bounds.
        const double width = std::max(1.0, width_);
        QPen pen(*colour_, width_ < 1 ? 0 : width_);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        const double inset = width / 2;
        p.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }

private:
    std::optional<QColor> colour_;
    double width_ = 0;
};

// A plain view filled with its background colour.
class PlainView : public QWidget {
public:
    using QWidget::QWidget;
    void setBackground(const QColor& colour) {
        if (colour_ == colour) return;
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (colour_.alpha() == 0) return;
        QPainter(this).fillRect(rect(), colour_);
    }

private:
    QColor colour_ = Qt::transparent;
};

QRect pixels(const FxtRect& r) {
    // Position and size are rounded apart, so an image view keeps its
    // image's size; negative sizes (a view too small for its rows) become
    // empty widgets.
    return QRect(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                 static_cast<int>(std::lround(std::max(0.0, r.width))),
                 static_cast<int>(std::lround(std::max(0.0, r.height))));
}

// A clear, borderless label draws its text a point in from its edge; it
// is widened by that point (and to whole pixels) on the side the text
// starts from, so that a text framed to its measured width is not cut.
QRect textPixels(const FxtLabel& l) {
    const FxtRect& f = l.frame;
    if (l.text.isEmpty() || f.width <= 0 || l.borderColor || l.background.alpha() != 0) return pixels(f);
    const double left = l.alignment == 0 ? f.x : f.x - 1;
    const double right = l.alignment == 1 ? f.x + f.width : f.x + f.width + 1;
    const int x0 = static_cast<int>(std::floor(left)), x1 = static_cast<int>(std::ceil(right));
    const QRect r = pixels(f);
    return QRect(x0, r.y(), x1 - x0, r.height());
}

// A label that shows nothing and takes no clicks stands at its place with
// no size: a repaint of what lies under or over it (the crosshair's lines,
// a neighbour's new text) then has no paint of it to make.
bool showsNothing(const FxtLabel& l) {
    return l.kind == FxtViewKind::Label && l.text.isEmpty() && l.background.alpha() == 0 && !l.borderColor &&
           (!l.interaction || l.opacity <= 0);
}

QRect labelPixels(const FxtLabel& l) {
    if (showsNothing(l)) return QRect(pixels(l.frame).topLeft(), QSize(0, 0));
    return l.kind == FxtViewKind::Label ? textPixels(l) : pixels(l.frame);
}

}  // namespace

FxtMeasure fontMeasure() {
    // Value texts change with every quote: the sizes are forgotten once
    // they are many, so a chart that stays open does not grow without end.
    constexpr qsizetype kMostSizes = 4096;
    auto cache = std::make_shared<QHash<QPair<QString, int>, FxtSize>>();
    return [cache](const QString& text, double size) {
        const QPair<QString, int> key(text, static_cast<int>(std::lround(size * 100)));
        if (const auto it = cache->constFind(key); it != cache->constEnd()) return *it;
        const QSizeF s = sizeWithMyFont2(text, kivFontOfSize(size, false), NSLabel::kVersion);
        const FxtSize out{s.width(), s.height()};
        if (cache->size() >= kMostSizes) cache->clear();
        cache->insert(key, out);
        return out;
    };
}

QWidget* FxtLabelWidgets::widget(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < widgets_.size()
               ? widgets_[static_cast<std::size_t>(index)].data()
               : nullptr;
}

NSLabel* FxtLabelWidgets::label(int index) const { return qobject_cast<NSLabel*>(widget(index)); }

QWidget* FxtLabelWidgets::make(const FxtLabelBoard& board, int index) {
    const FxtLabel& l = board.at(index);
    QWidget* parent = l.parent >= 0 ? widget(l.parent) : host_;
    if (!parent) return nullptr;
    QWidget* w = nullptr;
    switch (l.kind) {
        case FxtViewKind::External: {
            const auto it = externals_.find(l.name);
            return it == externals_.end() ? nullptr : it->second.data();
        }
        case FxtViewKind::Label: w = new BorderedLabel(parent); break;
        case FxtViewKind::Image: {
            auto* image = new KivNSImageView(parent);
            image->setTag(l.tag);
            if (images_ && !l.imageName.isEmpty()) image->setImage(images_(l.imageGroup, l.imageName));
            w = image;
            break;
        }
        case FxtViewKind::Plain: w = new PlainView(parent); break;
    }
    w->setProperty("tag", l.tag);
    if (!l.name.isEmpty()) w->setObjectName(l.name);
    w->show();
    ++created_;
    return w;
}

void FxtLabelWidgets::apply(QWidget* w, const FxtLabel& l, const FxtLabel* before) {
    const auto changed = [&](auto member) { return !before || before->*member != l.*member; };
    if (l.kind == FxtViewKind::External) return;
    if (changed(&FxtLabel::frame) || changed(&FxtLabel::text) || changed(&FxtLabel::alignment) ||
        (before && showsNothing(*before) != showsNothing(l)))
        w->setGeometry(labelPixels(l));
    const auto clickAndAlpha = [&](auto& view) {
        if (changed(&FxtLabel::interaction) || changed(&FxtLabel::action)) {
            view.setUserInteractionEnabled(l.interaction);
            const FxtAction action = l.action;
            if (action != FxtAction::None && actions_)
                view.initWithTarget(host_, [handler = actions_, action](QObject* sender) { handler(action, sender); });
        }
        if (changed(&FxtLabel::alpha)) view.setAlpha(l.alpha);
    };
    if (auto* label = dynamic_cast<BorderedLabel*>(w)) {
        if (changed(&FxtLabel::fontSize) || changed(&FxtLabel::bold)) label->setFont(kivFontOfSize(l.fontSize, l.bold));
        if (changed(&FxtLabel::textColor)) label->setTextColor(l.textColor);
        if (changed(&FxtLabel::background)) label->setBackgroundColor(l.background);
        if (changed(&FxtLabel::alignment) || changed(&FxtLabel::lineBreakMode)) {
            label->setTextAlignment(l.alignment);
            label->setLineBreakMode(static_cast<quint64>(l.lineBreakMode));
            label->update();
        }
        if (changed(&FxtLabel::text)) label->setText(l.text);
        if (changed(&FxtLabel::borderColor) || changed(&FxtLabel::borderWidth))
            label->setBorder(l.borderColor, l.borderWidth);
        clickAndAlpha(*label);
    } else if (auto* image = dynamic_cast<KivNSImageView*>(w)) {
        clickAndAlpha(*image);
        if (changed(&FxtLabel::highlighted)) image->setHighlighted(l.highlighted);
    } else if (auto* plain = dynamic_cast<PlainView*>(w)) {
        plain->setBackground(l.background);
    }
    if (changed(&FxtLabel::opacity)) platform::setAlphaValue(w, l.opacity);
    if (changed(&FxtLabel::opacity) || changed(&FxtLabel::interaction))
        w->setAttribute(Qt::WA_TransparentForMouseEvents, !l.interaction || l.opacity <= 0);
}

void FxtLabelWidgets::sync(const FxtLabelBoard& board) {
    const auto count = static_cast<std::size_t>(board.size());
    if (widgets_.size() > count) {
        // The board was emptied: the widgets made for it go with it.
        for (std::size_t i = 0; i < widgets_.size(); ++i)
            if (owned_[i] && widgets_[i]) delete widgets_[i].data();
        widgets_.clear();
        applied_.clear();
        hasApplied_.clear();
        owned_.clear();
    }
    widgets_.resize(count);
    applied_.resize(count);
    hasApplied_.resize(count, false);
    owned_.resize(count, false);
    for (int i = 0; i < board.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        const FxtLabel& l = board.at(i);
        if (!widgets_[at]) {
            widgets_[at] = make(board, i);
            hasApplied_[at] = false;
            owned_[at] = l.kind != FxtViewKind::External;
        }
        QWidget* w = widgets_[at];
        if (!w) continue;
        if (hasApplied_[at] && applied_[at] == l) continue;
        apply(w, l, hasApplied_[at] ? &applied_[at] : nullptr);
        applied_[at] = l;
        hasApplied_[at] = true;
    }
    if (board.stackVersion() == stackVersion_) return;
    stackVersion_ = board.stackVersion();
    std::vector<int> parents{-1};
    for (int i = 0; i < board.size(); ++i)
        if (board.at(i).parent >= 0) parents.push_back(board.at(i).parent);
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    std::map<int, std::vector<QPointer<QWidget>>> stacked;
    for (int parent : parents) {
        std::vector<QPointer<QWidget>>& order = stacked[parent];
        for (int child : board.children(parent))
            if (QWidget* w = widget(child)) order.emplace_back(w);
        // Qt repaints all a widget covers at each raise, even one that
        // changes no order; the captions bring their views at every pass.
        const auto before = stacked_.find(parent);
        if (before != stacked_.end() && before->second == order) continue;
        for (QWidget* w : order) w->raise();
    }
    stacked_ = std::move(stacked);
}

}  // namespace kiv::charts
