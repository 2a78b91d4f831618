// The key table of CustomSetting: one row per stored setting, from which
// the class's accessors, defaults, loaders and flush writer are generated
// (X-macro: a user passes a macro X taking the seven columns).
//
//   key       the key in the settings files
//   property  the accessor's name; Setter is the setter's name after "set"
//   kind      Flag (signed byte, 0 off), RealFlag (a flag saved as a real
//             number), Int32, UInt64, Float, Text
//   default   the value before any file is read
//   clamp     None, PinchRate (0 or less reads 1, 11 or more reads 10),
//             ChipDecay (held within 0.1 to 10), AuctionRate (1 or less
//             reads 4) - applied when the home file is read - or
//             AdjustMode (the price-adjustment mode: the stored value goes
//             to nfqflag, and m_nfqflag takes it only when it is 0, 1 or 2,
//             else 0; applied for both files)
//   file      User (a user setting: read from the home file, then the user
//             file; saved by flush), UserFileOnly (the same, but never read
//             from the home file), Home (a product switch: read from the
//             home file only, never saved)
#pragma once

// clang-format off
#define KIV_CUSTOM_SETTING_USER_KEYS(X) \
    X("HQReflushTime",         nHQReflushTime,          NHQReflushTime,          UInt64,   5,                  None,       User) \
    X("JYLockTime",            nJYLockTime,             NJYLockTime,             UInt64,   5,                  None,       User) \
    X("GGReflushTime",         nGGReflushTime,          NGGReflushTime,          UInt64,   5,                  None,       User) \
    X("TODAY",                 ntoday,                  Ntoday,                  Int32,    0,                  None,       User) \
    X("XGNUM",                 nxgnum,                  Nxgnum,                  Int32,    -1,                 None,       User) \
    X("bfirstload",            bfirstload,              Bfirstload,              Flag,     1,                  None,       User) \
    X("bfirstloadzst",         bfirstloadzst,           Bfirstloadzst,           Flag,     1,                  None,       User) \
    X("bfirstloadfxt",         bfirstloadfxt,           Bfirstloadfxt,           Flag,     1,                  None,       User) \
    X("bbaseextraflag",        bbaseextraflag,          Bbaseextraflag,          Flag,     0,                  None,       User) \
    X("b3zstfxtflag",          b3zstfxtflag,            B3zstfxtflag,            Flag,     1,                  None,       User) \
    X("bzstl2expandflag",      bzstl2expandflag,        Bzstl2expandflag,        Flag,     0,                  None,       User) \
    X("bfxtl2expandflag",      bfxtl2expandflag,        Bfxtl2expandflag,        Flag,     0,                  None,       User) \
    X("nzstlrflag",            nzstlrflag,              Nzstlrflag,              Int32,    1,                  None,       User) \
    X("nklinetype",            nklinetype,              Nklinetype,              Int32,    1,                  None,       User) \
    X("nmaxqknum",             nmaxqknum,               Nmaxqknum,               Int32,    5,                  None,       User) \
    X("bnoyxztzb",             bnoyxztzb,               Bnoyxztzb,               Flag,     0,                  None,       User) \
    X("bJhjj_showflag",        bJhjj_showflag,          BJhjj_showflag,          Flag,     1,                  None,       User) \
    X("bdstx_gnflag",          bdstx_gnflag,            Bdstx_gnflag,            RealFlag, 0,                  None,       User) \
    X("bvolTQ",                bvolTQ,                  BvolTQ,                  Flag,     0,                  None,       User) \
    X("nautolayType_fxt",      m_nautolayType_fxt,      M_nautolayType_fxt,      Int32,    0,                  None,       User) \
    X("customlay_setcode_fxt", m_customlay_setcode_fxt, M_customlay_setcode_fxt, Int32,    0,                  None,       User) \
    X("customlay_zqdm_fxt",    m_customlay_zqdm_fxt,    M_customlay_zqdm_fxt,    Text,     QStringLiteral(""),                None,       User) \
    X("nautolayType_zst",      m_nautolayType_zst,      M_nautolayType_zst,      Int32,    0,                  None,       User) \
    X("customlay_setcode_zst", m_customlay_setcode_zst, M_customlay_setcode_zst, Int32,    0,                  None,       User) \
    X("customlay_zqdm_zst",    m_customlay_zqdm_zst,    M_customlay_zqdm_zst,    Text,     QStringLiteral(""),                None,       User) \
    X("nftnum_fxt",            nftnum_fxt,              Nftnum_fxt,              Int32,    2,                  None,       User) \
    X("nftnum_zst",            nftnum_zst,              Nftnum_zst,              Int32,    2,                  None,       User) \
    X("blp_ztmax",             m_blp_ztmax,             M_blp_ztmax,             Flag,     0,                  None,       User) \
    X("blp_ftmax",             m_blp_ftmax,             M_blp_ftmax,             Flag,     0,                  None,       User) \
    X("nzst_cordsys",          m_nzst_cordsys,          M_nzst_cordsys,          Int32,    0,                  None,       User) \
    X("nfxt_autorefreshtime",  nfxt_autorefreshtime,    Nfxt_autorefreshtime,    Int32,    0,                  None,       User) \
    X("bshowlrflag",           m_bshowlrflag,           M_bshowlrflag,           Flag,     1,                  None,       User) \
    X("bzs3fxt_ydyflag",       m_bzs3fxt_ydyflag,       M_bzs3fxt_ydyflag,       Flag,     0,                  None,       UserFileOnly) \
    X("bjymm_cbx",             m_bjymm_cbx,             M_bjymm_cbx,             Flag,     0,                  None,       User) \
    X("bjymm_bst",             m_bjymm_bst,             M_bjymm_bst,             Flag,     0,                  None,       User) \
    X("bjymm_fsbst",           m_bjymm_fsbst,           M_bjymm_fsbst,           Flag,     0,                  None,       User) \
    X("nlock_fxtnum",          m_nlock_fxtnum,          M_nlock_fxtnum,          Int32,    420,                None,       User) \
    X("nfqflag",               m_nfqflag,               M_nfqflag,               Int32,    0,                  AdjustMode, User) \
    X("bsavejyzh",             m_bsavejyzh,             M_bsavejyzh,             Flag,     1,                  None,       User)

