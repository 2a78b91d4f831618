// The records the order form's state hands its widget: the controls by
// name, the skin colours they take (named, looked up each time they are
// applied), the label texts with their one coloured run, the price-mode
// menu, the sheets and the frames of the layout.
//
// Thread-safety: plain values.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QRectF>
#include <QString>
#include <QStringList>

// Every control of the form, in the order the form builds them.
enum class MrmcControl {
    CodePanel,
    CodeField,
    CodeLabel,
    XjButton,
    DragBtn,
    PricePanel,
    SjLabel,
    SubButton,
    DownPriceLable,
    PriceField,
    AddButton,
    UpPriceLable,
    UPDownLabel,
    DownLabel,
    UpLabel,
    HLLabel,
    QtyPanel,
    SubButton1,
    DownMountLable,
    BuyAmountField,
    AddButton1,
    UpMountLable,
    BuyAmountLable,
    BuyMoneyLable,
    BuyClickButton,
    XYButton,
    XYArrow,
};
inline constexpr int kMrmcControlCount = static_cast<int>(MrmcControl::XYArrow) + 1;

// A colour of the skin's table (group and name), or one of the two fixed
// colours: the clear colour and white (group empty, name "clear" or
// "white"). No colour at all: name empty.
struct MrmcColour {
    QString group;
    QString name;

    static MrmcColour TradeBar(const char* name) { return {QStringLiteral("TradeBar"), QString::fromLatin1(name)}; }
    static MrmcColour Default(const char* name) { return {QStringLiteral("Default"), QString::fromLatin1(name)}; }
    static MrmcColour Clear() { return {QString(), QStringLiteral("clear")}; }
    static MrmcColour White() { return {QString(), QStringLiteral("white")}; }
    bool isSet() const { return !name.isEmpty(); }
    bool operator==(const MrmcColour&) const = default;
};

// A label text whose one run (the value) carries its own colour and the
// font "Arial" of the form's small size; the rest of the text has the
// label's own colour and font. No run: start -1.
struct MrmcRunText {
    QString text;
    int start = -1;
    int length = 0;
    MrmcColour colour;
    bool operator==(const MrmcRunText&) const = default;
};

// A placeholder, plain or in a colour of its own.
struct MrmcPlaceholder {
    QString text;
    MrmcColour colour;
    bool operator==(const MrmcPlaceholder&) const = default;
};

// The colours a control takes. Buttons have one colour for their normal and
// their highlighted state.
struct MrmcColours {
    MrmcColour text;
    MrmcColour background;
    MrmcColour border;
};

// What one control shows.
struct MrmcControlState {
    // A field's text, a label's plain text or a button's title.
    QString text;
    // Value labels: the text with its coloured run.
    std::optional<MrmcRunText> run;
    std::optional<MrmcPlaceholder> placeholder;
    bool hidden = false;
    // The market-order cover: its alpha and whether it lies above its
    // siblings.
    double alpha = 1;
    bool front = false;
    QString image;
    MrmcColours colours;
};

// One item of the price-mode menu: its title, its position in the list as
// its tag, and whether it is checked.
struct MrmcMenuItem {
    QString title;
    int tag = 0;
    bool checked = false;
    bool operator==(const MrmcMenuItem&) const = default;
};

// A sheet on the form's window: the headline, the text below it and the
// buttons from left to right; an empty list gives "确定".
struct MrmcSheet {
    QString message;
    QString informative;
    QStringList buttons;
    // The information icon for an order the firm accepted, the warning
    // icon for everything else.
    bool accepted = false;
};

// The number a sheet answers for its first button; the next ones follow.
inline constexpr int kMrmcFirstButton = 1000;

// Where the form's sheets are shown. done gets the button's number
// (kMrmcFirstButton for the first) once the sheet has closed.
class MrmcSheetSink {
public:
    virtual ~MrmcSheetSink() = default;
    virtual void showSheet(const MrmcSheet& sheet, std::function<void(int)> done) = 0;
};

// The order row: the order button alone across the row, or (credit
// accounts) the credit button over the first 166.86 points and the order
// button over the last 103.14.
enum class MrmcOrderRow { Alone, CreditPair };

// A control's frame in its parent (the form's root view, a panel or a
// button); parent none means the root view.
struct MrmcFrame {
    std::optional<MrmcControl> parent;
    QRectF rect;
    bool operator==(const MrmcFrame&) const = default;
};
using MrmcFrames = std::array<MrmcFrame, kMrmcControlCount>;
