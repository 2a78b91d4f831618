// What the time-share chart uses to draw its panes at once: the panes grouped by
// the device rows they reach, and jobs run side by side on a small pool of
// painting threads kept between redraws, each job painting with a painter
// of its own over the one picture's pixels.
//
// Thread-safety: the calls are made on one thread (the main one); the jobs
// run on the pool's threads and the calling one.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <QRectF>

class QImage;
class QPainter;

namespace kiv::charts {

// Panes whose device rows may meet, drawn in their order by one job; top
// and bottom bound the rows they reach (device pixels, `margin` either way
// of the rectangles' rounded edges).
struct ChartRowGroup {
    std::vector<std::size_t> panes;  // indices into the panes given, ascending
    double top = 0;
    double bottom = 0;
};

// Groups the panes (logical rectangles) so that no two groups' rows meet;
// a pane meeting several groups joins them into one.
std::vector<ChartRowGroup> chartRowGroups(const std::vector<QRectF>& panes, double dpr, double margin = 1);

// Runs every job once, all at once: the first on the calling thread, the
// others on the painting threads; returns when all have ended.
void runSideBySide(const std::vector<std::function<void()>>& jobs);

// Runs the jobs side by side, each painting with a painter of its own
// through an image of its own over image's pixels (with image's pixel
// ratio); no pixel may be reached by two jobs. No painter may be open on
// image meanwhile.
void paintSideBySide(QImage& image, const std::vector<std::function<void(QPainter&)>>& jobs);

}  // namespace kiv::charts