#define KIV_CUSTOM_SETTING_PRODUCT_KEYS(X) \
    X("Title",                 title,                   Title,                   Text,     QStringLiteral("岚舟湾"),          None,       Home) \
    X("ProductName",           productName,             ProductName,             Text,     QStringLiteral("岚舟湾IPhone客户端"), None,    Home) \
    X("Style",                 nStyle,                  NStyle,                  UInt64,   0,                  None,       Home) \
    X("QSJC",                  m_qsjc,                  M_qsjc,                  Text,     QStringLiteral("KIV"),             None,       Home) \
    X("btirbflag",             btirbflag,               Btirbflag,               Flag,     0,                  None,       Home) \
    X("btirblhb",              btirblhb,                Btirblhb,                Flag,     1,                  None,       Home) \
    X("JyFxcp_gnflag",         JyFxcp_gnflag,           JyFxcp_gnflag,           Int32,    0,                  None,       Home) \
    X("SSLSHAKE",              m_bjysslShake,           M_bjysslShake,           Flag,     0,                  None,       Home) \
    X("SupportTcapi",          m_bjysupportTcapi,       M_bjysupportTcapi,       Flag,     0,                  None,       Home) \
    X("GGQSFLAG",              m_nggqsflag,             M_nggqsflag,             Int32,    0,                  None,       Home) \
    X("kivbkstr",              kivbkstr,                Kivbkstr,                Text,     QStringLiteral("0,1,2,3,4,5"),     None,       Home) \
    X("bL2zjzh",               bL2zjzh,                 BL2zjzh,                 Flag,     0,                  None,       Home) \
    X("L2zjzh",                L2zjzh,                  L2zjzh,                  Text,     QStringLiteral(""),                None,       Home) \
    X("HAVEHQBK",              m_bhavehqbk,             M_bhavehqbk,             Flag,     1,                  None,       Home) \
    X("ZXGZSLIST",             zxgzslist,               Zxgzslist,               Text,     QStringLiteral("1,999999,0,0,399001,0,0,399006,0"), None, Home) \
    X("showAB",                bshowab,                 Bshowab,                 UInt64,   2,                  None,       Home) \
    X("showQH",                bshowqh,                 Bshowqh,                 UInt64,   1,                  None,       Home) \
    X("showHK",                bshowgg,                 Bshowgg,                 UInt64,   1,                  None,       Home) \
    X("showNUM",               bshownum,                Bshownum,                UInt64,   1,                  None,       Home) \
    X("showUS",                bshowus,                 Bshowus,                 UInt64,   1,                  None,       Home) \
    X("bggzxgflag",            bggzxgflag,              Bggzxgflag,              Flag,     1,                  None,       Home) \
    X("nssxs_style",           nssxs_style,             Nssxs_style,             Int32,    0,                  None,       Home) \
    X("bxcssxsflag",           m_bxcssxsflag,           M_bxcssxsflag,           Flag,     0,                  None,       Home) \
    X("bmmpvolswitch",         bmmpvolswitch,           Bmmpvolswitch,           Flag,     1,                  None,       Home) \
    X("bfulltick_l2zbcjmx",    m_bfulltick_l2zbcjmx,    M_bfulltick_l2zbcjmx,    Flag,     0,                  None,       Home) \
    X("bdelayhqshowtick",      m_bdelayhqshowtick,      M_bdelayhqshowtick,      Flag,     0,                  None,       Home) \
    X("bdelayhqshowtip",       m_bdelayhqshowtip,       M_bdelayhqshowtip,       Flag,     0,                  None,       Home) \
    X("search_type",           search_type,             Search_type,             Flag,     0,                  None,       Home) \
    X("ggqs_hgsgjyflag",       ggqs_hgsgjyflag,         Ggqs_hgsgjyflag,         Flag,     1,                  None,       Home) \
    X("bshowyzbflag",          bshowyzbflag,            Bshowyzbflag,            Flag,     1,                  None,       Home) \
    X("bsynczb",               m_bsynczb,               M_bsynczb,               Flag,     0,                  None,       Home) \
    X("bpzxhflag",             m_bpzxhflag,             M_bpzxhflag,             Flag,     0,                  None,       Home) \
    X("bjrzqsgflag",           m_bjrzqsgflag,           M_bjrzqsgflag,           Flag,     0,                  None,       Home) \
    X("bggxgsgflag",           m_bggxgsgflag,           M_bggxgsgflag,           Flag,     0,                  None,       Home) \
    X("bkt10hq_gnflag",        m_bkt10hq_gnflag,        M_bkt10hq_gnflag,        Flag,     0,                  None,       Home) \
    X("bsczszhdl",             m_bsczszhdl,             M_bsczszhdl,             Flag,     0,                  None,       Home) \
    X("ggfxzst_init",          strggfxzst,              Strggfxzst,              Text,     QStringLiteral("LAB_ZST"),         None,       Home) \
    X("bggqq_plusflag",        m_bggqq_plusflag,        M_bggqq_plusflag,        Flag,     0,                  None,       Home) \
    X("bxcmode_qq",            m_bxcmode_qq,            M_bxcmode_qq,            Flag,     0,                  None,       Home) \
    X("bdemoreload",           m_bdemoreload,           M_bdemoreload,           Flag,     0,                  None,       Home) \
    X("bzbxsflag_sync",        m_bzbxsflag_sync,        M_bzbxsflag_sync,        Flag,     0,                  None,       Home) \
    X("bqqbdhq_gnflag",        m_bqqbdhq_gnflag,        M_bqqbdhq_gnflag,        Flag,     0,                  None,       Home) \
    X("bl2zbtickflag",         m_bl2zbtickflag,         M_bl2zbtickflag,         Flag,     0,                  None,       Home) \
    X("nmmptickshowflag",      m_nmmptickshowflag,      M_nmmptickshowflag,      Flag,     0,                  None,       Home) \
    X("m_nbenablepkvolclick",  m_nbenablepkvolclick,    M_nbenablepkvolclick,    Flag,     0,                  None,       Home) \
    X("bqjtj_showflag",        m_bqjtj_showflag,        M_bqjtj_showflag,        Flag,     0,                  None,       Home) \
    X("bfxt_midzq",            m_bfxt_midzq,            M_bfxt_midzq,            Flag,     0,                  None,       Home) \
    X("nmaxknum",              nmaxknum,                Nmaxknum,                Int32,    -1,                 None,       Home) \
    X("pinchrate",             npinchrate,              Npinchrate,              Int32,    6,                  PinchRate,  Home) \
    X("bsaveknumflag",         m_bsaveknumflag,         M_bsaveknumflag,         Flag,     1,                  None,       Home) \
    X("bshowqkdata",           bshowqkdata,             Bshowqkdata,             Flag,     1,                  None,       Home) \
    X("blay_AmeriLine",        blay_AmeriLine,          Blay_AmeriLine,          Flag,     0,                  None,       Home) \
    X("bfxt_cqcx",             bfxt_cqcx,               Bfxt_cqcx,               Flag,     0,                  None,       Home) \
    X("bmobilechip_gnflag",    bmobilechip_gnflag,      Bmobilechip_gnflag,      Flag,     0,                  None,       Home) \
    X("nmaxchipnum",           nmaxchipnum,             Nmaxchipnum,             Int32,    200,                None,       Home) \
    X("nchip_cbmethod",        nchip_cbmethod,          Nchip_cbmethod,          Int32,    1,                  None,       Home) \
    X("nchip_maxfenb",         nchip_maxfenb,           Nchip_maxfenb,           Int32,    85,                 None,       Home) \
    X("fchip_sjxs",            fchip_sjxs,              Fchip_sjxs,              Float,    1.0f,               ChipDecay,  Home) \
    X("blayzs_gnflag",         blayzs_gnflag,           Blayzs_gnflag,           Flag,     0,                  None,       Home) \
    X("bgggzlayflag",          m_bgggzlayflag,          M_bgggzlayflag,          Flag,     0,                  None,       Home) \
    X("bqjtj_gnflag",          m_bqjtj_gnflag,          M_bqjtj_gnflag,          Flag,     0,                  None,       Home) \
    X("bfxhs_hslflag",         m_bfxhs_hslflag,         M_bfxhs_hslflag,         Flag,     0,                  None,       Home) \
    X("bherititle_jshq",       m_bherititle_jshq,       M_bherititle_jshq,       Flag,     0,                  None,       Home) \
    X("bjjzq_maxsflag_3",      m_bjjzq_maxsflag_3,      M_bjjzq_maxsflag_3,      Flag,     0,                  None,       Home) \
    X("bzblaytx",              m_bzblaytx,              M_bzblaytx,              Flag,     0,                  None,       Home) \
    X("bfxt_bottime",          m_bfxt_bottime,          M_bfxt_bottime,          Flag,     0,                  None,       Home) \
    X("bfxtls_textflag",       m_bfxtls_textflag,       M_bfxtls_textflag,       Flag,     0,                  None,       Home) \
    X("bZstFxtBtn_Frame",      m_bZstFxtBtn_Frame,      M_bZstFxtBtn_Frame,      Flag,     0,                  None,       Home) \
    X("bminute_fen",           bminute_fen,             Bminute_fen,             Flag,     0,                  None,       Home) \
    X("bbwflag_heri",          m_bbwflag_heri,          M_bbwflag_heri,          Flag,     0,                  None,       Home) \
    X("bJhjj_gnflag_heri",     bJhjj_gnflag_heri,       BJhjj_gnflag_heri,       Flag,     1,                  None,       Home) \
    X("bJhjj_gnflag_vert",     bJhjj_gnflag_vert,       BJhjj_gnflag_vert,       Flag,     0,                  None,       Home) \
    X("bJhjj_gnflag_ph",       bJhjj_gnflag_ph,         BJhjj_gnflag_ph,         Flag,     0,                  None,       Home) \
    X("njhjjrate",             njhjjrate,               Njhjjrate,               Int32,    4,                  AuctionRate, Home) \
    X("bggjjxwflag",           bggjjxwflag,             Bggjjxwflag,             Flag,     0,                  None,       Home) \
    X("bzstinitlrflag",        m_bzstinitlrflag,        M_bzstinitlrflag,        Flag,     1,                  None,       Home) \
    X("m_bhideZSTExpandButton", m_bhideZSTExpandButton, M_bhideZSTExpandButton,  Flag,     0,                  None,       Home) \
    X("blp_showcross",         m_blp_showcross,         M_blp_showcross,         Flag,     0,                  None,       Home) \
    X("bclick_zsfxswitchflag", m_bclick_zsfxswitchflag, M_bclick_zsfxswitchflag, Flag,     0,                  None,       Home)

