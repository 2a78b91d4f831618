// ZstLayout: the time-share chart's full relayout without a window. From
// the model's size, modes and settings it settles the blanks, the caption
// height and the vertical unit, places the child views, and then, in this
// order, places the auction and overlay labels, lays out the time axis,
// the caption rows of the panes and the remaining labels. It also holds
// the header line of calIt, the recolouring on a scheme change and the
// labels themselves (ZstLabels). The view applies what this computes.
//
// The auction test may find the auction switches changed and run one
// nested relayout; a re-entry guard allows exactly that one.
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "charts/timeshare/ZstLabels.h"
#include "charts/timeshare/ZstModel.h"
#include "ui/config/EKivColorCfg.h"

class ColourInfo;
struct tag_INDEXINFO;

namespace kiv::charts {

// The host's trading-session answers for the security on show.
class ZstSessionSource {
public:
    virtual ~ZstSessionSource() = default;
    // Fills the session boundaries (minute texts) and answers the number of
    // sessions.
    virtual int getValidTimeWithMarketID(std::uint8_t marketId, QStringList& timeArray, const QString& pzdm) {
        static_cast<void>(marketId);
        static_cast<void>(pzdm);
        timeArray.clear();
        return 0;
    }
    // The trading minutes of the day.
    virtual std::int16_t getTimeDistanceWithMarketID(std::uint8_t marketId, const QString& pzdm) {
        static_cast<void>(marketId);
        static_cast<void>(pzdm);
        return 0;
    }
};

// Sizes, images and switches the relayout reads besides the model.
struct ZstLayoutEnv {
    // PositionInfo.
    float GGKTab_Height = 30;
    float GGKPanKou_Edge = 0;
    float GGHQ2_Edge = 2;
    float HP_Width1 = 0.3f;
    // The colour store's scheme (0 white) and measuring version.
    int m_nstyle = 0;
    // Image sizes: "sclose", the left/right icon, the period marker (3028),
    // the full-view and STAR after-hours buttons.
    QSizeF closeImage{16, 16};
    QSizeF leftImage{31, 31};
    QSizeF periodMarker{8, 5};
    QSizeF fullView{25, 25};
    QSizeF kcbph{60, 20};
    // The scheme colours (may be null).
    const ColourInfo* colours = nullptr;
    // The colour store's provider flag and the quote core's level-2 flag
    // (the provider notice).
    int getDataNggqsflag = 0;
    bool l2Hqflag = false;
};

// The child views the relayout places.
struct ZstChildren {
    ZstChild zstCross, m_zqsegment, m_zqlabel, m_prelabel, m_nextlabel, closeButton, closeImage, fxtbut;
    ZstChild m_mmpview, m_tickview, m_segview, m_plrview, pkleftview, pkrightview, m_pjhjjview;
    ZstChild pfullview, m_kcbphview, periodMarker;
};

// The crosshair's layout state.
struct ZstCrossState {
    int typeFlag = 1;
    bool heriflag = false;
    float perRowHeight = 0;
    float titleHeight = 0;
    float fjhjjOffset = 0;
    bool showFlag = false;
};

// One caption line being filled: the pane's formula and minute, the right
// limit, whether lines show their names, and the values' decimals.
struct ZstCaptionLine {
    const tag_INDEXINFO* rec = nullptr;
    const zb_Unit* entry = nullptr;
    float limit = 0;
    bool names = true;
    bool threeDecimals = false;
};

// A market badge beside the header's name: its tag, its skin image and
// that image's size, and where the header put it.
struct ZstBadge {
    int tag = 0;
    const char* image = "";
    QSizeF size{16, 12};
    FxtRect frame;
    float alpha = 0;

