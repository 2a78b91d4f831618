// FxtLabelBoard: the K-line chart's labels, image buttons and other child
// views as plain values, so that their creation, layout, colours,
// visibility and stacking are computed and tested without a window. The
// chart widget makes one child widget per record and applies the record's
// state to it.
//
// Visibility keeps the toolkit's two mechanisms apart: `alpha` is the
// stored alpha property (setAlpha sets it and the opacity), `opacity` is
// the view's alpha value (setAlphaValue sets only that). Hiding is alpha or
// opacity 0 with the zero frame; nothing here becomes a visibility flag.
//
// Stacking: a view's children stand in creation order, the last frontmost;
// bring() re-adds a child above its siblings.
//
// Thread-safety: main thread.
#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QHash>
#include <QString>

#include "charts/kline/FxtModel.h"

namespace kiv::charts {

enum class FxtViewKind { Label, Image, Plain, External };

// The click actions the chart's child views are wired to.
enum class FxtAction {
    None,
    OnSelVolZb,
    OnSelZb,
    OnSelZbf3,
    OnSelZbf4,
    OnSelZbf5,
    OnSelMainZb,
    OnSubView,
    OnAddView,
    OnSetView,
    OnPreClick,
    OnNextClick,
    OnZqClick,
    OnZbClick,
    OnFqClick,
    OnLayClick,
    OnLayNameClick,
    OnChipClick,
    OnHpClick,
    OnFullScreen,
    OnExitFullScreen
};

struct FxtLabel {
    QString name;  // the field that holds it, or empty for views held by their parent only
    FxtViewKind kind = FxtViewKind::Label;
    int parent = -1;  // record index of the parent view; -1 the chart itself
    int tag = 0;
    FxtRect frame;
    QString text;
    double fontSize = 12;
    bool bold = false;
    // Absent: the label draws its text red (the toolkit's rule for a nil colour).
    std::optional<QColor> textColor = QColor(Qt::black);
    QColor background = Qt::transparent;
    int alignment = 0;
    int lineBreakMode = 4;
    float alpha = 0;
    float opacity = 1;
    bool interaction = false;
    FxtAction action = FxtAction::None;
    std::optional<QColor> borderColor;
    double borderWidth = 0;
    bool clips = false;
    // Images: the skin image group and name (empty group: the application's image).
    QString imageGroup;
    QString imageName;
    bool highlighted = false;

    bool operator==(const FxtLabel&) const = default;
};

class FxtLabelBoard {
public:
    static constexpr int kNone = -1;

    // Appends a view as the frontmost child of its parent; its index.
    int add(FxtLabel label);
    void clear();

    int size() const { return static_cast<int>(labels_.size()); }
    FxtLabel& at(int index) { return labels_[static_cast<std::size_t>(index)]; }
    const FxtLabel& at(int index) const { return labels_[static_cast<std::size_t>(index)]; }
    // The record held under a field name; kNone when there is none.
    int find(const QString& name) const;
    // The first child of `parent` with the tag; kNone when there is none.
    int viewWithTag(int tag, int parent = -1) const;
    // A record by name or index; null for kNone or an unknown name, so
    // that what is sent to an absent view does nothing.
    FxtLabel* get(int index) { return valid(index) ? &at(index) : nullptr; }
    const FxtLabel* get(int index) const { return valid(index) ? &at(index) : nullptr; }
    FxtLabel* get(const QString& name) { return get(find(name)); }
    const FxtLabel* get(const QString& name) const { return get(find(name)); }

    // Re-adds the view above its siblings; kNone is ignored.
    void bring(int index);
    void bring(const QString& name) { bring(find(name)); }
    // The children of a parent from back to front.
    std::vector<int> children(int parent = -1) const;
    // Their names (the tag as "#n" for views held by their parent only).
    QStringList childNames(int parent = -1) const;

    void setAlpha(int index, float alpha);
    void setAlphaValue(int index, float opacity);
    void setFrame(int index, const FxtRect& frame);
    void setAlpha(const QString& name, float alpha) { setAlpha(find(name), alpha); }
    void setAlphaValue(const QString& name, float opacity) { setAlphaValue(find(name), opacity); }
    void setFrame(const QString& name, const FxtRect& frame) { setFrame(find(name), frame); }
    // The frame of a view, the zero rectangle for an absent one.
    FxtRect frame(int index) const { return valid(index) ? at(index).frame : FxtRect{}; }
    FxtRect frame(const QString& name) const { return frame(find(name)); }

    // Bumped by every change of stacking; the widget restacks when it moved.
    int stackVersion() const { return stackVersion_; }

private:
    bool valid(int index) const { return index >= 0 && index < size(); }

    std::vector<FxtLabel> labels_;
    // The first record of each name, found once per set of records: the
    // chart looks records up by name many times a redraw. Names are given
    // before a record is added and kept.
    mutable QHash<QString, int> byName_;
    mutable bool byNameBuilt_ = false;
    // Position of each record among its siblings: a later stamp stands in front.
    std::vector<long> stamp_;
    long nextStamp_ = 0;
    int stackVersion_ = 0;
};

}  // namespace kiv::charts
