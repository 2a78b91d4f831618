#include "trade/screens/order_entry/KivMRMCFormLayout.h"

namespace {

constexpr double kColumnLeft = 10;
constexpr double kColumnWidth = 280;
constexpr double kQuoteLabelWidth = 93;
constexpr double kQuantityLabelWidth = 140;
constexpr double kCreditButtonWidth = 166.86;
constexpr double kCreditOrderLeft = 176.86;
constexpr double kCreditOrderWidth = 103.14;
// The code label starts 25 points right of the code panel's centre.
constexpr double kNameOffset = 25;

}  // namespace

double MrmcColumnHeight(double CH, double LS, double g) { return 7 * g + 5 * CH + 2 * LS; }

MrmcFrames MrmcLayout(double CH, double LS, double g, MrmcOrderRow row) {
    MrmcFrames f{};
    const auto set = [&f](MrmcControl c, std::optional<MrmcControl> parent, QRectF rect) {
        f[static_cast<std::size_t>(c)] = MrmcFrame{parent, rect};
    };
    const auto root = std::nullopt;
    const double codeTop = g;
    const double modeTop = codeTop + CH + g;
    const double priceTop = modeTop + CH + g;
    const double quoteTop = priceTop + CH + g;
    const double quantityTop = quoteTop + LS + g;
    const double labelsTop = quantityTop + CH + g;
    const double orderTop = labelsTop + LS + g;

    set(MrmcControl::CodePanel, root, {kColumnLeft, codeTop, kColumnWidth, CH});
    set(MrmcControl::CodeField, MrmcControl::CodePanel, {1, 0, kColumnWidth - 2, CH});
    const double nameLeft = kColumnWidth / 2 + kNameOffset;
    set(MrmcControl::CodeLabel, MrmcControl::CodePanel, {nameLeft, 0, kColumnWidth - nameLeft, CH});
    set(MrmcControl::XjButton, root, {kColumnLeft, modeTop, kColumnWidth, CH});
    // The arrow is CH - 1 square, on the button's right edge, centred.
    set(MrmcControl::DragBtn, MrmcControl::XjButton, {kColumnWidth - (CH - 1), 0.5, CH - 1, CH - 1});

    // The price and the quantity rows: minus, field, plus; the step labels
    // fill their buttons below the top third.
    const auto stepRow = [&](MrmcControl panel, double top, MrmcControl minus, MrmcControl minusLabel,
                             MrmcControl field, MrmcControl plus, MrmcControl plusLabel) {
        set(panel, root, {kColumnLeft, top, kColumnWidth, CH});
        set(minus, panel, {0, 0, CH, CH});
        set(minusLabel, minus, {0, CH / 3, CH, CH - CH / 3});
        set(field, panel, {CH, 0, kColumnWidth - 2 * CH, CH});
        set(plus, panel, {kColumnWidth - CH, 0, CH, CH});
        set(plusLabel, plus, {0, CH / 3, CH, CH - CH / 3});
    };
    stepRow(MrmcControl::PricePanel, priceTop, MrmcControl::SubButton, MrmcControl::DownPriceLable,
            MrmcControl::PriceField, MrmcControl::AddButton, MrmcControl::UpPriceLable);
    set(MrmcControl::SjLabel, MrmcControl::PricePanel, {0, 0, kColumnWidth, CH});

    const double downLeft = kColumnLeft + kQuoteLabelWidth + 1;
    const double upLeft = downLeft + kQuoteLabelWidth;
    set(MrmcControl::UPDownLabel, root, {kColumnLeft, quoteTop, kQuoteLabelWidth, LS});
    set(MrmcControl::DownLabel, root, {downLeft, quoteTop, kQuoteLabelWidth, LS});
    set(MrmcControl::UpLabel, root, {upLeft, quoteTop, kQuoteLabelWidth, LS});
    set(MrmcControl::HLLabel, root, {upLeft, quoteTop, kQuoteLabelWidth, LS});

    stepRow(MrmcControl::QtyPanel, quantityTop, MrmcControl::SubButton1, MrmcControl::DownMountLable,
            MrmcControl::BuyAmountField, MrmcControl::AddButton1, MrmcControl::UpMountLable);
    set(MrmcControl::BuyAmountLable, root, {kColumnLeft, labelsTop, kQuantityLabelWidth, LS});
    set(MrmcControl::BuyMoneyLable, root, {kColumnLeft + kQuantityLabelWidth + 1, labelsTop, kQuantityLabelWidth, LS});

    if (row == MrmcOrderRow::CreditPair) {
        set(MrmcControl::XYButton, root, {kColumnLeft, orderTop, kCreditButtonWidth, CH});
        set(MrmcControl::BuyClickButton, root, {kColumnLeft + kCreditOrderLeft, orderTop, kCreditOrderWidth, CH});
    } else {
        set(MrmcControl::XYButton, root, {kColumnLeft, orderTop, kColumnWidth, CH});
        set(MrmcControl::BuyClickButton, root, {kColumnLeft, orderTop, kColumnWidth, CH});
    }
    set(MrmcControl::XYArrow, MrmcControl::XYButton, {kCreditButtonWidth - CH, 0, CH, CH});
    return f;
}
