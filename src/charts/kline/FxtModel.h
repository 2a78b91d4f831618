// FxtModel: the window-free state of the K-line chart view. It holds the
// bars of one security and the window of them that is shown, takes in whole
// series, history pages and live quotes, keeps the bar pitch, computes the
// value ranges and scale factors of the six panes, converts between prices
// and pixels, and runs the redraw steps in their fixed order under the data
// lock. The widget forwards its operations here and supplies the parts that
// need a screen (text measuring, the crosshair, drawing) through FxtModelHost
// and FxtRedrawSteps; every hook has an inert default, so a model without a
// host or drawing steps is complete and testable on its own.
//
// Thread-safety: main thread. dataCondition guards the bars, the overlay bars
// and the pane outputs; it is not recursive.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "charts/common/ChartBreed.h"
#include "charts/common/ChartGeometry.h"
#include "charts/common/FxtDataLock.h"
#include "charts/common/FxtOutputKinds.h"
#include "charts/kline/FxtCalcEngine.h"
#include "charts/kline/FxtChipData.h"
#include "formula/records/analyse_unit.h"
#include "formula/records/zb_unit.h"
#include "quote/core/records/EKivSinHqInfo.h"

class CustomSetting;
class ZbxxInfo;

namespace kiv::charts {

// What the model asks of its view, host and sub-views. The defaults answer
// as an absent object does: nothing happens and zero comes back.
class FxtModelHost {
public:
    virtual ~FxtModelHost() = default;
    // Wall-clock seconds since 1970.
    virtual std::int64_t currentTime() const;
    // Host requests: a new series, older history.
    virtual void changeFXTPara() {}
    virtual void getMoreFXTData() {}
    // A message to the screen controller.
    virtual void OnPushVC(const QVariantMap&) {}
    // The crosshair is shown.
    virtual bool crossShown() const { return false; }
    virtual void hideCross() {}
    // Width in points of the widest axis text for the largest volume (in
    // trading units) and price of a new series, with that many price
    // decimals.
    virtual double axisTextWidth(float /*volmax*/, float /*highest*/, int /*decimals*/) const { return 0; }
    // The right axis changed width: the view lays itself out again.
    virtual void relayout() {}
    // The clock time (minutes after midnight) at which the bar of that many
    // trading minutes holding hour:minute ends, as the bars carry it; -1
    // when the security's trading times are unknown.
    virtual int barEndMinute(int /*hour*/, int /*minute*/, int /*barMinutes*/) const { return -1; }
    // The security is drawn as a line (net values and line-drawn markets).
    virtual bool dotLine() const { return false; }
};

// The steps of one redraw, run in this order under the data lock.
class FxtRedrawSteps {
public:
    virtual ~FxtRedrawSteps() = default;
    virtual void calZB2() {}
    virtual void drawAxis() {}
    virtual void drawCaption() {}
    virtual void setDataFlag(bool) {}
    virtual void drawTheView() {}
    virtual void drawMaxMinPrice() {}
};

// Settings the model reads (names as in the user settings).
struct FxtSettings {
    int nfxt_autorefreshtime = 0;
    int m_nlock_fxtnum = 420;
    int nmaxchipnum = 200;
    bool bmobilechip_gnflag = false;
    int m_nautolayType_fxt = 0;
    bool bnoyxztzb = false;
    bool b3zstfxtflag = true;
};

// What the host hands to the construction.
struct FxtConstruction {
    double width = 0;
    double height = 0;
    float titleHeight = 13;
    float dateHeight = 12;
    bool twomode = false;
    bool heriflag = false;
    bool qqbdflag = false;
    QString zqdm;
    int setcode = 0;
    QString gglb;  // the security's type string from the quote core
    // Index of the formula named "VOL" in the formula list, or nothing.
    std::optional<int> volFormula;
};

class FxtModel {
public:
    // Pane numbers.
    enum Pane { kTop = 0, kMid = 1, kBot = 2, kF3 = 3, kF4 = 4, kF5 = 5, kPaneCount = 6 };

    FxtModel();
    FxtModel(const FxtModel&) = delete;
    FxtModel& operator=(const FxtModel&) = delete;

