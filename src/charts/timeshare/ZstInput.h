// ZstInput: what the time-share chart does with the user's input and its
// host's commands, without a window. Presses, moves, drags and releases
// arrive as plain points with their click count; the crosshair follows
// the minute under the pointer, a pane is maximised or restored, a pane's
// indicator is cycled or chosen, a history swipe asks for another day.
// Beside the mouse it takes the period bar, the side controls (auction
// label, side-panel arrow, K-line arrows, level-2 label, after-hours
// button), the trading-state message, the screen reset, a change of
// security and a fresh quote record. The widget translates its events and
// carries out what ZstInputHost asks of the screen; ZstDelegate is the
// chart's owner, KivVCProtocol its page.
//
// Time: the K-line arrows' one-shot timers are kiv::platform timers, so a
// test installs a ManualClock and steps them.
//
// Thread-safety: main thread.
#pragma once

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include "charts/common/ChartGeometry.h"
#include "charts/common/ChartInputShared.h"
#include "charts/common/FxtZoomArrow.h"
#include "charts/timeshare/ZstDelegate.h"
#include "charts/timeshare/ZstLayout.h"
#include "charts/timeshare/ZstModel.h"
#include "ui/platform/Timer.h"

class CustomSetting;
class KivVCProtocol;
class ZbxxInfo;

namespace kiv::charts {

// The crosshair as the chart sets it (the crosshair view draws it): x from
// the first minute's slot, y in the view, the price and time shown, and
// the two layout flags it reads. typeFlag is the view's own.
struct ZstCrossFields {
    bool showFlag = false;
    float xPos = 0;
    float yPos = 0;
    float m_fyprice = 0;
    QString m_strtime;
    bool m_bduorzst = false;
    bool m_blayandjhjjflag = false;
    float perRowHeight = 0;
    int typeFlag = 1;
};

// What the input asks of the screen. Every request does nothing by default.
class ZstInputHost {
public:
    virtual ~ZstInputHost() = default;
    // Makes the crosshair view when it does not exist yet.
    virtual void GenZstCross() {}
    // The crosshair's fields changed: copy them to the crosshair view and
    // redraw it.
    virtual void refreshShow() {}
    // Pointer moves are tracked over the price pane while the crosshair shows.
    virtual void setTracking(bool) {}
    // The data box at a frame, filled with the detail the layout holds.
    virtual void showDetail(const FxtRect&) {}
    virtual void hideDetail() {}
    // The width the data box takes at a height (a box shorter than its
    // full height lays its rows out more widely).
    virtual float detailWidth(float) { return 80; }
    // The detail of the minute under the crosshair changed.
    virtual void detailChanged() {}
    // The view's superview takes the keyboard.
    virtual void takeFocus() {}
    // The relayout with the current frame (it ends with calIt), the
    // recalculation alone, and the redraw of the chart's picture.
    virtual void OnReSize() {}
    virtual void calIt() {}
    virtual void display() {}
    // The label records changed (texts, frames, alpha, stacking).
    virtual void labelsChanged() {}
    // The side-panel arrow, the after-hours button and the K-line arrows
    // changed; BringKLeftRight raises the view and then its two arrows.
    virtual void arrowChanged() {}
    virtual void afterHoursChanged() {}
    virtual void BringKLeftRight() {}
    // The size of a skin image of the "KivCore" folder.
    virtual QSizeF skinImageSize(const QString&) const { return {}; }
    // The previous close the crosshair's percentages are based on.
    virtual void crossClose(float) {}
};

// The side-panel arrow of the vertical layout (its state is ZstModel's
// m_nlrflag): made on first need, shown or not, clickable or not, its
// image ("zstright" for state 1, "zstleft" otherwise) and frame.
using ZstLrArrow = FxtZoomArrow;

class ZstInput {
public:
    // The crosshair's data box at its full height.
    static constexpr float kDetailWidth = 80;
    static constexpr float kDetailHeight = 280;
    // The K-line arrows' timers: the left arrow's is longer.
    static constexpr int kLeftArrowMs = 500;
    static constexpr int kRightArrowMs = 21;

    ZstInput(ZstModel& model, ZstLayout& layout, CustomSetting& custom);
    ZstInput(const ZstInput&) = delete;
    ZstInput& operator=(const ZstInput&) = delete;

    void setHost(ZstInputHost* host) { host_ = host ? host : &inertHost_; }
    void setDelegate(ZstDelegate* delegate) { m_delegate = delegate; }
    ZstDelegate* delegate() const { return m_delegate; }
    void setPage(KivVCProtocol* page) { vcdelegate = page; }
    void setFsViewDelegate(KivZstFsViewDelegate* d) { m_zstfsviewDelegate = d; }
    void setFeedBackDelegate(ZstFeedBackDdeDelegate* d) { m_zstfdDdeDelegate = d; }
    // The indicator catalogue the pane defaults and the common list live in;
    // null: none.
    void setCatalogue(ZbxxInfo* zbxx) { zbxx_ = zbxx; }
    // The quote core's class string of (market, code) (GetBreedTypeStr2);
    // without it a security keeps the class it has.
    void setBreedClassSource(std::function<QString(int, const QString&)> gglb) { breedClass_ = std::move(gglb); }
    // Recomputes the width of one minute's slot from the redraw's geometry
    // (after every relayout and recalculation).
    void updateColumnWidth() { model_.m_pos = columnWidth(); }

