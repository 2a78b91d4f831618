// FxtInput: what the K-line chart does with the user's input, without a
// window. Presses, moves, drags, releases and wheel notches arrive as plain
// points and deltas; the crosshair follows the bars, the bar window zooms,
// pans and coasts after a fling, the period and price adjustment change and
// refetch, a pane's indicator is chosen or cycled, the chart moves to
// another security, centres on a date and opens the history time-share of
// a bar. The widget translates its events into these operations and carries
// out what FxtInputHost asks of the screen.
//
// Time: the refresh gate reads wall-clock seconds and the drag its elapsed
// milliseconds from kiv::platform::Clock; fling steps run on its one-shot
// timers, so a test installs a ManualClock and steps them.
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "charts/common/ChartGeometry.h"
#include "charts/common/ChartInputShared.h"
#include "charts/common/FxtZoomArrow.h"
#include "charts/kline/FxtLayout.h"
#include "charts/kline/FxtModel.h"
#include "ui/platform/Timer.h"

class CustomSetting;
class ZbxxInfo;

namespace kiv::charts {

// The crosshair as the chart sets it: shown, the bar's centre line from the
// left edge of the bar area, the height from the top of the main pane, the
// price at the horizontal line and the date of the bar.
struct FxtCrossState {
    bool showFlag = false;
    float xPos = 0;
    float yPos = 0;
    float m_fyprice = 0;
    int nhisdate = -1;
};

// One entry of a breed period bar or its more-periods menu.
struct FxtBreedItem {
    QString name;  // title
    QString html;  // label tag
    bool operator==(const FxtBreedItem&) const = default;
};

struct FxtBreedBar {
    std::vector<FxtBreedItem> bar;
    std::vector<FxtBreedItem> menu;
    int midCount = -1;  // the count of the bar definition's RunParam, -1 none
};

// Reads a breed bar file (parsed again only when it changed); a missing or
// unreadable file gives two empty lists.
FxtBreedBar readBreedBar(const QString& path);
// The file of a market class under the home folder ("AGG" and "BGG" share
// the file of "ABGG").
QString breedBarPath(const QString& homePath, const QString& gglb);

// Period index and multiplier of a label tag; nothing for a tag that names
// no period. Custom tags take `customValue`.
struct FxtPeriod {
    int periodIndex = 4;
    int mulnum = 0;
};
std::optional<FxtPeriod> periodOfTag(const QString& tag, int customValue);

// What the input asks of the screen and the chart's owner. Every request
// does nothing by default.
class FxtInputHost {
public:
    virtual ~FxtInputHost() = default;
    // The crosshair's state changed: lay it out and redraw it.
    virtual void refreshShow() {}
    virtual void raiseCross() {}
    // Pointer moves are tracked over the main pane while the crosshair shows.
    virtual void setTracking(bool) {}
    // The captions follow the cursor.
    virtual void captionChanged() {}
    // The crosshair followed the pointer: the captions and the detail box
    // follow it (captions drawn for this bar and column already may stay).
    virtual void cursorFollowed() { captionChanged(); }
    virtual void ShowChipInfo(int) {}
    virtual void showFxtDetail() {}
    virtual void hideFxtDetail() {}
    // The label board changed (texts, alpha, stacking).
    virtual void labelsChanged() {}
    // Lays the view out again with its current frame.
    virtual void relayout() {}
    // The redraw pipeline; `dragging` while the window is dragged, zoomed or
    // re-centred.
    virtual void display(bool /*dragging*/) {}
    virtual void displayLater() {}
    virtual void drawTheView() {}
    // The view's and its superview's alpha are not 0.
    virtual bool visible() const { return true; }
    // The y of the view's frame in its superview.
    virtual double frameY() const { return 0; }
    // Owner.
    virtual void changeFXTPara() {}
    virtual void getMoreFXTData() {}
    virtual void OnPushVC(const QVariantMap&) {}
    virtual void OnFxtSingleClick() {}
    virtual void OnFxtDoubleClick() {}
    // The level-2 panel beside the chart expands or collapses.
    virtual void OnFxtL2Expand(bool) {}
    virtual void switchToZst() {}
    virtual void switchToZst2() {}
    virtual void switchToHisZst(int) {}
    virtual void switchToHisZst2(int, float) {}
    virtual void switchToHisZst3(int) {}
    virtual void HideHisZst() {}
    virtual void ShowFxtHisView(bool) {}
    virtual void OnSelZbFromFxt(int) {}
    virtual void OnSelZbFromFxt2(int) {}
    virtual void SwitchPreFxt() {}
    virtual void SwitchNextFxt() {}
    virtual void switchToFxt2(int) {}
    virtual void switchToFxt3(int, int) {}
    virtual void switchToBdFxt() {}
    // The crosshair's history toggle closes.
    virtual void CloseHisZst() {}
    // The owner's answer to a request such as {"MSGTYPE": "GETZDZQDATA"}.
    virtual std::optional<QVariantMap> GetParms(const QVariantMap&) { return std::nullopt; }
    // The period bar.
    virtual void segmentTitles(const QStringList&, int) {}
    virtual void segmentSelect(int) {}
    virtual void segmentMark(int) {}
    virtual void segmentCheckMode(int) {}
    // The indicator bar exists (it is shown instead of the period bar).
    virtual bool hasIndicatorBar() const { return false; }
    virtual void showIndicatorBar() {}
    // The zoom arrow: the size of a skin image of the chart ("KivCore"
    // group), the arrow's state changed, and the full recalculation and
    // redraw that follows its placement.
    virtual QSizeF skinImageSize(const QString&) const { return {}; }
    virtual void zoomArrowChanged() {}
    virtual void display2() {}
};

class FxtInput {
public:
    // Directions of one drag step.
    enum Direction { kNone = 0, kUp = 1, kDown = 2, kRight = 3, kLeft = 4 };
    static constexpr int kInertiaMs = 42;

