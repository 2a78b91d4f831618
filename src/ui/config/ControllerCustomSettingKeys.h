// The key table of ControllerCustomSetting: one row per setting, from which
// the class's accessors, defaults, loaders and flush writers are generated
// (X-macro: a user passes a macro X taking the seven columns). The key in
// the files is the property's name.
//
//   property  the getter's name; Setter is the setter's name after "set"
//   type      Flag (bool), Int32, Int64, UInt64, Float, Text, List, Dict
//   default   the value before any file is read
//   read      the files the value is read from: Home (the product file),
//             User (the user-data file), Both (home, then user), None
//   as        how a stored value reads: Bool (truth value), Above0 (an
//             integer above 0), Low8 (the low 8 bits of an integer are not
//             0), Integer (a 32-bit integer widened with its sign), Real,
//             Object (a text, list or dictionary as it stands)
//   write     the file flush writes it to: Home, User or None
//   form      Bool, Int01 (integer 0 or 1), Integer, Low32 (the low 32 bits
//             as a signed integer), Real, NonEmpty (a text, list or
//             dictionary, left out when empty), IfSet (a text, left out
//             only when unset)
#pragma once

// clang-format off
#define KIV_CONTROLLER_SETTING_KEYS(X) \
    X(showBigSize,                ShowBigSize,                Flag,   false,                 Both, Bool,    User, Bool) \
    X(bHidePUL,                   BHidePUL,                   Flag,   false,                 Home, Above0,  Home, Int01) \
    X(bHidePULInAccountManager,   BHidePULInAccountManager,   Flag,   false,                 Home, Above0,  Home, Int01) \
    X(bLimitPUL,                  BLimitPUL,                  Flag,   false,                 Home, Above0,  Home, Int01) \
    X(bQueryNotice,               BQueryNotice,               Flag,   false,                 Home, Bool,    Home, Bool) \
    X(bZxgHideXGBtn,              BZxgHideXGBtn,              Flag,   true,                  Home, Bool,    Home, Bool) \
    X(bHideAnonymousLogin,        BHideAnonymousLogin,        Flag,   false,                 Home, Above0,  Home, Int01) \
    X(bSyncInZXGEdit,             BSyncInZXGEdit,             Flag,   false,                 Home, Above0,  Home, Int01) \
    X(bShowZS,                    BShowZS,                    Flag,   false,                 Both, Above0,  Home, Int01) \
    X(bHideZXGSZView,             BHideZXGSZView,             Flag,   false,                 Home, Above0,  Home, Int01) \
    X(bHidewStockTypeSec,         BHidewStockTypeSec,         Flag,   true,                  Home, Above0,  Home, Int01) \
    X(bShowL2InAccountManager,    BShowL2InAccountManager,    Flag,   false,                 Home, Above0,  Home, Int01) \
    X(iPhoneIdleTimerDisabled,    IPhoneIdleTimerDisabled,    Flag,   false,                 Both, Bool,    User, Bool) \
    X(bProtectTradeAcc,           BProtectTradeAcc,           Flag,   false,                 Both, Bool,    User, Bool) \
    X(bRemaindTradeAcc,           BRemaindTradeAcc,           Flag,   true,                  Both, Bool,    User, Bool) \
    X(bFTFlag,                    BFTFlag,                    Flag,   false,                 Home, Bool,    Home, Int01) \
    X(bQDXFlag,                   BQDXFlag,                   Flag,   false,                 Home, Bool,    Home, Int01) \
    X(bShowGuideJump,             BShowGuideJump,             Flag,   false,                 Home, Low8,    Home, Int01) \
    X(bEnableShake,               BEnableShake,               Flag,   true,                  Home, Bool,    Home, Bool) \
    X(bL2OffFlag,                 BL2OffFlag,                 Flag,   false,                 Home, Bool,    Home, Bool) \
    X(bZXGBig,                    BZXGBig,                    Flag,   false,                 Home, Bool,    Home, Bool) \
    X(sessionType,                SessionType,                Int32,  6,                     None, Integer, None, Integer) \
    X(fGuideViewBtnHeightPercent, FGuideViewBtnHeightPercent, Float,  0.08f,                 Home, Real,    Home, Real) \
    X(fGuideViewBtnWidthPercent,  FGuideViewBtnWidthPercent,  Float,  0.0f,                  Home, Real,    Home, Real) \
    X(schemeType,                 SchemeType,                 UInt64, initialSkin,           Both, Integer, User, Low32) \
    X(haveSyncZXG,                HaveSyncZXG,                Int64,  0,                     Home, Integer, Home, Low32) \
    X(reverseRedGreen,            ReverseRedGreen,            Int64,  0,                     Both, Integer, User, Low32) \
    X(clusterID,                  ClusterID,                  Text,   QStringLiteral("200"), Home, Object,  Home, NonEmpty) \
    X(feedbackPhone,              FeedbackPhone,              Text,   QStringLiteral(""),    Home, Object,  Home, NonEmpty) \
    X(zxgSyncTime,                ZxgSyncTime,                Text,   QStringLiteral(""),    Both, Object,  User, NonEmpty) \
    X(zxgCCSyncTime,              ZxgCCSyncTime,              Text,   QStringLiteral(""),    Both, Object,  User, NonEmpty) \
    X(bindphone,                  Bindphone,                  Text,   QStringLiteral(""),    User, Object,  User, NonEmpty) \
    X(waityzmSec,                 WaityzmSec,                 UInt64, 180,                   Home, Integer, Home, Integer) \
    X(KIVID,                      KIVID,                      Text,   QStringLiteral(""),    Home, Object,  Home, NonEmpty) \
    X(guideViewCount,             GuideViewCount,             Int64,  0,                     Home, Integer, Home, Integer) \
    X(nZXGRows,                   NZXGRows,                   UInt64, 3,                     Home, Integer, Home, Integer) \
    X(pulAccountPwdDic,           PulAccountPwdDic,           Dict,   QVariantMap(),         User, Object,  User, NonEmpty) \
    X(ggguideViewCount,           GgguideViewCount,           Int64,  0,                     Home, Integer, Home, Integer) \
    X(stockTypeArray,             StockTypeArray,             List,   QVariantList(),        Home, Object,  Home, NonEmpty) \
    X(zxgNewStockView,            ZxgNewStockView,            Int64,  0,                     Home, Integer, Home, Integer) \
    X(kWXSecretKey,               KWXSecretKey,               Text,   QStringLiteral(""),    Home, Object,  Home, NonEmpty) \
    X(kIFlyAppID,                 KIFlyAppID,                 Text,   QStringLiteral(""),    Home, Object,  Home, NonEmpty) \
    X(posterViewCount,            PosterViewCount,            Int64,  0,                     Home, Integer, Home, Integer) \
    X(posterViewMode,             PosterViewMode,             Int64,  0,                     Home, Integer, Home, Integer) \
    X(ggjyFlag,                   GgjyFlag,                   Int64,  0,                     Home, Integer, Home, Integer) \
    X(posterShowDuration,         PosterShowDuration,         Int64,  0,                     Home, Integer, Home, Integer) \
    X(zdzqDataArray,              ZdzqDataArray,              List,   DefaultPeriods(),      Home, Object,  Home, NonEmpty) \
    X(xskLineNumDict,             XskLineNumDict,             Dict,   DefaultLineNums(),     Home, Object,  Home, NonEmpty) \
    X(refreshImageCount,          RefreshImageCount,          Int64,  0,                     Home, Integer, Home, Integer) \
    X(marketShowType,             MarketShowType,             UInt64, 0,                     Both, Integer, User, Integer) \
    X(selectedZXGGroup,           SelectedZXGGroup,           Text,   QStringLiteral("zxg"), Home, Object,  Home, NonEmpty) \
    X(selectedQsAppId,            SelectedQsAppId,            Text,   QStringLiteral(""),    Home, Object,  Home, NonEmpty) \
    X(nCloudSyncType,             NCloudSyncType,             Int64,  0,                     Both, Integer, User, Integer) \
    X(webLanguage,                WebLanguage,                Text,   QStringLiteral(""),    Both, Object,  User, NonEmpty) \
    X(lastTabIndex,               LastTabIndex,               Int64,  0,                     Both, Integer, User, Low32) \
    X(zqtlConfigDataArray,        ZqtlConfigDataArray,        List,   QVariantList(),        Home, Object,  Home, NonEmpty) \
    X(dpjkConfigDataArray,        DpjkConfigDataArray,        List,   DefaultAlertTypes(),   Home, Object,  Home, NonEmpty) \
    X(zxgSyncNoticeUrl,           ZxgSyncNoticeUrl,           Text,   QString(),             Both, Object,  User, IfSet) \
    X(guideShowDuration,          GuideShowDuration,          Int64,  0,                     Home, Integer, Home, Integer) \
    X(searchMarketCfg,            SearchMarketCfg,            Int64,  -100,                  Home, Integer, Home, Integer) \
    X(jyloginyzfs,                Jyloginyzfs,                Int64,  0,                     Home, Integer, Home, Low32) \
    X(nHQReflushTime,             NHQReflushTime,             UInt64, 5,                     Both, Integer, User, Integer) \
    X(nJYLockTime,                NJYLockTime,                UInt64, 5,                     Both, Integer, User, Integer) \
    X(nGGReflushTime,             NGGReflushTime,             UInt64, 5,                     Both, Integer, User, Integer)
// clang-format on
