// FxtLayout: the layout and labels of the K-line chart, without a window.
// On every frame change it computes the pane rectangles of the show style
// or the compact layout, the frames of the axis labels, the caption rows,
// the function and side labels and the chart buttons; it creates the
// chart's labels once, recolours them with the scheme, writes the axis
// texts and the highest and lowest price marks, and keeps the stacking
// order of the chart's child views. Everything lands in the model's
// geometry fields and in the label board as plain values; the widget
// applies them. Text is measured through an injectable measurer and skin
// images are sized through an injectable lookup.
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>
#include <QStringList>

#include "charts/kline/FxtLabelBoard.h"
#include "charts/kline/FxtModel.h"

namespace kiv::charts {

// Below this a length counts as none.
inline constexpr double kTiny = 0.0001;
// A length taken in single precision, as the layout stores it.
inline float single(double v) { return static_cast<float>(v); }

struct FxtSize {
    double width = 0;
    double height = 0;
};

// Size of a text in the system font of a pixel size; zero for an empty text.
using FxtMeasure = std::function<FxtSize(const QString& text, double fontSize)>;
// A measurer of `perChar` points a character and a fixed line height.
FxtMeasure fixedWidthMeasure(double perChar, double lineHeight);
// Size of a skin image (group, name); zero when there is none.
using FxtImageSize = std::function<FxtSize(const QString& group, const QString& name)>;

// The switches of the user and position settings the layout reads.
struct FxtLayoutSettings {
    bool btirbflag = false;
    bool m_bxcssxsflag = false;
    bool m_bzblaytx = false;
    bool m_bZstFxtBtn_Frame = false;
    bool bmobilechip_gnflag = false;
    bool m_bfxt_bottime = false;
    bool m_bhideZSTExpandButton = false;
    bool blayzs_gnflag = false;
    bool m_bgggzlayflag = false;
    bool m_bqjtj_gnflag = false;
    int nftnum_fxt = 2;
    // Position settings.
    float HP_Width2 = 0.33f;
    float SP_Width2 = 0.33f;
    float GGUnitFXT_IconX = 0;
    float GGUnitFXT_IconY = 0;
    float GGHQ2_Edge = 0;
    // The colour scheme's style: 0 white, 1 black, 2 red.
    int m_nstyle = 0;
};

// The named colours the labels and the frame drawing use; an absent entry
// is the colour store's missing colour.
struct FxtLabelColours {
    std::optional<QColor> HQ_GRAPHCOLOR, HQ_TIMECOLOR, HQ_TIMECOLOR2, HQ_LEVELCOLOR, HQ_FXTHERICOLOR,
        FULLFXT_LABELNAMECOLOR, HQ_FXTZQSEG_TXTCOLOR, HQ_FXTZQSEG_BACKCOLOR, HQ_FXTZQSEG_TXTCOLOR2,
        HQ_FXTZQSEG_BACKCOLOR2, HQ_FXTZQSEG_LINECOLOR, HQ_FXTZQSEG_SELTXTCOLOR, HQ_FXTZQSEG_BACKCOLOR_SEL, HQ_BACKCOLOR,
        HQ_BACKCOLOR_FULLFXT, XSKX_K1_AreaColor;
    std::array<std::optional<QColor>, 6> HQ_ZBCOLOR{};
    float HQ_FXTHERIALPHA = 1;
    // Of the colour table.
    std::optional<QColor> GGHQ4_LabTxtColor, GGHQ4_LabBackColor, GGHQ4_BtnFrameColor2, PZDJSZ_FxtDjColor1;
    // A palette entry; entries past the sixth wrap round.
    std::optional<QColor> zb(int entry) const { return HQ_ZBCOLOR[static_cast<std::size_t>(((entry % 6) + 6) % 6)]; }
    bool operator==(const FxtLabelColours&) const = default;
};

// One output line of a formula: its own packed colour and the flag that
// makes that colour count.
struct FxtLineColour {
    bool rgb = false;  // the colour word is an RGB value
    std::uint32_t packed = 0;
    int flag = 0;
};

class FxtLayout {
public:
    explicit FxtLayout(FxtModel& model);

    FxtModel& model() { return m_; }
    const FxtModel& model() const { return m_; }
    FxtLabelBoard& board() { return board_; }
    const FxtLabelBoard& board() const { return board_; }

