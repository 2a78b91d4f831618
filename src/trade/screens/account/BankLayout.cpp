/*
 * Stacks the rows of the bank screen and records a frame for each control shown. LayOutBankScreen
 * counts rows with next, so a password or currency row left out pulls the later ones up, and the
 * button hangs on whichever row comes last. Rows turns a row number into a position from the
 * bottom edge and flips the frame as it stores it. The focus and the Tab order are gathered along
 * the way.
 */
#include "trade/screens/account/BankLayout.h"

#include "ui/platform/FlippedGeometry.h"

namespace {

using C = BankControl;

constexpr double kTop = 40;
constexpr double kRowStep = 25;
constexpr double kRowHeight = 25;
constexpr double kCaptionX = 30, kCaptionWidth = 70;
constexpr double kInputX = 100, kInputWidth = 300;
constexpr double kCapitalX = 410, kCapitalWidth = 600;
constexpr double kButtonX = 330, kButtonWidth = 70, kButtonBelow = 30;
constexpr double kHintWidth = 350, kHintBelow = 75;

class Rows {
public:
    // Keeps a reference to the layout being filled, so it must not outlive it.
    Rows(double height, BankScreenLayout& out) : m_height(height), m_out(out) {}
    // The bottom of row r (1 the top row), from the bottom edge.
    double y(int row) const { return m_height - kTop - kRowStep * (row - 1); }
    void put(C control, double x, double bottom, double width, double height = kRowHeight) {
        m_out.frames[control] = kiv::platform::flipRect(QRectF(x, bottom, width, height), m_height);
    }
    void row(int r, C caption, C input) {
        put(caption, kCaptionX, y(r), kCaptionWidth);
        put(input, kInputX, y(r), kInputWidth);
    }

private:
    double m_height;
    BankScreenLayout& m_out;
};

}  // namespace

bool AsksFundPassword(int flag) { return flag != 0 && flag != 2; }
bool AsksBankPassword(int flag) { return flag != 0 && flag != 1; }

BankScreenLayout LayOutBankScreen(int mode, double height, int flag, bool currencyRow, bool merf) {
    BankScreenLayout out;
    if (mode != 10 && mode != 11 && mode != 13) return out;
    Rows rows(height, out);
    const bool transfer = mode != 13;
    int next = 1;
    if (transfer) rows.row(next++, C::zzfsLabel, C::zzfsComboBox);
    rows.row(next++, C::xzyhLabel, C::xzyhComboBox);
    const C after = transfer ? C::zzjeText : C::doneButton;
    if (AsksFundPassword(flag)) {
        rows.row(next++, C::zjmmLabel, C::zjmmText);
        out.keyChain.push_back(C::zjmmText);
    }
    if (AsksBankPassword(flag)) {
        rows.row(next++, C::yhmmLabel, C::yhmmText);
        out.keyChain.push_back(C::yhmmText);
    }
    out.focus = out.keyChain.empty() ? after : out.keyChain.front();
    out.keyChain.push_back(after);
    if (currencyRow) rows.row(next++, C::xzbzLabel, C::xzbzComboBox);
    // Mode 10 with flag 3 and the currency row: direction 1, bank 2, passwords 3 and 4, currency
    // 5, amount 6. The bottom of row 6 is then 165 below the top edge and the button's 195.
    const int last = next;
    if (transfer) {
        rows.row(last, C::zzjeLabel, C::zzjeText);
        rows.put(C::zzjehzText, kCapitalX, rows.y(last), kCapitalWidth);
        out.buttonText = QStringLiteral("转 账");
    } else {
        // With merf the last row stays empty and the hint lies beneath the button, its bottom 45
        // lower.
        if (!merf) rows.row(last, C::yhyeLabel, C::yhyeText);
        else rows.put(C::yhyecxInfoLabel, kCaptionX, rows.y(last) - kHintBelow, kHintWidth);
        out.buttonText = QStringLiteral("查 询");
    }
    rows.put(C::doneButton, kButtonX, rows.y(last) - kButtonBelow, kButtonWidth);
    return out;
}
