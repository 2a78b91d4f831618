// Where the order form's controls sit. Rows are 26 points high and counted
// from the top edge: row n ends 26·n + 5 points below the top of the form
// or of its panel. Labels and inputs fill the row; display fields, buttons
// and steppers are 22 high and end 2 points above the row's bottom. Every
// panel is pinned to the form's top-left corner, so row n of a panel lies
// level with row n of the form.
#include "trade/screens/order_form/OrderFormModel.h"

#include <algorithm>

namespace {

constexpr double kRow = 26;
constexpr double kInputX = 70;
constexpr double kTitleWidth = 70;

QRectF field(int row, double x, double width) { return {x, kRow * row + 5 - kRow, width, kRow}; }
QRectF small(int row, double x, double width) { return {x, kRow * row + 5 - 2 - 22, width, 22}; }

class Placer {
public:
    explicit Placer(OfLayout& out) : m_out(out) {}
    void field(OfControl c, OfParent p, int row, double x, double w) { m_out.controls[c] = {p, ::field(row, x, w)}; }
    void small(OfControl c, OfParent p, int row, double x, double w) { m_out.controls[c] = {p, ::small(row, x, w)}; }
    void zero(OfControl c, OfParent p) { m_out.controls[c] = {p, QRectF()}; }
    void title(OfParent p, const QString& text, int row) { m_out.panelTitles.push_back({p, text, row}); }

    // The maximum with "全部" and its unit, and the quantity with its
    // stepper and unit, in the given rows.
    void maxRow(OfParent p, int row) {
        small(OfControl::MaxField, p, row, kInputX, 179);
        small(OfControl::AllButton, p, row, 250, 40);
        field(OfControl::MaxUnit, p, row, 290, 20);
    }
    void qtyRow(OfParent p, int row) {
        field(OfControl::QtyField, p, row, kInputX, 200);
        small(OfControl::QtyStepper, p, row, 270, 20);
        field(OfControl::QtyUnit, p, row, 290, 20);
    }
    void codeRow(OfParent p, int row) {
        field(OfControl::CodeField, p, row, kInputX, 110);
        field(OfControl::NameLabel, p, row, 180, 110);
    }

private:
    OfLayout& m_out;
};

}  // namespace