    void setMeasure(FxtMeasure measure) { measure_ = std::move(measure); }
    void setImageSize(FxtImageSize size) { imageSize_ = std::move(size); }
    // The traditional-character conversion of fixed texts (identity by default).
    void setTextConversion(std::function<QString(const QString&)> F) { F_ = std::move(F); }
    QString F(const char* text) const;
    FxtSize measure(const QString& text, double fontSize) const;
    // Size of a skin image; zero when there is none.
    FxtSize imageSizeOf(const QString& group, const QString& name) const {
        return imageSize_ ? imageSize_(group, name) : FxtSize{};
    }

    // ---- Creation ----
    // A child view the widget makes itself (the drawing surface, the period
    // bar, the crosshair), in its place in the stacking order.
    int addExternal(const QString& name);
    // The function labels of the construction, with their images.
    void createFunctionLabels();
    // The caption, header, axis and pane labels; every pane family exists,
    // the ones the pane count leaves unused stay hidden.
    void layoutLabel();
    // The zoom and indicator-settings buttons; a second call adds only
    // those that were not called for before (the zoom buttons of a period
    // bar that a later security brings).
    void layoutButton();
    // The scheme's colours again, without moving anything.
    void RelayoutLabel();

    // ---- Layout ----
    void setFrame(const FxtRect& rect);
    void setShowStyle(std::int16_t style);
    void hidegnbut();
    float GetCrossHeight() const;
    // The slot rectangle of the function-button row (1-7), zero otherwise.
    FxtRect GetRectFromPos(int slot) const;

    // ---- Side labels and stacking ----
    // Which function buttons and marks show for the period, market and data.
    void ProcessGnBtn();
    void ProcessFqLabel();
    void ProcessFqLabelEx();
    void setfqFlagx(int flag);
    void BringSubViews();
    // Restacks unless an update preview is showing.
    void BringFront();
    // Candles are never drawn in the adjusted landscape form.
    int IsHeriFqflag() const { return 0; }
    // The host clears the full-screen tip at construction; there is none.
    void ClearFullTip() {}

    // ---- Axis texts ----
    void drawAxis();
    void drawMaxMinPrice();
    // The volume text of the value at `fraction` of a pane's top (pane 1-5):
    // the volume formula's range there, else the largest visible bar, in
    // trading units; empty without bars or with the main pane maximised.
    QString GetVolAxis(int pane, double fraction) const;
    QString GetZbAxis(int pane, int position) const;
    int GetFtZbIndex(int pane) const;
    QString GetMainAxis(int decimals, float value) const;
    QString GetAxisPrice(int level) const;
    float GetAxisTop(int level) const;
    float GetKLineHeight() const;
    float GetZbBot() const;
    static bool IsPtInRect(double x, double y, const FxtRect& r);
    bool IsFtMaxFlag2() const { return m_.m_bftmaxflag && m_.m_nftmaxindex == 0; }
    // Colour of an output line: null for a line the walk does not reach,
    // clear without a record.
    std::optional<QColor> GetLineColor(const std::vector<FxtLineColour>* lines, int line, int first) const;

    // ---- Predicates ----
    bool IsFqPeriod() const;
    bool IsLayPeriod() const;
    bool IsFqLb() const;
    // The price decimals of the quote, within 0-6.
    int priceDecimals() const;

    // ---- State ----
    FxtLayoutSettings settings;
    FxtLabelColours colours;

    std::int16_t m_nShowStyle = 0;
    bool m_bnotitleflag = false;
    bool m_blrexpandflag = false;
    bool m_bshowzoomflag = false;
    bool m_bvert_midzq = false;
    // The screen holding the chart shows the period bar itself: the
    // chart's own period bar between its panes stays away.
    bool m_bownerperiodbar = false;
    int m_bhideftflag = 0;
    bool m_bmobilechipflag = false;
    bool m_bdgtlmode = false;
    bool m_bdrawrightflag = true;
    bool m_bmachflag = false;
    float m_fstartx = 0, m_fendx = 0;
    bool m_bbuttonslaid = false;  // the owner has asked for the buttons
    bool m_babl2flag = false;
    bool m_bexpandflag = false;
    bool m_blayflag = false;
    float m_flayleft = 0, m_flaywidth = 0;
    int m_bupdateflag = 0;
    bool isOpened = false;
    bool m_bnolayflag = false;
    int m_nmidzqcount = -1;
    int m_nvertzbselindex = 0;
    QStringList vertBarItems;  // the ids of the period bar's items

