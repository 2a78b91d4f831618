// FxtCaption: the caption pass of the K-line chart. For the bar under the
// crosshair, or the last bar, it writes the texts, colours, fonts, frames
// and opacities of the chart's labels on the layout's label board: the price
// header (the strip above the chart or the full-screen quote head), the
// moving-average row, and each pane's indicator title followed by up to
// sixteen output values in the colours of their lines. A compact form
// serves the live chart while the crosshair is hidden. Nothing here paints:
// the widget applies the changed records to its label widgets.
//
// Texts are measured through the layout's measurer; numbers are written in
// the C locale with at most six decimals.
//
// Thread-safety: main thread, under the model's data lock when run by a
// redraw.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>

#include "charts/kline/FxtLayout.h"
#include "formula/indexinfo.h"
#include "formula/records/analyse_unit.h"
#include "formula/records/zb_unit.h"

namespace kiv::charts {

// The formula records of list 0 and the catalogue's current parameters.
class FxtFormulaBook {
public:
    virtual ~FxtFormulaBook() = default;
    // The record at an index of list 0; null when there is none.
    virtual const tag_INDEXINFO* GetFormula(int index) const = 0;
    // The first record of list 0 with that code name; null when none.
    virtual const tag_INDEXINFO* FindFormula(const char* name) const = 0;
    // The catalogue description's parameters of an indicator number; none
    // when the catalogue holds no description of it.
    virtual std::optional<std::vector<int>> params(std::int16_t indexNo) const = 0;
};

}  // namespace kiv::charts

class CMainCalcInterface;
class ColourInfo;
class EKivGetData;
class KivCore;

namespace kiv::charts {

// The formula book of the running program: the engine's list 0 and the
// catalogue of the quote core; either may be absent.
class FxtEngineFormulaBook final : public FxtFormulaBook {
public:
    FxtEngineFormulaBook(const CMainCalcInterface* tcalc, const KivCore* core);
    const tag_INDEXINFO* GetFormula(int index) const override;
    const tag_INDEXINFO* FindFormula(const char* name) const override;
    std::optional<std::vector<int>> params(std::int16_t indexNo) const override;

private:
    const CMainCalcInterface* tcalc_;
    const KivCore* core_;
};

// The user settings the captions read beyond the layout's.
struct FxtCaptionSettings {
    bool m_bjjzq_maxsflag_3 = false;
    bool m_bfxhs_hslflag = false;
    bool bvolTQ = false;
    bool m_bherititle_jshq = false;
};

// The colours of the header beyond the layout's: rise, fall, the full-screen
// value, name and code colours, and the scheme's header price colours.
struct FxtCaptionColours {
    std::optional<QColor> HQ_KPCOLOR, HQ_KNCOLOR, FULLFXT_LABELNUMCOLOR, FULLFXT_NAMECOLOR, FULLFXT_CODECOLOR;
    // GetUpDownColor("GGHQ1_PriceColor") for flags 0 (rise), 3 (fall), 2 (level).
    std::optional<QColor> priceUp, priceDown, priceLevel;
};

// The header colours of the colour store and the scheme.
FxtCaptionColours fxtCaptionColours(const EKivGetData* getdata, const ColourInfo* colours);

class FxtCaption {
public:
    explicit FxtCaption(FxtLayout& layout);

    void setFormulas(const FxtFormulaBook* book) { book_ = book; }

    // The full pass; hands over to the compact one while the live chart runs
    // with the crosshair hidden.
    void drawCaption();
    void drawCaption2();

    // ---- Predicates ----
    // Index of the next output line from `from` on that gets a caption, or
    // the line count + 1.
    int GetFirstLineIndex(const tag_INDEXINFO* rec, int from, const zb_Unit* unit) const;
    static bool IsNoLineType(int kind, const QString& name);
    // No value: a missing unit, NaN or the engine's no-value marker.
    static bool IsNanZb(const zb_Unit* unit, int index);
    // The market class (100-105) of a market number for the shown security.
    std::int16_t getMarketTypeFromSetCode(std::int16_t setcode) const;
    static bool IsQhSetcode(std::int16_t setcode);
    // 0 Sunday ... 6 Saturday; -1 for a date outside 1600-01-01 .. 4000-99-31
    // or with an impossible month or day number.
    static int GetWeek(int date);
    static QString GetWeekStr(int date);

    // ---- Texts ----
    // A float with decimals clamped to 0-6, in the C locale.
    static QString fixed(double value, int decimals);
    // An amount in 亿 or 万 with 2, 1 or 0 decimals.
    static QString amountText(float amount);
    // A change in percent of the previous close; empty without a usable one.
    static QString percentText(float close, float previous);
    // Code name and parameters of a formula record, "MACD(12,26,9)".
    QString formulaTitle(const tag_INDEXINFO* rec, bool withParams, bool maForm) const;
    // A GB18030 field of a formula record; empty when it does not decode.
    static QString recordText(const char* field, int size);

    FxtCaptionSettings settings;
    FxtCaptionColours colours;
    // Non-zero while the chart is dragged, zoomed or re-centred.
    int m_bdragflag = 0;
    // The security is shown by its net value.
    bool m_bjzflag = false;