    void setHost(FxtModelHost* host) { host_ = host ? host : &inertHost_; }
    void setRedrawSteps(FxtRedrawSteps* steps) { steps_ = steps ? steps : &inertSteps_; }
    // Formula record of a formula index, or nothing when the index has none.
    void setFormulaLookup(std::function<std::optional<FxtFormulaTraits>(int)> lookup) {
        formulaLookup_ = std::move(lookup);
    }
    // The engine the panes are calculated with; it also answers the
    // formula lookup. Null: nothing is calculated.
    void setCalcEngine(FxtCalcEngine* engine);
    FxtCalcEngine* calcEngine() const { return engine_; }
    // The last change the calculation made to a pane's records: `stamp`
    // moves with each change, `previous` is the stamp it followed and
    // `from` the first record it rewrote (the records before it are those
    // of `previous`). Readers that keep what they found in the records
    // look again only from there.
    struct RecordsChange {
        std::uint64_t stamp = 0, previous = 0;
        int from = 0;
    };
    // The last change of `records` when they are a pane's, else null.
    const RecordsChange* recordsChange(const std::vector<zb_Unit>& records) const;
    // The plain values (zb_Unit::GetValues) of a shown pane's lines, kept
    // beside its records line by line (record i of line k at k × size + i)
    // and brought up to date with them after each calculation and range
    // search: painting reads a line's values one after the other instead
    // of through each record's entries.
    struct LineValues {
        const zb_Unit* records = nullptr;
        std::size_t size = 0;
        std::uint64_t stamp = 0;
        int lines = 0;
        std::vector<float> values;
        const float* line(int k) const { return values.data() + static_cast<std::size_t>(k) * size; }
    };
    // The kept values of `records` when they are a pane's, of at least
    // `lines` lines and taken of the records as they are; null otherwise.
    const LineValues* lineValues(const std::vector<zb_Unit>& records, int lines) const;

    // ---- Construction and teardown ----
    // Fills the construction values from the settings and the host's
    // arguments; writes the bar count back when no saved count applies.
    void construct(CustomSetting& custom, const FxtConstruction& args);
    // Takes the settings the intake and ranges read.
    void readSettings(const CustomSetting& custom);
    // The view's sizes and the provisional panes of a view of that size
    // whose panes start `top` points down: the main pane, then volume and
    // bottom (or the bottom pane alone in two-pane mode).
    void layoutPanes(double width, double height, double top);
    // Empties what the model holds; safe to run more than once.
    void PreDealloc();
    // The indicator breed class of a security (the rule both charts share).
    static QString GetZBSys_BreedType(const QString& gglb, int setcode) {
        return charts::GetZBSys_BreedType(gglb, setcode);
    }
    // The adjustment label's text: the text of fqFlag.
    QString fqText() const;

    // ---- Bar intake ----
    // A whole series: the first after a reset (m_ReadNum 0) replaces the
    // window, an empty one too; a refresh merges into the held bars by
    // their stamps, keeping the user's window and crosshair. While the
    // user drags or zooms (m_btouching) the answer waits for
    // gestureEnded. Bars with a price that is no number are dropped.
    void showAnalyse(const std::vector<Analyse_Unit>& bars, const EKivSinHqInfo& quote);
    // The gesture is over: an answer that waited for it is taken now.
    void gestureEnded();
    bool answerPending() const { return pending_.has_value(); }
    void updateKLine2(const std::vector<Analyse_Unit>& bars, int index);
    // The latest bar with exactly this date and time, or -1.
    int getTodayCursor(int date, int time) const;
    // The overlay bar of a date, found near the hint; null when none.
    const Analyse_Unit* GetZsUnit(int date, int hint) const;
    bool IsRightLay() const;
    // Folds a live quote (its day totals in trading units) into the last
    // bar of that date, or starts the bar its minute opens (minute periods:
    // 5 to 60 minutes, 1 minute and n minutes); week and month bars grow by
    // the change since the last quote. Always true.
    bool refreshAnalyse(const EKivSinHqInfo& q, int date, int hour, int minute);

    // Overlay bars: a whole overlay series or a live overlay bar, and a
    // page of older overlay bars.
    void showAnalyse_LayZs(const std::vector<Analyse_Unit>& bars, const EKivSinHqInfo* quote);
    void updateKLine2_LayZs(const std::vector<Analyse_Unit>& bars, int index);
    // The overlay identity may be used without a fresh quote.
    bool IsRightLay2() const;