    float btnHeight = 30;
    float timeheight = 13;
    float m_nzqheight = 0;
    float m_zbbottomspace = 4.5f;
    float titleHeight_chip = 0;
    float m_chipwidth = 164.5f;
    float perSecWidth = 0;
    float m_jiajianheight = 25;
    FxtRect m_rect, m_fullrect{0, 0, 30, 30};
    FxtRect InfoRect, leftDetailRect, rightDetailRect;

    // The function-button row (buttons flagged on stand at their slots).
    bool m_bhaszstbut = false, m_bhaszbbut = false, m_bhasperiodbut = false, m_bhashisbut = false, m_bhasfqbut = false;
    int m_nzstbutpos = 1, m_nzbbutpos = 2, m_nperiodbutpos = 3, m_nhisbutpos = 4, m_nfqbutpos = 5;

    // What the crosshair was last given.
    struct Cross {
        std::array<FxtRect, 6> rects{};
        bool twomode = false;
        int typeFlag = 2;
        float perRowHeight = 0;
        FxtRect frame;
        bool heriflag = false;
        bool showFlag = false;
        float xPos = 0;
    } cross;
    // The period bar's frame and cell width; the indicator bar's frame.
    FxtRect zqSegmentFrame, zbSegmentFrame;
    int zqSegWidth = 0;
    // The full-view button and the view behind it.
    struct FullView {
        FxtRect button, back;
        float buttonAlpha = 0, backOpacity = 0;
    } fullView;
    // The data-source notice: the colour store's flag and the host's
    // answer whether level-2 quotes are real.
    int m_nggqsflag = 0;
    bool realGgHq = false;
    // A redraw was asked for 21 ms from now.
    bool displayScheduled = false;

    // Index lists into the board.
    std::vector<int> titleArray;
    std::vector<int> axisArray;

private:
    struct CaptionRow;
    FxtLabel* L(const char* name) { return board_.get(QString::fromLatin1(name)); }
    int I(const char* name) const { return board_.find(QString::fromLatin1(name)); }
    FxtLabel* axis(std::size_t i) { return i < axisArray.size() ? board_.get(axisArray[i]) : nullptr; }

    // Layout pieces.
    void styleStart();
    void styleZero();
    void styleOne();
    void compactLayout();
    void compactVertical(double& y0);
    void compactPanel();
    void compactAxisLabels();
    void compactPeriodBar();
    void compactCloseButton();
    void compactPeriodLabels();
    void commonTail();
    void fullViewButton(bool frameStep);
    void twoPaneAxisLabels();
    void captionVisibility(int barCount);
    // Caption rows.
    double captionHeight(const QString& captionName, const char* sample) const;
    double captionTop(const FxtRect& pane, double h) const;
    void chainRow(const QString& prefix, int first, int last, double x, double y, double h);
    void volumeRow();
    void zbRow();
    void verticalPass();
    void landscapePass();
    void standardColours(FxtLabel* l, bool dgtlApplies = false);
    void captionTriangle(int caption, int tag);
    void sideLabelColours(bool expandLabel);
    // Creation helpers.
    int addLabel(const QString& name, const FxtRect& frame, double font, const std::optional<QColor>& colour,
                 int alignment, int parent = -1);
    int addImage(const QString& name, int tag, const QString& group, const QString& image, int parent = -1);
    void paneFamily(const QString& title, const QString& prefix, const FxtRect& r, int tag, bool alphaProperty,
                    const std::optional<QColor>& colour, int alignment, bool buttonFrame, int triangleTag,
                    FxtAction action, double titleWidth, double titleHeight, bool main, bool volume);
    void buttonFrame(int index, int triangleTag);
    // Side labels.
    FxtRect backFrame(const FxtRect& f) const;
    void placeLayTriangle();
    void show(const char* name) { board_.setAlpha(I(name), 1); }
    void hide(const char* name) { board_.setAlpha(I(name), 0); }
    void zero(const char* name) { board_.setFrame(I(name), FxtRect{}); }
    void bring(const char* name) { board_.bring(I(name)); }
    bool alphaIs1(const char* name) const;
    // Axis text helpers.
    void fitFont(FxtLabel* l);
    bool hasBars() const { return !m_.m_AnalyseData.empty(); }
    // The value at a volume pane's top, in trading units.
    float volumeTop(int pane) const;

    FxtModel& m_;
    FxtLabelBoard board_;
    FxtMeasure measure_;
    FxtImageSize imageSize_;
    std::function<QString(const QString&)> F_;
};

}  // namespace kiv::charts
