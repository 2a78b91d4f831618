// The controls of the order form and where they sit: the names through
// which the form's model and its widget agree on a control, the five
// panels a control may be moved into, and the placement the layout gives
// each control (its parent and its frame in that parent, measured from the
// parent's top-left corner).
//
// Thread-safety: plain values.
#pragma once

#include <map>
#include <vector>

#include <QRectF>
#include <QString>

enum class OfControl {
    // Title labels of the main form, tags 564 to 570.
    TitleGddm,
    TitleCode,
    TitleMode,
    TitlePrice,
    TitleFunds,
    TitleMax,
    TitleQty,
    // Controls shared by the main form and the panels.
    GddmCombo,
    CodeField,
    NameLabel,
    ModeCombo,
    PriceField,
    PriceStepper,
    PriceUnit,
    MarketModeLabel,
    FundsField,
    MaxField,
    AllButton,
    MaxUnit,
    QtyField,
    QtyStepper,
    QtyUnit,
    DoneButton,
    PromptLabel,
    RatioLabel,
    // Controls that live in one panel.
    HzfxCombo,
    PtGddmCombo,
    DbphzButton,
    XqhqButton,
    BzCombo,
    KyjeField,
    KyjeUnit,
    XhkeField,
    XhkeAllButton,
    XhkeUnit,
    RepayField,
    RepayStepper,
    RepayUnit,
    XjhkButton,
    SgjgField,
    SgxxField,
    SgsxField,
    XgsgButton,
    HyzqButton,
};

enum class OfParent { None, Form, DBPHZView, XQHQView, XJHKView, XGSGView, HYZQView };

inline constexpr int kOfPanelCount = 5;

// Where a control is: no parent means taken off the form (not shown); an
// empty frame on a parent means present but given a zero frame.
struct OfPlacement {
    OfParent parent = OfParent::None;
    QRectF frame;

    bool operator==(const OfPlacement&) const = default;
    bool onScreen() const { return parent != OfParent::None && !frame.isEmpty(); }
};

// A title of a panel: its text and its row (tag 564 + index in its panel).
struct OfPanelTitle {
    OfParent panel = OfParent::None;
    QString text;
    int row = 0;
};

struct OfLayout {
    std::map<OfControl, OfPlacement> controls;
    std::vector<OfPanelTitle> panelTitles;
    OfParent shownPanel = OfParent::None;  // None: the ordinary layout
    QRectF panelFrame;                     // every panel, pinned top-left

    OfPlacement at(OfControl c) const {
        const auto it = controls.find(c);
        return it == controls.end() ? OfPlacement{} : it->second;
    }
};
