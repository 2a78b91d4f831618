// FxtLabelWidgets: the child widgets of the K-line chart made from its
// label board. Each record becomes an NSLabel, an image view or a plain
// view on its parent; state is applied only where a record changed, and
// the children are restacked in the board's order when it moved. Views
// the chart makes itself (the period bar, the crosshair) are registered
// by name and only stacked.
//
// A view at opacity 0 takes no clicks, and a view that is not clickable
// lets mouse events through to the chart under it.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "charts/kline/FxtLabelBoard.h"
#include "charts/kline/FxtLayout.h"

class NSLabel;

namespace kiv::charts {

// Text sizes in the system font of the screens, memoised by text and size:
// a layout measures about a hundred texts, nearly all of them again on the
// next resize.
FxtMeasure fontMeasure();

class FxtLabelWidgets {
public:
    using ImageLookup = std::function<QImage(const QString& group, const QString& name)>;
    using ActionHandler = std::function<void(FxtAction action, QObject* sender)>;

    explicit FxtLabelWidgets(QWidget* host) : host_(host) {}

    void setExternal(const QString& name, QWidget* widget) { externals_[name] = widget; }
    void setImageLookup(ImageLookup lookup) { images_ = std::move(lookup); }
    void setActionHandler(ActionHandler handler) { actions_ = std::move(handler); }

    // Makes the missing widgets, applies what changed and restacks.
    void sync(const FxtLabelBoard& board);

    QWidget* widget(int index) const;
    NSLabel* label(int index) const;
    // How many widgets were made so far.
    int created() const { return created_; }

private:
    QWidget* make(const FxtLabelBoard& board, int index);
    void apply(QWidget* w, const FxtLabel& l, const FxtLabel* before);

    QWidget* host_;
    std::map<QString, QPointer<QWidget>> externals_;
    std::vector<QPointer<QWidget>> widgets_;
    std::vector<FxtLabel> applied_;
    std::vector<bool> hasApplied_;
    std::vector<bool> owned_;
    ImageLookup images_;
    ActionHandler actions_;
    int stackVersion_ = -1;
    // The order each parent's widgets were last raised in.
    std::map<int, std::vector<QPointer<QWidget>>> stacked_;
    int created_ = 0;
};

}  // namespace kiv::charts
