// ZstModel: the window-free state of the time-share chart view. It holds the
// minute, auction, signal and overlay series of one security, takes them in
// by page mode, works out the price, volume and indicator ranges with their
// axis texts, the pane rectangles and the value-to-pixel mappings, and runs
// the indicator panes through the formula engine. The widget (EKivZstView)
// forwards its operations here and supplies what needs a screen through
// ZstModelHost; every hook has an inert default, so a model without a host
// is complete and testable on its own.
//
// The model is spread over several files by concern: construction and
// section widths (ZstModel.cpp), intake (ZstIntake.cpp), ranges and axis
// texts (ZstRanges.cpp), geometry and mappings (ZstGeometry.cpp), the
// indicator calculation (ZstCalc.cpp) and its output records
// (ZstOutputs.cpp).
//
// Thread-safety: main thread. dataCondition is held only while a series is
// emptied and refilled, and by the drawing while it walks the series.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "charts/common/ChartGeometry.h"
#include "charts/common/FxtDataLock.h"
#include "charts/timeshare/ZstFormulaEngine.h"
#include "charts/timeshare/ZstRecords.h"
#include "formula/records/analyse_unit.h"
#include "formula/records/jhjj_unit.h"
#include "formula/records/minute_unit.h"
#include "formula/records/signal_unit.h"
#include "formula/records/zb_unit.h"
#include "quote/core/records/EKivSinHqInfo.h"
#include "ui/common/KivRgba.h"
#include "ui/config/EKivColorCfg.h"

class CustomSetting;

namespace kiv::charts {

// The latest quote handed to any time-share view, shared by all of them;
// the quote core owns it. Views only write it and clear it: each view's
// calculation reads its own copy.
struct ZstSharedQuote {
    std::optional<EKivSinHqInfo> quote;
};

// What the model asks of its widget and host. The defaults answer as an
// absent object does: nothing happens.
class ZstModelHost {
public:
    virtual ~ZstModelHost() = default;
    // Today's date, yyyymmdd, from the local clock.
    virtual int todayDate() const;
    // Width in points of a text in the 12-point system font.
    virtual double textWidth(const QString& text) const { return 7.0 * text.size(); }
    // Layout requests.
    virtual void OnReSize() {}
    virtual void setTimeAxiesLabel() {}
    // Period bar and its neighbours.
    virtual void selectPeriod(int /*segment*/) {}
    virtual void bringPeriodBarToFront() {}
    virtual bool periodDropDownOpen() const { return false; }
    // Labels the intake writes.
    virtual void setHisDate(const QString&) {}
    virtual void setVolumeCaption(const QString&) {}
    virtual void hideAuctionLabel() {}
    virtual void setIndustryLabels(bool /*shown*/, const QString& /*text*/) {}
    virtual double overlayLabelAlpha() const { return 1; }
    virtual void showFullViewIcon() {}
    virtual void ShowLeftRightIcon(int) {}
    // Crosshair state that follows the quote and the section widths.
    virtual void crossDecimals(int) {}
    virtual void crossClose(float) {}
    virtual void crossGeometry(float /*perRowHeight*/, float /*auctionOffset*/) {}
    // The stages of calIt that place labels (overlay label, axis label
    // frames, header line).
    virtual void placeOverlayLabel() {}
    virtual void layoutAxisLabels() {}
    virtual void layoutHeader() {}
};

// The host's construction arguments and what the quote core knows of the
// security.
struct ZstConstruction {
    double width = 0;
    double height = 0;
    float titleHeight = 15;
    float titleFont = 12;
    float btnFont = 12;
    QString zqdm;
    int setcode = 0;
    bool heriflag = false;
    bool qqbdflag = false;
    QString gglb;  // the quote core's breed string of (market, code)
    // The indicator catalogue's default names for the breed class, by pane
    // (0 price, 1 volume, 2 bottom, 3-5), and its common indicator list.
    std::array<std::optional<QString>, 6> defaults;
    QString commonIndicators;
};

// Sizes of the anomaly-signal layout (PositionInfo).
struct ZstSignalSizes {
    float span1 = 0;
    float span2 = 0;
    float chartHeight = 0;
    float indexHeight = 0;
};

// The axis value texts calIt writes.
struct ZstAxisTexts {
    QString aMaxP, aHMidP, aBaseP, aLMidP, aMinP;
    QString aMaxZf, aHMidZf, aLMidZf, aMinZf;
    QString aMaxV, aMidV;
};

class ZstModel;

// The value-to-y mapping of an indicator pane in one mode: r is the height
// above the pane's bottom, y the view coordinate (held inside the pane).
struct ZstZbMapping {
    const ZstModel* model = nullptr;
    int pane = 2;
    int secNum = 2;
    float h = 0, bottom = 0, xz = 0, yz = 0, d = 0;
    bool noOutside = false;  // a price-pane value outside gives the no-value marker

