// The one table of the order-entry configuration: every property with its
// setter name, kind, default and whether the firm's file may override it.
// The class, its defaults, the loading and the tests all walk this table.
//
//   X(name, Setter, Kind, default, Loadable)
//
// Kinds: Bool (bool), Int (64-bit, read from the file as a 32-bit integer),
// Text (QString), List (QVariantList), Map (QVariantMap). The misspelled
// key YWTSLCVTSHKMDW is the one the firms' files carry.
#pragma once

// Applies X to one row per property, so whoever uses the table defines X with five parameters,
// expands it and gets the rows in the order written here. The last row pulls in the column sets;
// their macro may stand further down because a name in a macro body is looked up only at
// expansion. Defaults are pasted as code, not evaluated here, so the place of expansion must know
// Qt's types and the kivtradeconfig helpers. A default with commas needs parentheses around them:
// TextList({"5539", "5554", "5555"}) stays one argument. Every row but a macro's last ends in a
// backslash, and a // comment inside would swallow the rows after it.
#define KIV_TRADE_CONFIG_V2_KEYS(X)                                                                                \
    X(isDisplayZS, IsDisplayZS, Bool, true, Yes)                                                                   \
    X(isDisplayYGHK, IsDisplayYGHK, Bool, true, Yes)                                                               \
    X(isHiddenZJGJ_MM, IsHiddenZJGJ_MM, Bool, true, Yes)                                                           \
    X(ZJDBZCMM, ZJDBZCMM, Bool, true, Yes)                                                                         \
    X(isHiddenDBPtoRZ, IsHiddenDBPtoRZ, Bool, true, Yes)                                                           \
    X(isHiddenZJYE, IsHiddenZJYE, Bool, true, Yes)                                                                 \
    X(isQueryCXKQZJ, IsQueryCXKQZJ, Bool, true, Yes)                                                               \
    X(isDisplayDYHYZZZKQZJ, IsDisplayDYHYZZZKQZJ, Bool, true, Yes)                                                 \
    X(isSDJYSupportRZ, IsSDJYSupportRZ, Bool, true, Yes)                                                           \
    X(isNeedWipeData, IsNeedWipeData, Bool, true, Yes)                                                             \
    X(isHiddenZDHYFZ_MQHK, IsHiddenZDHYFZ_MQHK, Bool, true, Yes)                                                   \
    X(isHiddenSDHQ_XQHQ, IsHiddenSDHQ_XQHQ, Bool, true, Yes)                                                       \
    X(isMMDisplay_YZZZ, IsMMDisplay_YZZZ, Bool, true, Yes)                                                         \
    X(isGetYHSL_XQHQ, IsGetYHSL_XQHQ, Bool, true, Yes)                                                             \
    X(isNotSelectableBZ_DYHYZZZ, IsNotSelectableBZ_DYHYZZZ, Bool, true, Yes)                                       \
    X(isSelectableBZ_YZYW, IsSelectableBZ_YZYW, Bool, true, Yes)                                                   \
    X(isSend113_FUNC1114, IsSend113_FUNC1114, Bool, true, Yes)                                                     \
    X(isHidenWTRQ_CH, IsHidenWTRQ_CH, Bool, true, Yes)                                                             \
    X(isSelectableBZ_SingleYZZZ, IsSelectableBZ_SingleYZZZ, Bool, true, Yes)                                       \
    X(isDisplayCCDataFromLocalFile_XYDBPMR, IsDisplayCCDataFromLocalFile_XYDBPMR, Bool, true, Yes)                 \
    X(isDisplayCCDataFromLocalFile_XYRZMR, IsDisplayCCDataFromLocalFile_XYRZMR, Bool, true, Yes)                   \
    X(isNotDisplayKY_RQMC, IsNotDisplayKY_RQMC, Bool, true, Yes)                                                   \
    X(isGetKMSLFrom1124_JYMCView, IsGetKMSLFrom1124_JYMCView, Bool, true, Yes)                                     \
    X(isNotSelectCCDisplayData_GG, IsNotSelectCCDisplayData_GG, Bool, true, Yes)                                   \
    X(isNotSelectCCDataWhenHasHYBH_XQHQ, IsNotSelectCCDataWhenHasHYBH_XQHQ, Bool, true, Yes)                       \
    X(isNotUseZZED_HKJYMR, IsNotUseZZED_HKJYMR, Bool, true, Yes)                                                   \
    X(isShowRZKY, IsShowRZKY, Bool, false, Yes)                                                                    \
    X(isNotEnableClickedZDHY_MQHK, IsNotEnableClickedZDHY_MQHK, Bool, false, Yes)                                  \
    X(isHiddenKYZJ_ZJGJ, IsHiddenKYZJ_ZJGJ, Bool, false, Yes)                                                      \
    X(isFilterZCZHInfo_DYZYW, IsFilterZCZHInfo_DYZYW, Bool, false, Yes)                                            \
    X(isDisplayFYH_ZJDB, IsDisplayFYH_ZJDB, Bool, false, Yes)                                                      \
    X(isChangeHintInfo_ZJDB, IsChangeHintInfo_ZJDB, Bool, false, Yes)                                              \
    X(isZDHYClickedChangeFZDataView, IsZDHYClickedChangeFZDataView, Bool, false, Yes)                              \
    X(isNeedSend1114_XQHQ, IsNeedSend1114_XQHQ, Bool, false, Yes)                                                  \
    X(isOnlyDisplyKH_XQHQ, IsOnlyDisplyKH_XQHQ, Bool, false, Yes)                                                  \
    X(isShowAll_MainStation, IsShowAll_MainStation, Bool, false, Yes)                                              \
    X(isGetKHSL_XQHQ, IsGetKHSL_XQHQ, Bool, false, Yes)                                                            \
    X(isHasOnlyXYZDSXHK_MQHQ, IsHasOnlyXYZDSXHK_MQHQ, Bool, false, No)                                             \
    X(isHasOnlyXYZDSXHK_XQHQ, IsHasOnlyXYZDSXHK_XQHQ, Bool, false, No)                                             \
    X(isSelectCHInfo_ZDHY, IsSelectCHInfo_ZDHY, Bool, false, No)                                                   \
    X(nTSTSXXFS, NTSTSXXFS, Int, 0, Yes)                                                                           \
    X(nIsNeedRiskAlert, NIsNeedRiskAlert, Int, 0, Yes)                                                             \
    X(nJYXGMM_NumMin, NJYXGMM_NumMin, Int, 6, Yes)                                                                 \
    X(nJYXGMM_NumMax, NJYXGMM_NumMax, Int, 6, Yes)                                                                 \
    X(nJYXGMM_KeyboardType, NJYXGMM_KeyboardType, Int, 0, Yes)                                                     \
    X(nJZYECX_Num, NJZYECX_Num, Int, 0, Yes)                                                                       \
    X(nTSFXXYQS, NTSFXXYQS, Int, 0, Yes)                                                                           \
    X(nCCStockDisplayList, NCCStockDisplayList, Int, 0, Yes)                                                       \
    X(AGWTJYVIEWKYID, AGWTJYVIEWKYID, Int, 301, Yes)                                                               \
    X(WTJYBTNOK, WTJYBTNOK, Int, 0, Yes)                                                                           \
    X(nWTXD130_ZQStockMRMC, NWTXD130_ZQStockMRMC, Int, 0, Yes)                                                     \
    X(nKMSL110_MQHQAndMQHK, NKMSL110_MQHQAndMQHK, Int, 110, Yes)                                                   \
    X(JYCCDragDownRefresh, JYCCDragDownRefresh, Int, 0, Yes)                                                       \
    X(nParaFZ_MQHK, NParaFZ_MQHK, Int, 5566, Yes)                                                                  \
    X(nParaYHSL_FZCH, NParaYHSL_FZCH, Int, 5538, Yes)                                                              \
    X(BJFSBTN, BJFSBTN, Int, 0, Yes)                                                                               \
    X(JYWTSLCVTSHBDDW, JYWTSLCVTSHBDDW, Int, 0, Yes)                                                               \
    X(JYWTSLCVTSZBDDW, JYWTSLCVTSZBDDW, Int, 0, Yes)                                                               \
    X(YWTSLCVTSHKMDW, YWTSLCVTSHKMDW, Int, 0, Yes)                                                                 \
    X(JYWTSLCVTSZKMDW, JYWTSLCVTSZKMDW, Int, 0, Yes)                                                               \
    X(TRADEBASE_JYWTSLCVTSH, TRADEBASE_JYWTSLCVTSH, Int, 0, Yes)                                                   \
    X(TRADEBASE_JYWTSLCVTSZ, TRADEBASE_JYWTSLCVTSZ, Int, 0, Yes)                                                   \
    X(GGQZXGMMVIEW, GGQZXGMMVIEW, Int, 1, Yes)                                                                     \
    X(JYGZHGFLAG, JYGZHGFLAG, Int, 0, Yes)                                                                         \
    X(QUERYIPO, QUERYIPO, Int, 0, Yes)                                                                             \
    X(JYWTADDZXG, JYWTADDZXG, Int, 1, Yes)                                                                         \
    X(XYJYZXRZRQHKHQFS, XYJYZXRZRQHKHQFS, Int, 0, No)                                                              \
    X(sendAgreementMQHQ, SendAgreementMQHQ, Text, QStringLiteral("3204"), Yes)                                     \
    X(sendAgreementXQHQ, SendAgreementXQHQ, Text, QStringLiteral("3238"), Yes)                                     \
    X(getStrZJDB_KYZJ, GetStrZJDB_KYZJ, Text, QStringLiteral("0"), Yes)                                            \
    X(getStrZJDB_KYZJSZ, GetStrZJDB_KYZJSZ, Text, QStringLiteral("0"), Yes)                                        \
    X(getStrCHFZ_HYDM, GetStrCHFZ_HYDM, Text, QStringLiteral("0"), Yes)                                            \
    X(getStrXQHQ_YHSLAndKHSL, GetStrXQHQ_YHSLAndKHSL, Text, QStringLiteral("0"), Yes)                              \
    X(strJYXGMM_HintInfo, StrJYXGMM_HintInfo, Text, QString(), Yes)                                                \
    X(XGJYMMTEXT, XGJYMMTEXT, Text, QStringLiteral("交易"), Yes)                                                   \
    X(strZFZ_MQHK, StrZFZ_MQHK, Text, QStringLiteral("总负债"), Yes)                                               \
    X(PTWTJYBTNOKDRWTHTML, PTWTJYBTNOKDRWTHTML, Text, QStringLiteral("works/stock/drwt.html"), Yes)                \
    X(XYWTJYBTNOKDRWTHTML, XYWTJYBTNOKDRWTHTML, Text, QStringLiteral("works/xy_query/drwt.html"), Yes)             \
    X(RZRQBDCXMMBZ, RZRQBDCXMMBZ, Text, QString(), Yes)                                                            \
    X(XGBJFS, XGBJFS, Text, QStringLiteral("2034"), Yes)                                                           \
    X(ZXMQHQ_YHSL, ZXMQHQ_YHSL, Text, QStringLiteral("10006"), Yes)                                                \
    X(arrDisplayDataXJHK_YH, ArrDisplayDataXJHK_YH, List, kivtradeconfig::TextList({"5539", "5554", "5555"}), Yes) \
    X(yzzzWebPath, YzzzWebPath, Map, QVariantMap(), Yes)                                                           \
    X(dictXTZDSXHKAndZDHY, DictXTZDSXHKAndZDHY, Map, kivtradeconfig::DefaultXTZDSXHK(), Yes)                       \
    X(XYJYCCShowData, XYJYCCShowData, Map, kivtradeconfig::DefaultCCShowData(), Yes)                               \
    X(XYJYCCSwitchNameData, XYJYCCSwitchNameData, Map, kivtradeconfig::DefaultCCSwitchNames(), Yes)                \
    KIV_TRADE_CONFIG_V2_COLUMN_SETS(X)