OfLayout OrderFormModel::layout(QSizeF size) const {
    OfLayout out;
    Placer put(out);
    out.panelFrame = QRectF(QPointF(0, 0), panelSize());
    const bool volq = isEdition("VOLQ");
    const OfParent form = OfParent::Form;

    // Controls that never leave the form: the title labels, the order
    // button and the prompt line.
    constexpr OfControl titles[] = {OfControl::TitleGddm,  OfControl::TitleCode,  OfControl::TitleMode,
                                    OfControl::TitlePrice, OfControl::TitleFunds, OfControl::TitleMax,
                                    OfControl::TitleQty};
    if (BuildsTitles(tradeTypes)) {
        for (int i = 0; i < 7; ++i) put.field(titles[i], form, i + 1, leftBlankWidth, kTitleWidth);
        put.small(OfControl::DoneButton, form, 8, 140, 70);
    }
    out.controls[OfControl::PromptLabel] = {form, QRectF(30, 224 - kRow, 200, kRow)};

    // Panel titles and the controls each panel owns.
    const auto titlesOf = [&](OfParent p, const QStringList& texts) {
        for (int i = 0; i < texts.size(); ++i) put.title(p, texts[i], i + 1);
    };
    const OfParent db = OfParent::DBPHZView, xq = OfParent::XQHQView, xj = OfParent::XJHKView, xg = OfParent::XGSGView,
                   hy = OfParent::HYZQView;
    titlesOf(db, volq ? QStringList{"股东代码:", "划转方向:", "证券代码:", "最大可划:", "划转数量:"}
                      : QStringList{"划转方向:", "信用股东:", "普通股东:", "证券代码:", "最大可划:", "划转数量:"});
    put.field(OfControl::HzfxCombo, db, volq ? 2 : 1, kInputX, 220);
    if (!volq) put.field(OfControl::PtGddmCombo, db, 3, kInputX, 220);
    put.small(OfControl::DbphzButton, db, volq ? 6 : 7, 140, 70);
    titlesOf(xq, {"股东代码:", "证券代码:", "最大可还:", "还券数量:"});
    put.small(OfControl::XqhqButton, xq, 5, 140, 70);
    titlesOf(xj, {"币    种:", "可用金额:", "需还款额:", "还款金额:"});
    put.field(OfControl::BzCombo, xj, 1, kInputX, 220);
    put.small(OfControl::KyjeField, xj, 2, kInputX, 220);
    put.field(OfControl::KyjeUnit, xj, 2, 290, 20);
    put.small(OfControl::XhkeField, xj, 3, kInputX, 179);
    put.small(OfControl::XhkeAllButton, xj, 3, 250, 40);
    put.field(OfControl::XhkeUnit, xj, 3, 290, 20);
    put.field(OfControl::RepayUnit, xj, 4, 290, 20);
    put.small(OfControl::XjhkButton, xj, 5, 140, 70);
    titlesOf(xg,
             {"股东代码:", "新股代码:", "申购价格:", "申购下限:", "申购上限:", "可用资金:", "最大可申:", "申购数量:"});
    put.small(OfControl::SgjgField, xg, 3, kInputX, 220);
    put.small(OfControl::SgxxField, xg, 4, kInputX, 220);
    put.small(OfControl::SgsxField, xg, 5, kInputX, 220);
    put.small(OfControl::XgsgButton, xg, 9, 140, 70);
    if (!volq) titlesOf(hy, {"展期天数:"});
    put.small(OfControl::HyzqButton, hy, volq ? 1 : 2, 140, 70);

    switch (tradeTypes) {
        case 8:
            out.shownPanel = db;
            put.field(OfControl::GddmCombo, db, volq ? 1 : 2, kInputX, 220);
            put.codeRow(db, volq ? 3 : 4);
            put.maxRow(db, volq ? 4 : 5);
            put.qtyRow(db, volq ? 5 : 6);
            return out;
        case 22:
            out.shownPanel = xj;
            put.field(OfControl::RepayField, xj, 4, kInputX, 200);
            put.small(OfControl::RepayStepper, xj, 4, 270, 20);
            return out;
        case 23:
            out.shownPanel = xq;
            put.field(OfControl::GddmCombo, xq, 1, kInputX, 220);
            put.codeRow(xq, 2);
            put.maxRow(xq, 3);
            put.qtyRow(xq, 4);
            return out;
        case 24:
            out.shownPanel = xg;
            put.field(OfControl::GddmCombo, xg, 1, kInputX, 220);
            put.codeRow(xg, 2);
            put.small(OfControl::FundsField, xg, 6, kInputX, 220);
            put.maxRow(xg, 7);
            put.qtyRow(xg, 8);
            return out;
        case 29:
        case 30:
            out.shownPanel = hy;
            if (!volq) put.field(OfControl::QtyField, hy, 1, kInputX, 140);
            return out;
        default: break;
    }

    // The ordinary layout: everything on the form; a sell form has no
    // funds row, so its maximum, quantity and button move one row up.
    const bool buy = IsBuyGn();
    put.field(OfControl::GddmCombo, form, 1, kInputX, 220);
    put.codeRow(form, 2);
    put.field(OfControl::ModeCombo, form, 3, kInputX, 220);
    if (marketModeRow()) {
        put.zero(OfControl::PriceField, form);
        put.zero(OfControl::PriceStepper, form);
        put.small(OfControl::MarketModeLabel, form, 4, kInputX, 220);
    } else {
        put.field(OfControl::PriceField, form, 4, kInputX, 200);
        put.small(OfControl::PriceStepper, form, 4, 270, 20);
        put.zero(OfControl::MarketModeLabel, form);
    }
    put.field(OfControl::PriceUnit, form, 4, 290, 20);
    const int maxRow = buy ? 6 : 5;
    if (buy) {
        put.small(OfControl::FundsField, form, 5, kInputX, 220);
    } else {
        put.zero(OfControl::TitleFunds, form);
        put.zero(OfControl::FundsField, form);
    }
    put.field(OfControl::TitleMax, form, maxRow, leftBlankWidth, kTitleWidth);
    put.maxRow(form, maxRow);
    put.field(OfControl::TitleQty, form, maxRow + 1, leftBlankWidth, kTitleWidth);
    put.qtyRow(form, maxRow + 1);
    put.small(OfControl::DoneButton, form, maxRow + 2, 140, 70);
    if (IsCreditAccount()) {
        // Under the order button, but never lower than 5 above the bottom.
        const QRectF button = out.controls[OfControl::DoneButton].frame;
        const double top = std::min(button.top() + 32, size.height() - 5 - 22);
        out.controls[OfControl::RatioLabel] = {form, QRectF(leftBlankWidth, top, 210 - leftBlankWidth, 22)};
    }
    return out;
}
