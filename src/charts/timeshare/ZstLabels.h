// The time-share chart's labels and child views as the layout computes
// them: every frame, text, alpha, alignment, font size, colour, tag, click
// action and stacking request, held without a window. The layout writes
// these records; the view mirrors each one on its own widget. Labels are
// made once (ZstLabels::layoutLabel, ZstLabels::initTitleArray) and then
// only moved, filled, shown, hidden or recoloured.
//
// A hidden label or view has alpha 0 and the zero frame. The label's own
// alpha (the value last given with setAlpha) and its opacity (alphaValue)
// are kept apart: setAlphaValue changes only the opacity.
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "charts/common/ChartGeometry.h"
#include "ui/common/KivRgba.h"

class ColourInfo;
class CustomSetting;
struct tagEKIVCLRCFG;

namespace kiv::charts {

// An empty colour (std::nullopt) draws text red.
using ZstColour = std::optional<KivRgba>;
inline constexpr KivRgba kZstClear{0, 0, 0, 0};

// Measures a text in the system font of a size: the bounding size when laid
// out at most 310 points wide, (0, 0) for an empty text.
class ZstTextMeasurer {
public:
    virtual ~ZstTextMeasurer() = default;
    virtual QSizeF measure(const QString& text, float fontSize) const = 0;
};

// Every character is charWidth wide and every text lineHeight high (tests).
class ZstFixedMeasurer : public ZstTextMeasurer {
public:
    explicit ZstFixedMeasurer(double charWidth = 1, double lineHeight = 14)
        : charWidth_(charWidth), lineHeight_(lineHeight) {}
    QSizeF measure(const QString& text, float fontSize) const override;

private:
    double charWidth_;
    double lineHeight_;
};

// Measures with the program's text metrics and remembers each answer.
class ZstMemoMeasurer : public ZstTextMeasurer {
public:
    QSizeF measure(const QString& text, float fontSize) const override;

private:
    struct Key {
        QString text;
        float fontSize;
        bool operator==(const Key&) const = default;
        friend std::size_t qHash(const Key& k, std::size_t seed) { return qHashMulti(seed, k.text, k.fontSize); }
    };
    mutable QHash<Key, QSizeF> cache_;
};

// What a click on a label does (the view's handlers).
enum class ZstAction {
    None,
    OnSelZb,
    OnSelMidZb,
    OnSelZbf3,
    OnSelZbf4,
    OnSelZbf5,
    OnSelTopZb,
    OnLayClick,
    OnLayNameClick,
    OnclickHp,
    OnclickJhjj
};

// A stacking request: bring to the front (or send to the back) in the
// order the stamps were given.
struct ZstStacking {
    int stamp = 0;
    bool toBack = false;
};

struct ZstMarker {
    int tag = 0;
    QSizeF imageSize;
    FxtRect frame;
    int front = 0;  // stamp within the label
};

struct ZstLabel {
    QString name;
    int tag = 0;
    FxtRect frame;
    QString text;
    float alpha = 0;       // the value last given with setAlpha
    float alphaValue = 1;  // the opacity
    int alignment = 0;     // 0 left, 1 right, 2 centred
    float fontSize = 12;
    bool bold = false;
    ZstColour textColor = KivRgba::black();
    ZstColour background = kZstClear;
    bool border = false;  // a 0.5-point border clipped to the bounds
    ZstColour borderColor;
    bool clickable = false;
    ZstAction action = ZstAction::None;
    std::optional<ZstMarker> marker;
    ZstStacking stacking;

    void setAlpha(float a) {
        alpha = a;
        alphaValue = a;
    }
    // Hidden: alpha 0 through setAlpha, and the zero frame.
    void hide() {
        frame = {};
        setAlpha(0);
    }
};

// A child view the layout places (crosshair, buttons, bars, panels). A
// view the chart has not made (present false) reads as hidden.
struct ZstChild {
    FxtRect frame;
    float alpha = 0;
    ZstStacking stacking;
    bool present = true;

    float shownAlpha() const { return present ? alpha : 0; }
};

// The labels of the chart in creation order, with the named ones.
class ZstLabels {
public:
    static constexpr int kCaptionsPerRow = 16;
    static constexpr int kTimeTags[8] = {108, 110, 102, 103, 104, 105, 106, 107};
    static constexpr int kLayMarkerTag = 7420;
    static constexpr int kBotMarkerTag = 7421;
    static constexpr int kMidMarkerTag = 7422;

    // Inputs of the creation: the chart's geometry at that moment and the
    // switches, read once.
    struct Creation {
        int leftBlank = 3;
        float titleHeight = 16;
        float perSecHeight = 0;
        float perSecWidth = 0;
        float botBlank = 13;
        bool tirbMode = false;  // the panel layout: axis values in the time colour
        QSizeF markerImage;     // "lay_triangle" of the skin; empty when missing
    };

    // Makes the axis, value, caption, overlay, expand and auction labels.
    void layoutLabel(const CustomSetting* custom, const tagEKIVCLRCFG* cfg, const ColourInfo* colours,
                     const Creation& at);
    // Makes the header row (titleArray and the four values).
    void initTitleArray(const tagEKIVCLRCFG* cfg);

    const std::vector<std::unique_ptr<ZstLabel>>& all() const { return all_; }
    // False until layoutLabel has run.
    bool made() const { return m_jhjjlabel != nullptr; }
    // By field name ("aMaxP", "zb7"), or null.
    ZstLabel* named(const QString& name) const;
    // The time-axis label of a tag, or null.
    ZstLabel* withTag(int tag) const;
    // The caption row of a pane: its title and sixteen captions.
    ZstLabel* title(int pane) const { return titles_[static_cast<std::size_t>(pane)]; }
    ZstLabel* caption(int pane, int k) const {
        return captions_[static_cast<std::size_t>(pane)][static_cast<std::size_t>(k - 1)];
    }

    int nextStamp() { return ++stamp_; }
    void bringToFront(ZstLabel* label) {
        if (label) label->stacking = {nextStamp(), false};
    }
    void bringToFront(ZstChild& child) { child.stacking = {nextStamp(), false}; }
    void sendToBack(ZstChild& child) { child.stacking = {nextStamp(), true}; }

    // Named labels (null when not made).
    ZstLabel *CCLLabel = nullptr, *aBaseP = nullptr, *aMaxP = nullptr, *aMaxZf = nullptr, *aMinZf = nullptr,
             *aMinP = nullptr, *afullTip = nullptr, *aMaxV = nullptr, *m_cjllabel = nullptr;
    ZstLabel *m_zblabel = nullptr, *m_midzblabel = nullptr, *m_f3zblabel = nullptr, *m_f4zblabel = nullptr,
             *m_f5zblabel = nullptr, *m_topzblabel = nullptr;
    ZstLabel *m_laylabel = nullptr, *m_zsnameLabel = nullptr, *m_hplabel = nullptr, *m_jhjjlabel = nullptr;
    std::vector<ZstLabel*> titleArray;
    ZstLabel *lOpen = nullptr, *lHigh = nullptr, *lLow = nullptr, *lClose = nullptr;

private:
    ZstLabel* make(const QString& name, const FxtRect& frame);

    std::vector<std::unique_ptr<ZstLabel>> all_;
    std::array<ZstLabel*, 6> titles_{};
    std::array<std::array<ZstLabel*, kCaptionsPerRow>, 6> captions_{};
    int stamp_ = 0;
};

// The index codes whose leading-index line the price pane draws.
const QStringList& zstLeadIndexCodes();

}  // namespace kiv::charts