    FxtInput(FxtModel& model, FxtLayout& layout, CustomSetting& custom);
    FxtInput(const FxtInput&) = delete;
    FxtInput& operator=(const FxtInput&) = delete;

    void setHost(FxtInputHost* host) { host_ = host ? host : &inertHost_; }
    // The indicator catalogue the pane defaults live in; null: none.
    void setCatalogue(ZbxxInfo* zbxx) { zbxx_ = zbxx; }

    // ---- Mouse, keys and cursor ----
    void mouseDown(FxtPoint p, int clickCount);
    void mouseMoved(FxtPoint p) { pointerMoved(p, false); }
    void mouseDragged(FxtPoint p) { pointerMoved(p, true); }
    void mouseUp(FxtPoint p, int clickCount);
    // The mouse grab was lost: the press ends without a click.
    void mouseGrabLost();
    // Wheel notches: negative zooms in (fewer bars), positive out.
    void scrollWheel(double delta);
    bool MoveCursor(bool left);
    void OnKLeft();
    void OnKRight();
    // The keyboard's chart keys: Left and Right step the crosshair one bar
    // (the first press shows it on the newest bar shown; past the window's
    // edge the window follows), Up shows fewer bars, Down more, Escape
    // hides the crosshair. False for any other key, and for a key that
    // has nothing to do (Escape without a crosshair).
    bool keyDown(ChartKey key);
    void GetMidCursor();
    int GetMidCursor2(float x) const;
    void OnMoveCursor();
    static float Get5Rate(float v) { return charts::Get5Rate(v); }
    int GetCursor() const;
    void handleLongPressGestures(FxtPoint p);
    void CloseCross() { CloseFxtCrosss(); }
    // Bar slot under x; -1 when no bar is hit.
    int slotAt(float x) const;