    // ---- Indicator calculation ----
    void calZB2() { calZBFromTcalc(); }
    // Forgets every pane's outputs: the next calculation runs them all again
    // (after a formula's parameters changed).
    void forgetOutputs();
    // Calculates every shown pane that the cache keys do not spare and
    // recomputes the ranges: 1 when bars were held, else 0.
    int calZBFromTcalc();
    static bool IsBuySellType(int kind) { return kind >= 12 && kind <= 19; }
    bool IsHszs() const;
    static bool IsVolInStock(const QString& gglb);
    // Puts the formula of that name into a pane, falling back to the
    // pane's default name.
    void SetInitZb(const QString& name, int pane);
    // The construction's default formulas of the security's breed class,
    // from the indicator catalogue (null: the built-in names).
    void applyDefaultIndicators(const ZbxxInfo* zbxx);
    // Appends the user's own periods of a "GETZDZQDATA" answer to the
    // more-periods menu.
    void addCustomPeriods(const std::optional<QVariantMap>& answer);

    // ---- Horizontal scale ----
    void calData();
    void calDataEx();
    void prepareData();

    // ---- Value ranges ----
    struct Window {
        int first = 0;  // s: first bar
        int count = 0;  // w: bar slots
    };
    Window visibleWindow() const;
    // The relative margin K of a range (high, low), chosen by its span.
    static double marginFactor(float high, float low);
    // Widens (high, low) by that margin.
    static void applyMargin(float& high, float& low);
    void calIt();
    void calIt3();
    void CalcMaxMin();
    void CalcMaxMin_unit(int zbIndex, const std::vector<zb_Unit>& zbdata, bool showflag, float* maxvalue,
                         float* minvalue);

    // ---- Conversions ----
    float getYPos(float value, int secNum) const;
    // The part of a lower pane that its bars and lines use: the pane's bottom
    // `m_zbrectHeight` points. A pane laid out taller than that keeps the band
    // above for its caption row.
    FxtRect plotArea(const FxtRect& pane) const;
    float getPriceFromYPos(float y) const;
    float getZBYPos(float value, int secNum) const;
    static double distanceBetweenTwoPoints(double px, double py, double qx, double qy);
    bool isMultipleTouchEnabled() const { return m_bdynaMode; }

    // ---- Button row ----
    // The rectangle of a slot (1-7) of the button row; the zero rectangle
    // for any other slot. slotWidth is the width of the widest adjustment
    // text plus 10, digitHeight the height of a line of digits.
    FxtRect GetRectFromPos(int slot, double slotWidth, double digitHeight) const;

    // ---- Redraw ----
    void display();

    // ---- State ----
    // Bars and window.
    std::vector<Analyse_Unit> m_AnalyseData;
    std::vector<Analyse_Unit> m_AnalyseData_LayZs;
    std::optional<EKivSinHqInfo> currInfo;
    int m_ReadNum = 0;
    int m_PerReadNum = 150;
    int m_LeftNum = 0;
    int m_DrawNum = 80;
    int drawIndex = 0;
    int cursor = 0;
    std::vector<int> drawNumArray;
    int m_nLeftPos = 0;  // 32-bit: a 16-bit position wraps past 32,767 bars
    std::int16_t m_nZoomfreshConunt = 0;
    bool m_bzoomflag = false;
    // The count of bars the user last chose (zoom, saved setting): a new
    // series shows it again when it has the bars; 0 none yet.
    int m_nchosendrawnum = 0;
    // The last series arrived without bars: the chart says so.
    bool m_bnobars = false;
    bool dataFlag = false;
    bool isZoom = false;

    // Period, adjustment, security.
    int periodIndex = 4;
    int m_nmulnum = 10;
    int fqFlag = 0;
    int m_nlastperiodindex = -1;
    int m_nlastfqindex = -1;
    int m_nlastmulnum = -1;
    QString m_zscode;
    QString m_zsname;
    int m_nzssetcode = 0;
    float oriAmount = 0;
    float oriVol = 0;