// The column sets of the security lists beside the order form, one per
// trading mode; the futures sets keep their defaults.
#define KIV_TRADE_CONFIG_V2_COLUMN_SETS(X)                                                                          \
    X(arrStockDisplayListView_MQHK, ArrStockDisplayListView_MQHK, List, kivtradeconfig::Columns("MQHK"), Yes)       \
    X(arrStockDisplayListView_ZXMQHK, ArrStockDisplayListView_ZXMQHK, List, kivtradeconfig::Columns("MQHK"), Yes)   \
    X(arrStockDisplayListView_MQHQ, ArrStockDisplayListView_MQHQ, List, kivtradeconfig::Columns("MQHQ"), Yes)       \
    X(arrStockDisplayListView_ZXMQHQ, ArrStockDisplayListView_ZXMQHQ, List, kivtradeconfig::Columns("MQHQ"), Yes)   \
    X(arrStockDisplayListView_XJHK, ArrStockDisplayListView_XJHK, List, kivtradeconfig::Columns("XJHK"), Yes)       \
    X(arrStockDisplayListView_ZXXJHK, ArrStockDisplayListView_ZXXJHK, List, kivtradeconfig::Columns("XJHK"), Yes)   \
    X(arrStockDisplayListView_XQHQ, ArrStockDisplayListView_XQHQ, List, kivtradeconfig::Columns("XQHQ"), Yes)       \
    X(arrStockDisplayListView_ZXXQHQ, ArrStockDisplayListView_ZXXQHQ, List, kivtradeconfig::Columns("XQHQ"), Yes)   \
    X(arrStockDisplayListView_RZMR, ArrStockDisplayListView_RZMR, List, kivtradeconfig::Columns("RZMR"), Yes)       \
    X(arrStockDisplayListView_ZXRZMR, ArrStockDisplayListView_ZXRZMR, List, kivtradeconfig::Columns("RZMR"), Yes)   \
    X(arrStockDisplayListView_RZMC, ArrStockDisplayListView_RZMC, List, kivtradeconfig::Columns("RZMC"), Yes)       \
    X(arrStockDisplayListView_ZXRZMC, ArrStockDisplayListView_ZXRZMC, List, kivtradeconfig::Columns("RZMC"), Yes)   \
    X(arrStockDisplayListView_DBPMC, ArrStockDisplayListView_DBPMC, List, kivtradeconfig::Columns("DBPMC"), Yes)    \
    X(arrStockDisplayListView_DBPMR, ArrStockDisplayListView_DBPMR, List, kivtradeconfig::Columns("DBPMR"), Yes)    \
    X(arrStockDisplayListView_GGTCC, ArrStockDisplayListView_GGTCC, List, kivtradeconfig::Columns("GGTCC"), Yes)    \
    X(arrStockDisplayListView_HKMRMC, ArrStockDisplayListView_HKMRMC, List, kivtradeconfig::Columns("HKMRMC"), Yes) \
    X(arrStockDisplayListView_PTMRMC, ArrStockDisplayListView_PTMRMC, List, kivtradeconfig::Columns("PTMRMC"), Yes) \
    X(arrStockDisplayListView_QHCC, ArrStockDisplayListView_QHCC, List, kivtradeconfig::Columns("QHCC"), No)        \
    X(arrStockDisplayListView_QHKC, ArrStockDisplayListView_QHKC, List, kivtradeconfig::Columns("QHKC"), No)        \
    X(arrStockDisplayListView_QHWT, ArrStockDisplayListView_QHWT, List, kivtradeconfig::Columns("QHWT"), No)        \
    X(arrStockDisplayListView_QHCJ, ArrStockDisplayListView_QHCJ, List, kivtradeconfig::Columns("QHCJ"), No)