#define KIV_CUSTOM_SETTING_KEYS(X) KIV_CUSTOM_SETTING_USER_KEYS(X) KIV_CUSTOM_SETTING_PRODUCT_KEYS(X)

// The values no settings file holds: type, property, Setter, initial value.
// (The system texts and m_bzqhg_plustime are filled when the object is
// made.)
#define KIV_CUSTOM_SETTING_RUNTIME_VALUES(X) \
    X(std::int8_t,   m_bzqhg_plustime,    M_bzqhg_plustime,    0) \
    X(std::int8_t,   m_bhqserverflag,     M_bhqserverflag,     0) \
    X(float,         fiosversion,         Fiosversion,         0) \
    X(QString,       strpdversion,        Strpdversion,        QStringLiteral("")) \
    X(QString,       striphone,           Striphone,           QStringLiteral("")) \
    X(QString,       strdevice,           Strdevice,           QStringLiteral("")) \
    X(QString,       striosversion,       Striosversion,       QStringLiteral("")) \
    X(QString,       skin_foldername,     Skin_foldername,     QStringLiteral("black")) \
    X(QString,       m_zxgGroupName,      M_zxgGroupName,      QStringLiteral("zxg")) \
    X(std::int8_t,   m_lockflag,          M_lockflag,          0) \
    X(LsjyDict,      m_lsjydict,          M_lsjydict,          std::nullopt) \
    X(std::int32_t,  nfqflag,             Nfqflag,             0) \
    X(std::int32_t,  nklinedefdrawnum,    Nklinedefdrawnum,    -1) \
    X(std::int32_t,  m_nklinenum,         M_nklinenum,         -1) \
    X(std::int32_t,  nftmaxindex_fxt,     Nftmaxindex_fxt,     1) \
    X(std::int32_t,  nftmaxindex_zst,     Nftmaxindex_zst,     1) \
    X(std::int8_t,   bftmaxflag_fxt,      Bftmaxflag_fxt,      0) \
    X(std::int8_t,   bftmaxflag_zst,      Bftmaxflag_zst,      0) \
    X(std::int32_t,  nggfxzstsel,         Nggfxzstsel,         0) \
    X(std::int32_t,  nggfxzstsel_minute,  Nggfxzstsel_minute,  0) \
    X(QString,       strminute,           Strminute,           QStringLiteral("LAB_FXT_5")) \
    X(std::int32_t,  szStockNum,          SzStockNum,          0) \
    X(std::int32_t,  shStockNum,          ShStockNum,          0) \
    X(std::int32_t,  sfStockNum,          SfStockNum,          0) \
    X(std::int32_t,  szStockRec,          SzStockRec,          0) \
    X(std::int32_t,  shStockRec,          ShStockRec,          0) \
    X(std::int32_t,  sfStockRec,          SfStockRec,          0) \
    X(QVariantList,  szStockArray,        SzStockArray,        QVariantList()) \
    X(QVariantList,  shStockArray,        ShStockArray,        QVariantList()) \
    X(QVariantList,  sfStockArray,        SfStockArray,        QVariantList()) \
    X(std::int32_t,  hourDiff,            HourDiff,            0) \
    X(std::int32_t,  minuteDiff,          MinuteDiff,          0) \
    X(std::int32_t,  secondDiff,          SecondDiff,          0) \
    X(std::int32_t,  yearDiff,            YearDiff,            0) \
    X(std::int32_t,  monthDiff,           MonthDiff,           0) \
    X(std::int32_t,  dayDiff,             DayDiff,             0) \
    X(std::int32_t,  sysYMD,              SysYMD,              0) \
    X(std::int32_t,  sfhourDiff,          SfhourDiff,          0) \
    X(std::int32_t,  sfminuteDiff,        SfminuteDiff,        0) \
    X(std::int32_t,  sfsecondDiff,        SfsecondDiff,        0) \
    X(std::int32_t,  sfyearDiff,          SfyearDiff,          0) \
    X(std::int32_t,  sfmonthDiff,         SfmonthDiff,         0) \
    X(std::int32_t,  sfdayDiff,           SfdayDiff,           0) \
    X(std::int32_t,  sfsysYMD,            SfsysYMD,            0) \
    X(std::int16_t,  b_yesterday,         B_yesterday,         0) \
    X(std::int16_t,  sfb_yesterday,       Sfb_yesterday,       0)
// clang-format on