    // Construction values.
    QStringList fqArray;
    QString m_strzq;
    QString m_zqdm;
    QString m_gglb;
    QString m_strbreedlb;
    int m_nsetcode = 0;
    // Bar units in one trading unit of the security (FxtVolume.h): what
    // the bars' volumes are divided by to read hands.
    float m_fvolunit = 1;
    int m_nftnum = 0;
    int m_nlastftnum = 0;
    int m_nftmaxindex = 0;
    float m_ratezoom = 0.06f;
    float perSecHeight = 0;
    float viewHeight = 0;
    float titleHeight = 13;
    float dateHeight = 12;
    // The date strip's height as the chart was made: a layout without
    // caption rows sets dateHeight to 0, one with them takes this again.
    float madeDateHeight = 12;
    bool m_bqqbdflag = false;
    QStringList m_fzarr, m_fzhtmlarr, m_fzvaluearr;

    // Bar slots.
    float dPer = 0;
    float m_dWidth = 0;
    float m_dDistance = 0;
    float m_rawdper = 0;
    float m_fklineoffset = 0;

    // The quote the formula engine's data requests are answered from: the
    // last intake's quote without the overlay identity.
    std::optional<EKivSinHqInfo> calcQuote;
    QStringList tradingTimes;

    // Cache keys of the last calculation; -1 forces the next one.
    int m_nlastfqflag = -1, m_nlastperiod = -1, m_nlastdatanum = -1;
    float m_nlastvol = 0;
    int m_nlasttopindex = -1, m_nlastmidindex = -1, m_nlastbotindex = -1;
    int m_nlastf3index = -1, m_nlastf4index = -1, m_nlastf5index = -1;
    int m_nlastzbtopcount = 0, m_nlastzbmidcount = 0, m_nlastzbbotcount = 0;
    int m_nlastzbf3count = 0, m_nlastzbf4count = 0, m_nlastzbf5count = 0;
    bool m_bpaningflag = false;
    bool m_bftmaxflag = false;

    // Panes: outputs, formula indexes, shown flags.
    std::vector<zb_Unit> m_ZbDataTop, m_ZbDataMid, m_ZbData, m_ZbDataf3, m_ZbDataf4, m_ZbDataf5;
    int m_ntopzbindex = -1, m_nmidzbindex = -1, m_nbotzbindex = -1;
    int m_nf3zbindex = -1, m_nf4zbindex = -1, m_nf5zbindex = -1;
    int m_nvolzbindex = -1;
    int zbIndex = 1;
    bool m_bshowtopzbflag = true, m_bshowmidzbflag = true, m_bshowbotzbflag = true;
    bool m_bshowf3zbflag = true, m_bshowf4zbflag = true, m_bshowf5zbflag = true;

    // Ranges and scales.
    float m_MaxPrice = 0, m_MinPrice = 0, m_MaxVol = 0;
    int m_MaxIndex = 0, m_MinIndex = 0;
    float m_MaxPrice_LayZs = 0, m_MinPrice_LayZs = 0;
    float m_MaxZb = 0, m_MinZb = 0, m_MaxZb_top = 0, m_MinZb_top = 0, m_MaxZb_mid = 0, m_MinZb_mid = 0;
    float m_MaxZb_f3 = 0, m_MinZb_f3 = 0, m_MaxZb_f4 = 0, m_MinZb_f4 = 0, m_MaxZb_f5 = 0, m_MinZb_f5 = 0;
    float m_PricePerUnit = 0;
    float m_PricePerUnitZB = 0;
    float m_fPerUnitHeight = 0;

    // Geometry.
    FxtRect kLineRect, volRect, zbRect, zbf3Rect, zbf4Rect, zbf5Rect;
    float viewWidth = 0;
    float drawWidth = 0;
    float m_nrightblank = 60;
    float m_nleftblank = 3;
    // The width the widest value text needs (at least 60), and the column
    // right of the panes that the vertical and landscape compact layouts
    // keep for their value labels (0 where the labels stand elsewhere).
    float m_faxiswidth = 60;
    float m_faxiscolumn = 0;
    float m_zbrectHeight = 72;

    // Modes.
    bool m_btwomode = false;
    bool m_bkivvertmode = false;
    bool m_bdynaMode = false;
    bool m_bzsmode = true;
    bool m_bheriflag = false;
    bool m_bjyanalyseflag = false;
    bool m_bcustomdragmsg = false;
    bool m_binitmsg = false;
    bool m_btouching = false;
    bool m_blayflaggn = true;
    // The line-drawn security's panes have taken their indicators (once a
    // security).
    bool m_blastdotflag = false;
    // The chip panel is closed; a running chip calculation stops at its
    // next check.
    std::atomic<bool> m_bhideflag = true;
    int m_bfirstshowflag = 0;
    std::int64_t m_nlastreftime = 0;

