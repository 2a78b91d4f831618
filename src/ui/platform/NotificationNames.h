// Names of the notifications the program posts through NotificationCenter,
// with their object and user information. Observers and posters use these
// constants, never literal texts.
#pragma once

namespace kiv::notifications {

// Trading accounts: an account logged in or became active (user information
// KHH, Name, ZJZH, HostType, SessionID, QSID, AccontType, BranchID); accounts
// quit (object "退出所有账户" or the label of the one account quit); trading
// locked; the outcomes of the lock screen; all simulated accounts quit.
inline constexpr char MSG_LOGIN_OK[] = "MSG_LOGIN_OK";
inline constexpr char MSG_LOGIN_QUIT[] = "MSG_LOGIN_QUIT";
inline constexpr char MSG_JY_LOCKED[] = "MSG_JY_LOCKED";
inline constexpr char MSG_UNLOCK_OK[] = "MSG_UNLOCK_OK";
inline constexpr char MSG_UNLOCK_CANCEL[] = "MSG_UNLOCK_CANCEL";
inline constexpr char MSG_UNLOCK_QUIT[] = "MSG_UNLOCK_QUIT";
inline constexpr char MSG_MNJY_QUIT_ALL[] = "MSG_MNJY_QUIT_ALL";
// A logged-in account's trading session logged in again after its link
// was lost (user information SessionID): screens ask their lists again, so
// that a request whose answer the lost link took shows what became of it.
inline constexpr char MSG_JY_RELOGIN[] = "MSG_JY_RELOGIN";

// Platform-service sessions logged in; a trading session kicked out.
inline constexpr char MSG_TPSER_LOGIN_OK[] = "MSG_TPSER_LOGIN_OK";
inline constexpr char MSG_TPSER2_LOGIN_OK[] = "MSG_TPSER2_LOGIN_OK";
inline constexpr char MSG_TC_KICKOUT[] = "MSG_TC_KICKOUT";

// Screens: Page Up and Page Down; the main window's title (object the
// screen that posts it, so the window shows the title of the page on
// screen; user information ZQVIEWFLAG, ZQNAME and for securities ZQCODE,
// KCB, RZRQ, FKBCXG); a notice for the message centre (object the text).
inline constexpr char MSG_HQ_PAGEUP[] = "MSG_HQ_PAGEUP";
inline constexpr char MSG_HQ_PAGEDOWN[] = "MSG_HQ_PAGEDOWN";
inline constexpr char MSG_GGHQ_TITLE[] = "MSG_GGHQ_TITLE";
inline constexpr char MSG_POPUP_INFO[] = "MSG_POPUP_INFO";
// The quote session came up or went down (user information "ONLINE" "1" or
// "0", and when down "REASON"; QuoteLinkState.h).
inline constexpr char MSG_HQ_LINK_STATE[] = "MSG_HQ_LINK_STATE";

// Watch-list: cloud synchronisation results and changes made through the
// bridge (user information the request); changes made on screens.
inline constexpr char MSG_ZXG_SYNC_RESULT[] = "MSG_ZXG_SYNC_RESULT";
inline constexpr char MSG_ZXG_ADD[] = "MSG_ZXG_ADD";
inline constexpr char MSG_ZXG_DEL[] = "MSG_ZXG_DEL";
inline constexpr char MSG_ZXG_CHANGE[] = "MSG_ZXG_CHANGE";
inline constexpr char MSG_ZXG_ADD_FULL[] = "MSG_ZXG_ADD_FULL";
inline constexpr char Notification_ZXGChange[] = "Notification_ZXGChange";
inline constexpr char Notification_ZXGEditChange[] = "Notification_ZXGEditChange";

// Trading screens: an order sent; a security picked; a holding picked on a
// query grid; the collateral-transfer direction changed.
inline constexpr char MSG_WT_SEND[] = "MSG_WT_SEND";
inline constexpr char NOTIFY_ZQDM_CHANGE[] = "NOTIFY_ZQDM_CHANGE";
inline constexpr char NOTIFY_ZJGF_ZQDM_CHANGE[] = "NOTIFY_ZJGF_ZQDM_CHANGE";
inline constexpr char NOTIFY_ZJGF_TAB_ZQDM_CHANGE[] = "NOTIFY_ZJGF_TAB_ZQDM_CHANGE";
inline constexpr char NOTIFY_DBP_HZFX_CHANGE[] = "NOTIFY_DBP_HZFX_CHANGE";

// Risk assessment at trading login: start it; the account has none; it
// has expired.
inline constexpr char MSG_FXCP_START[] = "MSG_FXCP_START";
inline constexpr char MSG_FXCP_NOEVALUATE[] = "MSG_FXCP_NOEVALUATE";
inline constexpr char MSG_FXCP_EXPIRED[] = "MSG_FXCP_EXPIRED";

// Behaviour records: a login, an analysed operation.
inline constexpr char MSG_BEHAVIOR_LOGIN[] = "MSG_BEHAVIOR_LOGIN";
inline constexpr char MSG_BEHAVIOR_ANALYSIS[] = "MSG_BEHAVIOR_ANALYSIS";

}  // namespace kiv::notifications