    float r(float value) const;
    float y(float value) const;
    // y of each of n values, into out.
    void y(const float* values, float* out, std::size_t n) const;
};

class ZstModel {
public:
    enum Pane { kTop = 0, kMid = 1, kBot = 2, kF3 = 3, kF4 = 4, kF5 = 5, kPaneCount = 6 };

    ZstModel();
    ZstModel(const ZstModel&) = delete;
    ZstModel& operator=(const ZstModel&) = delete;

    void setHost(ZstModelHost* host) { host_ = host ? host : &inertHost_; }
    void setEngine(ZstFormulaEngine* engine) { engine_ = engine; }
    const ZstFormulaEngine* engine() const { return engine_; }
    void setSharedQuote(ZstSharedQuote* shared) { shared_ = shared; }

    // ---- Construction and teardown ----
    void construct(CustomSetting& custom, const ZstConstruction& args);
    // Auction sections: m_ftotalnum and m_fbaserate from the rate r; a rate
    // of 1 or less reads as 4.
    void setAuctionRate(int rate);
    // The period bar's titles and the drop-down's further periods.
    void buildPeriodTitles(bool minuteFen);
    // Looks the name up in the formula store and makes it the pane's
    // formula: the price pane takes only a price-chart formula (draw mode
    // 1 or 512) and the other panes only another kind. An empty, unknown or
    // unfit name takes the pane's fixed default; when that is missing too
    // the pane keeps its formula.
    void SetInitZb(const QString& name, int pane);
    // Writes the latest quote into the slot shared by every time-share
    // chart.
    void shareQuote(const EKivSinHqInfo& quote);
    // Empties the series and the shared quote.
    void predealloc();

    // ---- Section widths ----
    // perSecWidth and mySecWidth for the current mode and margins; the one
    // routine the relayout, calIt and the time axis share.
    void UpdateSectionWidths();
    float auctionWidth() const;