    FxtSettings settings;
    FxtDataLock dataCondition;
    // The chip distribution's copies of the bars and its per-bar chips.
    FxtChipData chip;

private:
    struct PendingSeries {
        std::vector<Analyse_Unit> bars;
        EKivSinHqInfo quote;
        // What the chart showed when it arrived; a change drops it.
        int period, fqFlag, mulnum, readNum;
        QString code;
    };
    // The bars whose prices are all numbers; the first answer with others
    // is logged once.
    std::vector<Analyse_Unit> saneBars(const std::vector<Analyse_Unit>& bars);
    struct PaneRef {
        int* index;
        int* lastIndex;
        int* lastCount;
        std::vector<zb_Unit>* data;
        bool* shown;
        float* maxv;
        float* minv;
    };
    std::array<PaneRef, kPaneCount> panes();
    void requestMoreHistory(std::size_t arrived);
    // A line-drawn security has no volume: its volume panes show MACD (and
    // KDJ below it in the three-pane form), once.
    void dotLineIndicators();
    void scanAxisWidth(const std::vector<Analyse_Unit>& bars);
    void applyScaleFactors();
    // Bar pitch, candle width and gap from the slot count and the pane width.
    void computePitch(bool keepWide);
    void mainRange(bool withStops);
    void mergeMinuteBar(const EKivSinHqInfo& q, int date, int hour, int minute);
    void mergeDayBar(const EKivSinHqInfo& q, int date);
    void mergeWeekMonthBar(const EKivSinHqInfo& q, int date);

    std::optional<PendingSeries> pending_;
    bool m_bbadbarslogged = false;
    FxtModelHost inertHost_;
    FxtRedrawSteps inertSteps_;
    FxtModelHost* host_ = &inertHost_;
    FxtRedrawSteps* steps_ = &inertSteps_;
    FxtCalcEngine* engine_ = nullptr;
    // Each pane's last outputs, beside its records.
    std::array<FxtHeldOutputs, kPaneCount> heldOutputs_;
    std::array<RecordsChange, kPaneCount> recordsChanges_{};
    std::uint64_t recordsStamp_ = 0;
    void recordsChanged(int pane, int from);
    std::array<LineValues, kPaneCount> lineValues_;
    // Takes the values of `lines` lines again of the records the
    // calculation rewrote since they were last taken (of all of them when
    // the records or the line count differ).
    void keepLineValues(int pane, const std::vector<zb_Unit>& records, int lines);
    // keepLineValues of every shown pane with a formula.
    void keepShownLineValues();
    // The pane whose records these are, or -1.
    int paneOf(const std::vector<zb_Unit>& records) const;
    // The extremes of each record of a pane's window and what they were
    // taken of: a range search takes again only those of the records a
    // calculation rewrote since.
    struct WindowExtremes {
        const zb_Unit* records = nullptr;
        std::size_t size = 0;
        std::uint64_t stamp = 0;
        int first = 0, end = 0, lines = 0;
        std::vector<float> highs, lows;
        std::vector<float> spareHighs, spareLows;  // the next window's, memory kept
    };
    std::array<WindowExtremes, kPaneCount> windowExtremes_;
    // The highest and lowest value of `lines` lines over records [first,
    // end) (the marker where none has one).
    void recordsRange(const std::vector<zb_Unit>& records, int first, int end, int lines, float& hi, float& lo);
    // The bars of the last calculation as the engine takes them, kept so
    // that a pass reuses their memory.
    std::vector<CallerBar> calcBars_;
    std::function<std::optional<FxtFormulaTraits>(int)> formulaLookup_;
};

// The plain values (zb_Unit::GetValues) of `lines` lines of records [from,
// to): record i's value of line k at out[k × stride + i - from]. A
// record's lines lie apart from it and from each other: its list of lines
// is asked for a few records ahead, the lines themselves once that list
// has had time to arrive, so the loads of several records are under way
// at once.
void readLineValues(const std::vector<zb_Unit>& records, std::size_t from, std::size_t to, int lines, float* out,
                    std::size_t stride);

}  // namespace kiv::charts
