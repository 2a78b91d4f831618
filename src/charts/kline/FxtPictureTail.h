// FxtPictureTail: the K-line chart's kept picture brought up to date when
// only its newest bars moved (a pushed quote, a refresh answer that changed
// the last bar). What a picture is drawn from is kept beside it: the
// geometry, window, value scales, settings, colours, formulas, marks and
// gaps, and a fingerprint of every bar slot's bar and indicator records.
// A later picture whose inputs differ from those only in the last few
// slots paints the frame and those slots' columns onto a scratch image and
// copies the columns over the kept picture; the result is the picture a
// whole redraw gives, pixel for pixel. Any other difference (a scale, the
// window, the size, a skin, a drawing that is not slot by slot) draws the
// whole picture.
//
// Thread-safety: main thread, under the model's data lock.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>

#include "charts/kline/DataFxtDrawViewEx.h"
#include "charts/kline/FxtLayout.h"

namespace kiv::charts {

struct FxtPictureInputs {
    std::vector<double> scalars;  // geometry, window, scales, modes
    int firstSlot = 0;            // the slot of prints[1]
    // A fingerprint of each slot's bar and records: the slot before the
    // first (its close colours the first volume bar), then each slot.
    std::vector<std::uint64_t> prints;
    FxtSurfaceSettings settings;
    FxtSurfaceColours colours;
    FxtSurfaceState state;
    FxtLabelColours frameColours;
    std::vector<std::optional<FxtSurfaceFormula>> formulas;
    std::vector<int> kinds;
    std::vector<FxtMark> marks;
    std::vector<DataFxtDrawViewEx::Gap> gaps;
    bool slotsAlone = false;
    // Each pane's fingerprints of the slots' records and what they were
    // taken of: the next inputs take again only those of the records a
    // calculation rewrote since.
    struct PanePrints {
        const std::vector<zb_Unit>* data = nullptr;
        const zb_Unit* records = nullptr;
        std::size_t size = 0;
        std::uint64_t stamp = 0;
        int left = 0, firstSlot = 0;
        std::vector<std::uint64_t> prints;  // per slot, as `prints`
    };
    std::vector<PanePrints> panePrints;

    // The inputs of the picture the surface draws now; `kept`, the inputs
    // of an earlier picture, lends the record fingerprints that still hold.
    static FxtPictureInputs of(const FxtLayout& layout, const DataFxtDrawViewEx& surface,
                               const FxtPictureInputs* kept = nullptr);
};

// The widest pen the columns may be painted alone with.
inline constexpr double kFxtTailWidestPen = 4;
// At most this many newest slots are painted alone.
inline constexpr int kFxtTailSlots = 4;

// The first slot to paint over a picture of `kept` to show `now`: the end of
// the slot range when nothing differs; none when the whole picture is to be
// drawn.
std::optional<int> fxtTailFrom(const FxtPictureInputs& kept, const FxtPictureInputs& now);

// Paints the slots from `slot` on over the picture, `scratch` being working
// space kept between calls; false (the picture untouched) when the columns
// cannot be told apart from the rest.
bool paintFxtTail(QImage& picture, QImage& scratch, const FxtLayout& layout, DataFxtDrawViewEx& surface, int slot);

}  // namespace kiv::charts