    static ZstBadge of(int tag, const char* image) {
        ZstBadge b;
        b.tag = tag;
        b.image = image;
        return b;
    }
};

// The header table's texts: a price in 0 to 3 decimals (any other count
// gives 3), the amount in 万 or 亿, the volume plain, in 万 from 100,000 or
// in 亿.
QString zstTablePrice(float v, int decimals);
QString zstAmountText(float amount);
QString zstVolumeText(float volume);

// The texts of the header line; the labels of the time row and the volume
// row other than CCLLabel are not made, so these stay off screen.
struct ZstHeaderTexts {
    QString lTime, lNow, lZaf, lAve, volCaption, lVol, cclValue;
    ZstColour lNowColour, lZafColour, lAveColour;
    float cclValueAlpha = 0;
};

// What the cursor detail shows of the minute under the crosshair: the
// minute as shown (a minute without a price takes the reference price as
// its average), its reference price, the texts a full-screen view takes,
// and the crosshair's volume text (none: the crosshair keeps its own).
struct ZstCursorDetail {
    bool shown = false;
    Minute_Unit minute{};
    float reference = 0;
    QString time, price, percent, average;
    std::optional<QString> crossVolume;
};

// The crosshair's volume text of a minute by market class (100 to 105)
// and whether the security is an index; none for other classes.
std::optional<QString> zstCursorVolume(std::uint32_t volume, int marketClass, bool index);

class ZstLayout {
public:
    ZstLayout(ZstModel& model, const ZstTextMeasurer& measurer);

    void setEnv(const ZstLayoutEnv& env) { env_ = env; }
    ZstLayoutEnv& env() { return env_; }
    void setSessions(ZstSessionSource* sessions) { sessions_ = sessions ? sessions : &noSessions_; }
    // The quote core's auction switch; unset reads the model's stored one.
    void setAuctionSwitch(std::function<bool()> source) { auctionSwitch_ = std::move(source); }
    // Run after every relayout completes its steps (nested ones too); the
    // view hands calIt and the redraw here.
    void setAfterRelayout(std::function<void()> after) { afterRelayout_ = std::move(after); }

    // Makes every label once.
    void makeLabels(const QSizeF& markerImage);

    // The full relayout.
    void OnReSize();
    // Refreshes the auction switches; when they changed, stores them and
    // runs one nested relayout.
    bool IsJhjjFlag();
    bool IsJhjjFlag2();
    // Takes the auction switches as they are now as seen, so that the next
    // test finds no change (a toggle that relays out itself).
    void noteAuctionSwitches();
    void setTimeAxiesLabel();
    void OnResizeZb();
    void ZeroZbLabel(int pane);
    // Re-applies the current scheme's colours.
    void RelayoutLabel();

    // calIt's stages: the overlay label, the axis label frames, the header
    // line and the header layout.
    void placeOverlayLabel();
    void layoutAxisLabels();
    void layoutHeader();
    void AutoProcessTitle();
    void ClearFullTip();

    static QString getTimeFromMinute(int minutes);

    // The caption lines of the panes for a minute (negative or past the
    // last: the last minute): price pane, volume pane, bottom pane and
    // the panes f3 to f5.
    void ShowTopZbInfo(int index);
    void ShowMidZbInfo(int index);
    void ShowZbInfo(int index);
    void Showf3ZbInfo(int index);
    void Showf4ZbInfo(int index);
    void Showf5ZbInfo(int index);
    // All six for the last minute.
    void showLastCaptions();
    // The quote header: name, code, badges, last price, change and the
    // table; a past day's header in history mode.
    void drawZsCaption();
    // Puts the price, change and arrow back on the last minute once the
    // crosshair has closed, and the price, volume and bottom captions.
    void drawZsCaption1();
    std::array<ZstBadge, 6>& badges() { return badges_; }
    // The values of minute index under the crosshair; realcursor is the
    // cursor's minute, which may lie past the last one.
    ZstCursorDetail showzstDetail(int index, int realcursor);
    // The header of a past day: its date title, or in the vertical history
    // layout the short date and the day's latest-price line.
    void drawHisCaption();
    // The width of a label's text in its font.
    float measureWidth(const ZstLabel* label) const;
    // 9 the day's volume, 16 the average price, any other type empty.
    QString GetJsHq(int type) const;

    ZstLabels& labels() { return labels_; }
    const ZstLabels& labels() const { return labels_; }
    ZstChildren& children() { return children_; }
    const ZstChildren& children() const { return children_; }
    ZstCrossState& cross() { return cross_; }
    const ZstHeaderTexts& header() const { return header_; }
    float auctionOffset() const { return auctionOffset_; }

    // The period button's font size.
    static constexpr float kPeriodButtonFont = 14;