    // The bar detail panel: its frame and the bars it shows.
    struct Detail {
        bool shown = false;
        FxtRect frame;
        Analyse_Unit bar;
        Analyse_Unit pre;
    } detail;

private:
    // The bar described and its predecessor (the bar itself on the first).
    struct Bar {
        int n = 0;
        int c = 0;
        Analyse_Unit B;
        Analyse_Unit P;
        bool hasP = false;
    };
    // The full-screen header's large price against the previous close.
    struct Header {
        float price = 0;
        float previous = 0;
        bool hasP = false;
    };
    // The compact header's values, from the quote or from the bar.
    struct Source {
        float now, previous, open, high, low;
    };
    // How a row writes its values.
    struct Rule {
        int decimals = 2;
        bool names = true;
        int start = 0;  // palette start of the second and later outputs
        bool volume = false;
    };
    // One indicator pane's caption row.
    struct Pane {
        const char* title = "";
        QString prefix;
        int index = -1;
        const std::vector<zb_Unit>* values = nullptr;
        FxtRect rect;
        bool flushInLandscape = false;  // the title starts at the pane's x in landscape mode
        bool paramsAlways = false;      // parameters shown in the edition's short titles too
        int triangleTag = 0;
        std::optional<double> titleY;
        double right = 0;
        int least = 0;  // the fewest panes under the main pane that show it
    };

    // Header pieces.
    void priceRows(const Bar& b);
    void stripHeader(const Bar& b, float close, float previous, bool shown);
    void fullHeader(const Bar& b, const Header& h, bool compact);
    void nameAndCode(bool noBars);
    void badges();
    void columns(double E, double Lh);
    void periodName();
    void maRow();
    void packRows();
    // Empties the value labels: a series without bars shows no values of
    // the bars shown before it.
    void blankValues();
    void blankMa();
    double lineHeight() const;
    bool turnoverShown() const;
    QString turnoverText(const Analyse_Unit& B) const;
    QString quoteAmountText(float amount) const;
    bool IsMinutePeriod() const;
    bool IsJjzqflag() const;
    Source headerSource(const Bar& b) const;
    // Pane rows.
    Pane bottomPane() const;
    Pane volumePane(const FxtRect& rect, int index) const;
    // Without bars: the panes' titles, their values left empty.
    void paneTitlesOnly();
    std::vector<Pane> extraPanes() const;
    const tag_INDEXINFO* mainTitle();
    bool paneTitle(const Pane& p, const tag_INDEXINFO* rec);
    void paneOutputs(const Pane& p, const tag_INDEXINFO* rec, const zb_Unit* unit, const Rule& rule, int start);
    void paneRow(const Pane& p, bool written);
    void paneRows();
    void clearRow(const char* title, const QString& prefix, bool alpha, bool opacity);
    void volumeRow();
    void mainRow(bool compact);
    void mainOutputs(const tag_INDEXINFO* rec, bool ma, const zb_Unit* unit, const Rule& rule, double x1, double R,
                     bool compact);
    QString maText(const tag_INDEXINFO* rec, int line, int k, float v, bool compact) const;
    bool shows(const char* name, bool alphaProperty) const;
    void compactPanes();
    void compactVolume();
    void compactCursorDate();
    void cursorDate();
    int startLine(const tag_INDEXINFO* rec) const;
    // Shared helpers.
    double parameter(const tag_INDEXINFO* rec, const std::optional<std::vector<int>>& desc, int i) const;
    std::optional<std::vector<int>> description(const tag_INDEXINFO* rec) const;
    Rule ruleFor(int index);
    QString valueText(const Rule& rule, const QString& lineName, float value) const;
    std::optional<QColor> lineColour(const tag_INDEXINFO* rec, int line, int start) const;
    const zb_Unit* unitAt(const std::vector<zb_Unit>& values) const;
    QString name(const tag_INDEXINFO* rec, int line) const;
    const tag_INDEXINFO* formula(int index) const { return book_ ? book_->GetFormula(index) : nullptr; }
    int decimals() const { return layout_.priceDecimals(); }
    QString PF(float value) const { return fixed(value, decimals()); }
    std::optional<QColor> upDown(float value, float previous) const;
    bool hasBars() const { return !m_.m_AnalyseData.empty(); }
    FxtLabel* L(const char* name) { return layout_.board().get(QString::fromLatin1(name)); }
    FxtLabel* T(std::size_t i);
    int I(const char* name) const { return layout_.board().find(QString::fromLatin1(name)); }
    int TI(std::size_t i) const { return i < layout_.titleArray.size() ? layout_.titleArray[i] : FxtLabelBoard::kNone; }
    void setText(const char* name, const QString& text) {
        if (FxtLabel* l = L(name)) l->text = text;
    }
    double width(const QString& text, double font) const { return layout_.measure(text, font).width; }
    static double labelRight(const FxtLabel* l) { return l ? l->frame.x + l->frame.width : 0; }
    void fitFont(FxtLabel* l, double start, double limit);

    FxtLayout& layout_;
    FxtModel& m_;
    const FxtFormulaBook* book_ = nullptr;
    // The formula named "MA" of this pass's moving-average row.
    const tag_INDEXINFO* maRec_ = nullptr;
};

}  // namespace kiv::charts
