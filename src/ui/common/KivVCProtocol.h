// The small interfaces through which screens of the screen tree talk to
// each other without knowing each other's classes:
//
// - KivVCProtocol: takes screen messages (dictionaries with "MSGTYPE",
//   "PARAM0".."PARAM2" and the routing mark "KEY_MSG_DIRECTION"). Every
//   item view controller is one; so is anything a screen reports to.
// - KivGGInfosReceiver: takes the security to show, as an array of
//   security dictionaries ("ZQCODE", "ZQSETCODE", ...) of which the first
//   counts. A screen "answers InitWithGGInfos" when it implements this.
// - KivMacGGViewMarker: marks the single-security screens (charts, order
//   book, tick list, web page, tab container, ...). The routing hands a
//   new security to these directly instead of delivering the message.
// - KivQueryViewSource: the trading query screens give their grid view.
// - KivQueryTabSet: a tab set of trading screens gives the grid view of
//   its first tab, so that an order form beside it can pair with that grid.
// - KivWebPageScreen: the web page screen, told when its container laid it
//   out again (its page may change its height).
// - KivTabContainerScreen: the tab container as composite screens drive it.
// - KivSwitchGgReceiver: the single-stock composite screen, which takes
//   the security the main window opens.
//
// Implementers of KivVCProtocol are QObjects, so that references to them
// can be guarded (a destroyed screen is never called).
//
// Thread-safety: main thread.
#pragma once

#include <QVariantList>
#include <QVariantMap>

class QWidget;

namespace kivmsg {
// Message keys and routing marks.
inline constexpr char MSGTYPE[] = "MSGTYPE";
inline constexpr char PARAM0[] = "PARAM0";
inline constexpr char PARAM1[] = "PARAM1";
inline constexpr char PARAM2[] = "PARAM2";
inline constexpr char KEY_MSG_DIRECTION[] = "KEY_MSG_DIRECTION";
inline constexpr char MSG_DIRECTION_CONVERGE[] = "MSG_DIRECTION_CONVERGE";
inline constexpr char MSG_DIRECTION_DELIVER[] = "MSG_DIRECTION_DELIVER";
// Security dictionary keys.
inline constexpr char ZQCODE[] = "ZQCODE";
inline constexpr char ZQSETCODE[] = "ZQSETCODE";
inline constexpr char TARGET[] = "TARGET";
// Message types the containers act on.
inline constexpr char GGVIEW[] = "GGVIEW";
inline constexpr char ResizeWeb[] = "ResizeWeb";
inline constexpr char ZSFXT_ZOOM[] = "ZSFXT_ZOOM";
}  // namespace kivmsg

class KivVCProtocol {
public:
    virtual ~KivVCProtocol() = default;
    virtual void OnPushVC(const QVariantMap& msg) = 0;
};

class KivGGInfosReceiver {
public:
    virtual ~KivGGInfosReceiver() = default;
    virtual void InitWithGGInfos(const QVariantList& ggInfos) = 0;
};

class KivMacGGViewMarker {
public:
    virtual ~KivMacGGViewMarker() = default;
};

class KivWebPageScreen {
public:
    virtual ~KivWebPageScreen() = default;
    virtual void ResetViewSize() = 0;
};

class KivTabContainerScreen {
public:
    virtual ~KivTabContainerScreen() = default;
    // Selects a tab from code; out of range is ignored.
    virtual void SelectIndex(int index) = 0;
    // Lays the web page children out again and tells them so.
    virtual void ResetViewSize() = 0;
};

class KivSwitchGgReceiver {
public:
    virtual ~KivSwitchGgReceiver() = default;
    // {ZQCODE, ZQSETCODE, TARGET}: the security to open.
    virtual void OnSwitchGg(const QVariantMap& security) = 0;
};

class KivQueryViewSource {
public:
    virtual ~KivQueryViewSource() = default;
    virtual QWidget* GetQueryView() = 0;
};

class KivQueryTabSet {
public:
    virtual ~KivQueryTabSet() = default;
    // The first tab's query grid view; null when it has none.
    virtual QWidget* GetFirstTabView() = 0;
};
