// The chart's picture, its panes worked out and drawn side by side.
//
// Every pane unit draws after what lies under the panes and before the
// trade marks. An indicator pane reads no part of the drawing state it has
// not set itself but the alpha, which the stage under the panes leaves as
// it found it (the signal marks read the line width too). So units whose
// device rows do not meet may be drawn in any order, at once: each group
// of units is worked out by a painter of its own onto a canvas that keeps
// its primitives and the rows they may reach, while the stage under the
// panes is painted; when no group strayed past its rows, each is drawn at
// once, else the one painter draws every unit after all. The trade marks
// set all they read but the alpha.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QImage>
#include <QPainter>

#include "charts/common/ChartPaneThreads.h"
#include "charts/timeshare/ZstLabels.h"
#include "charts/timeshare/ZstPaint.h"

namespace kiv::charts {

namespace {

// The rows a group keeps to: its panes' rectangles and three device pixels
// either way, room for the half-point inset lines, their antialiasing and
// the scale labels at the panes' edges.
constexpr double kRowMargin = 3;

// The style's text measurer and skin images, asked by one thread at a time.
class SharedLookups final : public ZstTextMeasurer {
public:
    explicit SharedLookups(const ZstPaintStyle& style) : measurer_(style.measurer), images_(style.skinImage) {}

    QSizeF measure(const QString& text, float fontSize) const override {
        std::lock_guard lock(lock_);
        return measurer_ ? measurer_->measure(text, fontSize) : own_.measure(text, fontSize);
    }
    QImage image(const QString& folder, const QString& name) const {
        std::lock_guard lock(lock_);
        return images_ ? images_(folder, name) : QImage();
    }
    // The style with its lookups through this one.
    ZstPaintStyle shared(ZstPaintStyle style) const {
        style.measurer = this;
        if (style.skinImage) style.skinImage = [this](const QString& f, const QString& n) { return image(f, n); };
        return style;
    }

private:
    const ZstTextMeasurer* measurer_;
    ZstMemoMeasurer own_;
    std::function<QImage(const QString&, const QString&)> images_;
    mutable std::mutex lock_;
};

// One group of units: the canvas each unit was worked out onto and the
// painter that did it.
struct Group {
    ChartRowGroup rows;
    std::vector<ZstPaneUnit> units;
    std::vector<std::unique_ptr<ZstDeferredCanvas>> canvases;
    std::vector<std::unique_ptr<ZstPainter>> painters;
    bool marks = false;  // a unit carries the signal marks
    bool lines = false;  // the first unit's pane drew its lines

    bool keptToRows() const {
        for (const auto& c : canvases) {
            if (!c->empty() && (c->top() < rows.top || c->bottom() > rows.bottom)) return false;
        }
        return true;
    }
};

}  // namespace

ZstPictureRun zstPaintPicture(QImage& image, const ZstModel& model, ZstSessionSource& sessions,
                              const ZstPaintStyle& style) {
    // Begun where it paints: the stage under the panes may run on another
    // thread.
    QPainter painter;
    ZstPainterCanvas canvas(painter);
    ZstPainter one(model, canvas, sessions, style);
    const std::vector<ZstPaneUnit> units = one.paneUnits();
    std::vector<QRectF> rects;
    for (const ZstPaneUnit& u : units) rects.push_back(one.unitRect(u));
    const double dpr = image.devicePixelRatio();
    const std::vector<ChartRowGroup> rows = chartRowGroups(rects, dpr, kRowMargin);
    if (rows.size() < 2 || model.m_MinuteData.size() < kZstSideBySideMinutes) {
        painter.begin(&image);
        one.paint();
        return ZstPictureRun::OnePainter;
    }
    const SharedLookups lookups(style);
    const ZstPaintStyle shared = lookups.shared(style);
    std::vector<Group> groups(rows.size());
    for (std::size_t g = 0; g < rows.size(); ++g) {
        Group& group = groups[g];
        group.rows = rows[g];
        for (std::size_t u : rows[g].panes) {
            group.units.push_back(units[u]);
            group.canvases.push_back(std::make_unique<ZstDeferredCanvas>(dpr));
            group.painters.push_back(std::make_unique<ZstPainter>(model, *group.canvases.back(), sessions, shared));
            group.marks = group.marks || units[u].withSignals;
        }
    }
    // Answers whether the group's first unit drew its pane's lines.
    const auto workOut = [](Group& group, const ZstDrawState& from) {
        bool lines = false;
        for (std::size_t k = 0; k < group.units.size(); ++k) {
            // A group's units follow each other as on the one canvas.
            group.canvases[k]->clear();
            group.canvases[k]->state() = k > 0 ? group.canvases[k - 1]->state() : from;
            const bool drew = group.painters[k]->paintUnit(group.units[k]);
            if (k == 0) lines = drew;
        }
        return lines;
    };
    const ZstDrawState fresh = canvas.state();
    std::vector<std::function<void()>> first;
    first.push_back([&] {
        painter.begin(&image);
        one.paintUnderPanes();
        painter.end();
    });
    for (Group& group : groups) first.push_back([&, &group = group] { group.lines = workOut(group, fresh); });
    runSideBySide(first);
    // Only the signal marks read a part of the state they did not set: the
    // line width, which their pane's lines set, or else the stage under
    // the panes left.
    for (Group& group : groups) {
        if (group.marks && !group.lines) workOut(group, canvas.state());
    }
    bool kept = true;
    for (const Group& group : groups) kept = kept && group.keptToRows();
    if (!kept) {
        painter.begin(&image);
        for (const ZstPaneUnit& u : units) one.paintUnit(u);
        one.drawJyBsIcon();
        return ZstPictureRun::OnePainterAfterAll;
    }
    std::vector<std::function<void(QPainter&)>> draw;
    for (Group& group : groups) {
        draw.push_back([&group](QPainter& p) {
            ZstPainterCanvas part(p);
            for (auto& c : group.canvases) c->replay(part);
        });
    }
    paintSideBySide(image, draw);
    painter.begin(&image);
    one.drawJyBsIcon();
    return ZstPictureRun::SideBySide;
}

}  // namespace kiv::charts