    // ---- Zoom, drag and inertia ----
    void OnSubView();
    void OnAddView();
    void OnSubView2();
    void OnAddView2();
    void OnSubView3(float rate, int endflag);
    void OnAddView3(float rate, int endflag);
    void OnSubView4(float rate, int endflag, int span);
    void OnAddView4(float rate, int endflag, int span);
    void OnSubView5(float rate, int endflag);
    void OnAddView5(float rate, int endflag);
    void ResetDrawNum();
    void SetDragKLine(int flag) { m_bdragklineflag = flag != 0; }
    void OnDragKLine(FxtPoint p, int state);
    int determineCameraDirectionIfNeeded(FxtPoint now, FxtPoint last) const;
    void OnInertia_Down();
    void OnInertia_Up();
    void OnInertia_Right();
    void OnInertia_Left();
    float GetPointPer() const { return (model_.drawWidth - 4) / 15; }
    // A pinch changes nothing; a vertical swipe counts as the user's input
    // for the refresh gate.
    void OnPinchKLine() {}
    void OnSwipKLine_Up() { swiped(); }
    void OnSwipKLine_Down() { swiped(); }
    bool inertiaPending() const { return inertiaTimer_.isActive(); }

    // ---- Periods and price adjustment ----
    FxtBreedBar GetBreedsArr(const QString& gglb);
    void ResetZqTitle(int fiveDayFlag);
    void ResetZqSegment();
    void ResetPeriod(const QString& tag, int index);
    void ResetPeriod2(const QString& tag, int index);
    bool IsRightPeriod(const QString& tag) const;
    int GetZqIndex(const QString& tag) const;
    void OnSelFz(int index);
    void OnFqClick();
    void OnZqClick();
    bool IsMinutePeriod() const;
    bool IsMidZqflag() const;
    int GetPeriod() const;

    // ---- Function clicks ----
    void OnClick(int bar, int reqid);
    void CloseFxtCrosss();
    void OnClickAlpha();
    void OnClickAlpha2();
    // The level-2 label: a click expands or collapses the panel and tells
    // the owner; the owner's own switch only sets the label.
    void OnHpClick();
    void OnL2Expand(bool expanded);

    // ---- Indicator choice ----
    void OnChangeZb(int index);
    void OnSwitchNextCyzb(int pane, int current);
    void OnSelMainZb();
    void OnSelVolZb();
    void OnSelZb();
    void OnSelZbf3() { selectPane(3); }
    void OnSelZbf4() { selectPane(4); }
    void OnSelZbf5() { selectPane(5); }
    void SyncCyzb();
    QString GetNextCyzb(const QString& name, int pane) const;
    void SetInitZb2(int index, int pane);
    void DoAfterChangeZbParam();
    void OnZbClick();
    // The pane's formula index; -1 outside 0-5.
    int paneIndex(int pane) const;

    // ---- Security switch ----
    // The host hands over a new security: the view resets and the bars of
    // the new security are asked for once.
    void InitWithGGInfos(const QString& code, const QString& name, int setcode, const QString& gglb);
    void ReInitInfo(const QString& code, const QString& name, int setcode, const QString& gglb);
    void ResetFlags();
    void HideFtFlag(int flag);
    void OnPreClick();
    void OnNextClick();
    // The zoom arrow: 0 hides it, 1 and 2 are its two states.
    void ShowLeftRightIcon(int state);
    void OnLeftRightFxt();
    void PushLrMsg();
    void UpdateLrFrame2();
    void UpdateLrFrame();
    void OnSelfRefresh();
    static constexpr int kSelfRefreshMs = 21;
    bool selfRefreshPending() const { return selfRefreshTimer_.isActive(); }

    // ---- Date centring, match zone, full screen, history ----
    void CenterDate(int date);
    void ShowHideZb(int pane, bool shown);
    // Marks a zone of bars by x positions or window indices (`set` stores
    // the ends, else the stored ends stay) and reports its bars; an empty
    // report when the zone is off or holds no bar.
    QVariantMap SetMatchZone(bool set, float sx, float ex);
    QVariantMap SetMatchZone2(bool set, int si, int ei);
    void OnHisZst();
    // The history time-share of the cursor bar, whatever the mode.
    void hisClickAction();
    void OnKHis();
    void OnHideHisZst();
    void OnFullScreen();
    void OnExitFullScreen();
    void SetVertFullMode(int flag);