    // What the relayout leaves for the period bar: the segment width and
    // the selected segment.
    int segWidth = 0;
    int segSelected = 0;
    // The auction view's alpha.
    float m_fjhjjviewalpha = 1;

    // State the relayout reads that other parts of the view set.
    bool m_bhavefullflag = false;
    int m_npkindex = 0;
    bool m_bnofulltipflag = false;
    bool m_bysflag = false;
    float alphaViewAlpha = 0;

private:
    void settleBase();
    void paneVisibility();
    void modeStep();
    void horizontalPanel(float W, float H, float Z);
    void verticalPanel(float W, float H, float Z);
    void periodBar(float W, float H, float Z);
    void closeButton(float W, float th);
    void sidePanel(float W, float H, float th, float Z);
    void leftRightIcon(float W);
    void crossAndAuction();

    void placeFirstRun();
    void placeSecondRun();
    void classicValues();
    void panelValues();
    // The panel layout's axis values stand inside the panes, over the price
    // area and the bars: each gets a plate of the chart's background as wide
    // as its text, so neither shows through it.
    void plateAxisValues();
    void placeHintRow();
    void fullViewButton();
    void starButton();
    void fitIndexName();

    void fiveDayAxis(float y);
    void marketType100(float y);
    void marketType101(float y);
    void marketType103(float y, bool type105);
    void marketType104(float y);
    void multiSession(float y);
    void clearTimeTexts();

    const std::vector<zb_Unit>& paneData(int pane) const;
    int paneFormula(int pane) const;
    const tag_INDEXINFO* paneRecord(int pane) const;
    ZstCaptionLine captionLine(int pane, const zb_Unit* entry, float limit) const;
    void indicatorCaptions(int pane, int index);
    // Fills captions fromLabel to 16 with the lines from cursor on.
    void captionLines(int pane, int fromLabel, int cursor, const ZstCaptionLine& line);
    void blankCaptions(int pane, int from);
    // Places a caption at x; past the limit its text is emptied.
    static void setCaption(ZstLabel* label, const QString& text, float x, float width, float limit);
    ZstColour volumeColour() const;
    ZstColour recordColour(_EKIVCOLORREF tagEKIVCLRCFG::*field) const;
    ZstColour directionColour(float v, float close) const;
    float headerPrice() const;
    // The previous close of a five-day minute's day.
    float fiveDayClose(int index) const;
    // The change, percentage and (with arrow) direction arrow texts.
    void headerChange(bool arrow);
    void placeBadges(bool shownBeside);

    bool overlayTest();
    float overlayButtonWidth() const;
    float shrinkToFit(const QString& text, float width, float from) const;

    // The sizes shrinkToFit found, by text, width and starting size: the
    // cursor detail asks for them at every move of the crosshair.
    struct FitKey {
        QString text;
        float width, from;
        bool operator==(const FitKey&) const = default;
        friend std::size_t qHash(const FitKey& k, std::size_t seed) {
            return qHashMulti(seed, k.text, k.width, k.from);
        }
    };
    mutable QHash<FitKey, float> fitted_;

    ZstModel& m_;
    const ZstTextMeasurer& measurer_;
    ZstLayoutEnv env_;
    ZstSessionSource noSessions_;
    ZstSessionSource* sessions_ = &noSessions_;
    std::function<bool()> auctionSwitch_;
    std::function<void()> afterRelayout_;
    ZstLabels labels_;
    ZstChildren children_;
    ZstCrossState cross_;
    ZstHeaderTexts header_;
    std::array<ZstBadge, 6> badges_{ZstBadge::of(743, "zxg_flag_us"),  ZstBadge::of(742, "zxg_flag_hk"),
                                    ZstBadge::of(741, "zxg_flag_q"),   ZstBadge::of(745, "zxg_flag_newest"),
                                    ZstBadge::of(744, "zxg_flag_new"), ZstBadge::of(740, "zxg_flag_r")};
    float auctionOffset_ = 0;
    int depth_ = 0;
    bool nestedRan_ = false;
    bool lastAuction_ = false;
    bool lastShown_ = false;
    bool haveLast_ = false;
};

}  // namespace kiv::charts