    // ---- Intake ----
    void showMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote) {
        showMinute2(minutes, quote);
    }
    void showMinute2(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote);
    void showHisMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote, int date) {
        showHisMinute2(minutes, quote, date);
    }
    void showHisMinute2(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote, int date);
    void show5Minute(const std::vector<Minute_Unit>& minutes, const mp_5zst_ans& head, const EKivSinHqInfo* quote);
    void showJhjj(const std::vector<Jhjj_Unit>& steps);
    void showPzxh(const std::vector<Signal_Unit>& list);
    void showMinute_LayZs(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote);
    // Five-day overlay series are not shown.
    void show5Minute_LayZs(const std::vector<Minute_Unit>&, const mp_5zst_ans&, const EKivSinHqInfo*) {}
    std::int16_t getMarketTypeFromSetCode(std::int16_t setcode) const;
    bool isggl2flag() const;
    bool IsJhjjFlag() const;
    bool IsJhjjFlag2() const;
    bool IsRightLay() const;
    bool IsRightLay2() const;
    bool IsNoJhjjAndLayflag() const;
    // A fund-like or bond-like security.
    bool IsJjzqflag() const;

    // ---- Ranges and axis texts ----
    void calIt();
    void calZB2();
    void CalcMaxMin();
    void CalcMaxMin_unit(int zbIndex, const std::vector<zb_Unit>& zbdata, bool showflag, float* maxvalue,
                         float* minvalue) const;
    // The price format: "%.<dataPreMac>f", "%.0f" for an index of 1000 or
    // more.
    QString priceFormat() const;
    const ZstAxisTexts& axisTexts() const { return axis_; }

    // ---- Geometry and mappings ----
    float GetNoffset1() const;
    float GetNoffset2() const;
    FxtRect GetZbRect(int pane) const;
    float GetZtZbTop() const { return static_cast<float>(GetZbRect(kTop).y); }
    float GetZtZbHeight() const { return static_cast<float>(GetZbRect(kTop).height); }
    float GetZtZbBottom() const { return GetZtZbTop() + GetZtZbHeight(); }
    float GetZbTop() const { return static_cast<float>(GetZbRect(kMid).y); }
    float GetZbBottom() const { return static_cast<float>(GetZbRect(kMid).bottom()); }
    float GetZbHeight() const;
    float getYFromValue(float value, int pOrv) const;
    float getYFromValue1(float value, int pOrv, int day) const;
    float getYFromValue11(float value, float pOrv) const;
    float getYFromValue9(float value, int pOrv) const;
    float getCCLYFromValue(float value) const;
    float getYPriceFromValue(float t) const;
    float getYPriceFromValue1(float t, int day) const;
    float getZBYPos2(float value, int secNum, int index) const;
    float getZBYPos(float value, int secNum, int index) const;
    // The two above for one pane and mode, worked out once for a run of
    // values.
    ZstZbMapping zbMapping(int secNum, int index) const;
    static bool IsRectCross(const FxtRect& a, const FxtRect& b);

    // ---- Indicator calculation ----
    bool calZBFromTcalc();
    static bool IsVolInStock(const QString& gglb);
    // Turns a formula's output buffers into one record per minute.
    void ProcessCalc(const tag_INDEXINFO& formula, float* const* outputs, int n, std::vector<zb_Unit>& records) const;
    // Colour of a formula's output line: its own colour, or the next entry
    // of the six-colour palette (the seventh line and later start the
    // palette again); the clear colour without a record, none past the
    // lines.
    std::optional<KivRgba> GetLineColor(const tag_INDEXINFO* formula, int index) const;
    static bool IsNoLineType(int kind, const QString& name);
    int GetFirstLineIndex(const tag_INDEXINFO* formula, int from, const zb_Unit* unit) const;
    QString formatVol(float volume) const;
    // The largest / smallest value of lines 1 to n of a record.
    static float GetMaxValue(const zb_Unit& unit, int linenum) { return unit.GetMaxValue(linenum); }
    static float GetMinValue(const zb_Unit& unit, int linenum) { return unit.GetMinValue(linenum); }
    // Engine runs since construction (the benchmark and tests read it).
    int calcRuns() const { return calcRuns_; }

    // ---- State ----
    CustomSetting* m_custom = nullptr;
    // The chart colour store's colours (the line palette); may be null.
    const tagEKIVCLRCFG* colorcfg = nullptr;

    // Security.
    QString m_zqdm;
    int m_nsetcode = 0;
    QString m_gglb;
    bool m_bkcbflag = false;
    QString m_strbreedlb;
    std::optional<EKivSinHqInfo> currInfo;
    std::optional<EKivSinHqInfo> rawcurrInfo;
    // This view's copy of the quote for its own calculations.
    std::optional<EKivSinHqInfo> calcInfo;
    QString m_zscode, m_zsname;
    // Industry names by industry number - 1 (the labels fill it).
    QStringList hyTitleArray;
    int m_nzssetcode = 0;
    int m_nksszt = 0;
    int ndate = 0;

    // Modes.
    bool m_bdynaMode = true;
    bool m_bheriflag = false;
    bool m_bkivvertmode = false;
    bool m_bkivvertmode_hisflag = false;
    bool m_btirbmode = true;
    bool m_bhisflag = false;
    bool m_bduorzst = false;
    int m_bqqbdflag = 0;
    bool m_babjhjjzst = false;
    bool m_bshowabjhjj = false;
    bool m_bnojhjjflag = false;
    int m_bjhjjoverflag = 0;
    bool m_bnoaxisflag = false;
    bool m_blayflag = true;
    bool m_bhavemmpflag = false;
    bool m_bhasfxtbut = false;
    bool m_bnozqseg = false;
    bool m_btwocolcaption = false;
    bool m_btitleflag = true;
    int m_bhideftflag = 0;
    int m_bftmaxflag = 0;
    int m_nftmaxindex = 1;
    int m_nlrflag = 1;
    bool m_bhave5zstflag = true;
    bool m_bwpflag = false;
    bool m_bggl2flag = false;
    bool m_bdpydflag = false;
    bool m_bsmallxcmode = false;
    bool m_bsmallkivvertflag = false;
    bool m_babl2flag = false;
    bool m_bexpandflag = false;
    bool dataFlag = false;
    int slideFlag = 0;

    // Geometry.
    int viewWidth = 0;
    int viewHeight = 0;
    float titleHeight = 15;
    float titleFont = 12;
    float btnFont = 12;
    float dateHeight = 17;
    int m_nleftblank = 3;
    float m_nrightblank = 35;
    float m_fbotblank = 13;
    float perSecHeight = 0;
    float perSecWidth = 0;
    float mySecWidth = 0;
    float m_ftotalnum = 7.5f;
    float m_fbaserate = 1.5f;
    float m_mmpwidth = 164.5f;
    float m_nzqheight = 0;
    int nlastsecwidth = -1;
    float m_pos = 1;
    int m_nlastrightblank = 0;
    int m_nlastleftblank = 0;
    FxtRect m_rect;
    ZstSignalSizes signalSizes;

    // Period bar.
    QStringList m_zqtitles;
    QStringList m_fzarr, m_fzhtmlarr, m_fzvaluearr;

    // Series.
    std::vector<Minute_Unit> m_MinuteData;
    std::vector<Minute_Unit> m_MinuteData_LayZs;
    std::vector<Jhjj_Unit> m_JhjjData;
    std::vector<Jhjj_Unit> m_SpjjData;
    std::vector<Signal_Unit> m_PzxhData;
    QStringList m_pzxhdict;  // the signal times, as "%i" texts
    std::vector<Analyse_Unit> m_AnalyseData;
    mp_5zst_ans m_5zstans{};
    int m_LeftNum = 0;
    int m_DrawNum = 0;
    FxtDataLock dataCondition;

    // Ranges.
    float m_dMaxPrice = 0, m_dMinPrice = 0, m_dPriceStep = 0, m_dMaxVol = 0, m_dmaxJhjjVol = 0;
    float m_dMaxCCL = 0, m_dMinCCL = 0;
    float m_MaxPrice = 0, m_MinPrice = 0;
    float m_fbaseprice = 0;
    float m_maxprice_layzs = 0, m_minprice_layzs = 0, m_fbaseprice_layzs = 0, m_fopenprice_layzs = 0;
    float m_fvolrate = -1, m_fvolrate1 = -1;
    float m_MaxZb, m_MinZb, m_MaxZb_Top, m_MinZb_Top, m_MaxZb_Mid, m_MinZb_Mid;
    float m_MaxZb_f3, m_MinZb_f3, m_MaxZb_f4, m_MinZb_f4, m_MaxZb_f5, m_MinZb_f5;

    // Indicator panes.
    std::vector<zb_Unit> m_ZbDataTop, m_ZbDataMid, m_ZbData, m_ZbDataf3, m_ZbDataf4, m_ZbDataf5;
    int m_ntopzbindex = 0, m_nmidzbindex = 0, m_nbotzbindex = 0, m_nf3zbindex = 0, m_nf4zbindex = 0, m_nf5zbindex = 0;
    bool m_bshowtopzbflag = true, m_bshowmidzbflag = true, m_bshowbotzbflag = true, m_bshowf3zbflag = true,
         m_bshowf4zbflag = true, m_bshowf5zbflag = true;
    int m_nvolzbindex = 0;
    QStringList m_zstzbarr;
    int m_nvertzbselindex = 0;
    int m_nlastdatanum = 0;
    int m_nlasttopindex = 0, m_nlastmidindex = 0, m_nlastbotindex = 0, m_nlastf3index = 0, m_nlastf4index = 0,
        m_nlastf5index = 0;
    float m_nlastvol = 0;
    int m_nlastzbtopcount = 0, m_nlastzbmidcount = 0, m_nlastzbbotcount = 0, m_nlastzbf3count = 0, m_nlastzbf4count = 0,
        m_nlastzbf5count = 0;
    bool m_blastdrflag = false;