    // ---- State ----
    FxtCrossState cross;
    int m_bdragedflag = 0;
    bool moveFlag = false;
    bool changeZb = false;
    int m_nmidcursor = -1;
    FxtPoint m_moveStart_pt, m_firsttrans, m_lasttrans;
    int direction = kNone;
    int lastdirection = kNone;
    int m_bdirectionupdown = -1;
    std::int64_t m_nstartdragms = 0;
    int m_nstartdrawnum = 0;
    int m_ndragcount = 0;
    bool m_bheriflag2 = false;
    bool m_bdragklineflag = true;
    bool m_binertia_heri = false;
    bool m_binertia_vert = false;
    float m_nstartrate = 0;
    int m_bhave5zstflag = 1;
    bool m_bqqbdviewflag = false;
    bool m_bjzflag = false;
    FxtBreedBar m_vertbreedsarr;
    int m_nzqzbindex = 0;
    QString m_curcyzbstr;
    // The indicator bar's formula codes and their display names.
    QStringList m_zbywArray, m_zbnameArray;
    int ncurbsdate = -1;         // the selected signal's date; -1 none
    bool m_bfullbutton = false;  // the full-screen button exists
    // The bars held when older ones were last asked for: one request a page.
    int m_nmoreasked = -1;
    int m_nlrflag = 1;
    FxtZoomArrow m_plrview;

private:
    int count() const { return static_cast<int>(model_.m_AnalyseData.size()); }
    bool vertical() const { return model_.m_bkivvertmode; }
    void touchTime();
    void swiped();
    std::int64_t elapsedMs() const;
    void pushMessage(const char* type);
    void report();
    void stopInertia();
    // Crosshair placement.
    void placeX(int bar);
    void placeY(float y);
    void placeAtClose(int bar);
    void clampY();
    void hideCrossSteps();
    void closeCrossOnClick();
    void openCross(FxtPoint p);
    void followPointer(FxtPoint p);
    void pointerMoved(FxtPoint p, bool dragged);
    void keyStepDone();
    void cursorToWindowEnd();
    // Window changes.
    void redrawStep();
    void needMore();
    void needMoreDrag();
    void clampLeft();
    // The new count n of a zoom step applied against zoomN0_.
    void zoomStep(bool sub, int n, bool clearOffset, bool storeDefault);
    bool subAllowed() const;
    // Guard of a zoom-in step; notes N and trims it to the bars held.
    bool addAllowed();
    void panFlingStep(bool right);
    void scheduleInertia(void (FxtInput::*step)());
    void endPanFling();
    // Periods.
    void refetch(int period);
    void toTimeShare(bool fiveDay);
    void periodLabel(const QString& text, bool selected);
    bool breedMode() const;
    int menuIndexForPeriod() const;
    QVariantMap zoneReport(int first, int last) const;
    // Indicators.
    void setPaneIndex(int pane, int index);
    void setLastIndex(int pane, int value);
    QString storedDefault(int pane) const;
    void storeDefault(int pane, const QString& name);
    QString formulaName(int index) const;
    void selectPane(int pane);
    void requestPicker(int pane, bool toMain);
    bool expandable() const;
    void setExpanded(bool expanded);

    FxtModel& model_;
    FxtLayout& layout_;
    CustomSetting& custom_;
    ZbxxInfo* zbxx_ = nullptr;
    FxtInputHost inertHost_;
    FxtInputHost* host_ = &inertHost_;
    kiv::platform::Timer inertiaTimer_;
    kiv::platform::Timer selfRefreshTimer_;
    int zoomN0_ = 0;
};

}  // namespace kiv::charts