    // ---- Pointer and crosshair ----
    void mouseDown(FxtPoint p, int clickCount);
    void mouseDragged(FxtPoint p);
    void mouseMoved(FxtPoint p);
    void mouseUp(FxtPoint p, int clickCount);
    void handleLongPressGestures(FxtPoint p);
    int GetCursorFromXPos(float x) const;
    QString GetMinuteFromXpos(float x) const;
    float GetYPriceFromXPos(float x, float yOffset) const;
    void showCrossInfo(float x);
    // The keyboard's chart keys: Left and Right step the crosshair one
    // minute (the first press shows it on the newest minute), Escape hides
    // it. False for any other key (the day has no zoom) and for Escape
    // without a crosshair.
    bool keyDown(ChartKey key);
    void CloseZstCrosss();
    void ClearCross();
    void dismissDetailComponent();
    static bool IsPtInRect(FxtPoint p, const FxtRect& r);
    static bool IsPtInRect2(FxtPoint p, const FxtRect& r, float span);
    // The width of one minute's slot, as the price line draws it.
    float columnWidth() const;

    // ---- Modes and commands ----
    void OnClick(int kind, int segment);
    void OnExitFullScreen();
    void OnLayClick();
    void OnLayNameClick();
    void SetMineflag(bool on);
    void setM_bmainzstflag(bool on) { m_bmainzstflag = on; }

    // ---- Indicator choice and pane titles ----
    void SetInitZb(const QString& name, int pane) { model_.SetInitZb(name, pane); }
    void setDefZb();
    void OnSwitchNextCyzb(int pane);
    void OnSelMidZb();
    void OnSelTopZb();
    void OnSelZb();
    void OnSelZbf3() { openLowerChooser(3); }
    void OnSelZbf4() { openLowerChooser(4); }
    void OnSelZbf5() { openLowerChooser(5); }
    void GenZbName();
    void DoAfterChangeZbParam();
    void OnChangeZb(int formula);
    void UpdateHqInfo(const EKivSinHqInfo& record);
    // The title of a pane's formula (GenZbName's text for the lower panes).
    QString paneTitle(int formula, bool withParams, bool maTrim) const;

    // ---- Auction zone and side controls ----
    bool GetJhjj_GnFlag() const;
    bool IsNeedQueryJhjj(int market);
    void OnclickJhjj();
    void ShowLeftRightIcon(int state);
    void UpdateLrFrame();
    void PushLrMsg();
    void OnLeftRightZst();
    void OnKLeft();
    void OnKRight();
    void OnclickHp();
    void OnGgHqTitle(const QVariantMap& info);
    void OnKcbPhView();
    void CleanScreen();
    void ReInitInfo(const QString& code, const QString& name, int setcode);
    void HideFtFlag(int flag);
    void OnClickAlpha();
    void OnClickAlpha2();
    void OnZqClick();
    void OnPreClick();
    void OnNextClick();
    void CloseCross();
    static float Get5Rate(float x) { return charts::Get5Rate(x); }
    bool kLeftRightPending() const { return arrowTimer_.isActive(); }

    // Calls of the view's interface that do nothing here: the auction
    // icon is never built, the period drop-down never opens, no pane is
    // enlarged in the crosshair's sense and no view image is cached.
    void layoutButton() { ShowHideJhjjIcon(); }
    void ShowHideJhjjIcon() {}
    void OnClickFz() {}
    void CacheViewImg() {}
    bool IsFtMaxFlag() const { return false; }
    bool IsNoDpydAxis() const { return false; }

    // ---- State ----
    ZstCrossFields cross;
    // The data box's contents for the minute under the crosshair.
    ZstCursorDetail detail;
    bool detailShowFlag = false;
    bool tracking = false;
    float m_nStartPosX = -1;
    bool moveFlag = false;
    bool isOpened = false;
    bool m_bnoclickflag = false;
    bool m_bclickmsgflag = false;
    bool m_bshowzoomflag = false;
    bool m_bhavetickflag = false;
    bool haveMineFlag = false;
    bool m_bmainzstflag = false;
    ZstLrArrow m_plrview;
    // The after-hours button's alpha (0 hidden, 1 shown) and whether it was
    // last brought to the front (else sent to the back).
    float kcbphAlpha = 0;
    bool kcbphFront = false;
    QString hpLabelText;

private:
    bool pointerModes() const;
    // The auction offset a in sections (0 without the zone).
    float auctionSections();
    float firstSlotX();
    // The minute under x before it is kept inside the series.
    int unclampedIndex(float x) const;
    void crossUpdate(FxtPoint p, bool click, bool moveBox);
    void crossFlags();
    void feedBack();
    // Hides the crosshair unless the pointer moved since the press (or in
    // any case).
    void hideCross(bool evenWhenMoved);
    FxtRect detailFrame(float x) const;
    void pushMessage(const char* type);
    bool answers(ZstOptional what) const { return m_delegate && m_delegate->answers(what); }
    void openLowerChooser(int pane);
    bool chooserBlocked() const;
    int paneFormula(int pane) const;
    void setPaneFormula(int pane, int formula);
    void setLastIndex(int pane, int value);
    QString storedDefault(int pane) const;
    void storeDefault(int pane, const QString& name);
    int lookUp(const QString& name, const QString& fallback) const;
    void period(int k);
    void toMode(bool fiveDay, bool hideFirst);

    ZstModel& model_;
    ZstLayout& layout_;
    CustomSetting& custom_;
    ZbxxInfo* zbxx_ = nullptr;
    ZstInputHost inertHost_;
    ZstInputHost* host_ = &inertHost_;
    ZstDelegate* m_delegate = nullptr;
    KivVCProtocol* vcdelegate = nullptr;
    KivZstFsViewDelegate* m_zstfsviewDelegate = nullptr;
    ZstFeedBackDdeDelegate* m_zstfdDdeDelegate = nullptr;
    std::function<QString(int, const QString&)> breedClass_;
    kiv::platform::Timer arrowTimer_;
};

}  // namespace kiv::charts