private:
    friend struct ZstZbMapping;
    struct PaneRef {
        int* index;
        bool* shown;
        std::vector<zb_Unit>* data;
        int* lastIndex;
        int* lastCount;
        float* maxv;
        float* minv;
        int maxNumber;  // its number as the maximised pane; -1 for the price pane
    };
    PaneRef pane(int p);
    const PaneRef pane(int p) const { return const_cast<ZstModel*>(this)->pane(p); }

    void adoptQuote(const EKivSinHqInfo& quote, bool* firstQuote);
    void outerMarketRule();
    void toBars(int date);
    void industryLabels(bool needTirb);
    void zeroLastVolumeOfClass103();
    void joinFiveDays(const std::vector<Minute_Unit>& minutes);
    void mergeTopPane();
    void priceAxisTexts(bool noPrice);
    void volumeAxisTexts();
    float priceSplitDistance(float v, float h) const;
    // The gap the one-day price scale keeps from a pane h high's top and bottom.
    static float priceInset(float h);
    bool noAxis(bool noPrice) const;

    ZstModelHost inertHost_;
    ZstModelHost* host_ = &inertHost_;
    ZstFormulaEngine* engine_ = nullptr;
    ZstSharedQuote* shared_ = nullptr;
    ZstAxisTexts axis_;
    int calcRuns_ = 0;
};

}  // namespace kiv::charts
