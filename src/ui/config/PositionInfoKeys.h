// The key tables of PositionInfo, from which its properties, setters and
// loaders are generated (X-macros).
//
//   KIV_POSITION_KEYS(X)   X(property, Setter): the keys of the position
//                          list, each a property of its own name
//   KIV_SIZE_GROUPS(X)     X("group"): the groups of the size file, in the
//                          order they are read ("Default" first, so its
//                          values are there for the fallbacks of the rest)
//   KIV_SIZE_KEYS(X)       X(property, Setter, rate): the keys of the size
//                          file, group "_" node name; rate is the scale of
//                          an "Ivalue" taken with IFem: Size (lengths),
//                          Font (fonts, which also have a bold value
//                          <property>Bold) or ImgSize (images)
#pragma once

// clang-format off
#define KIV_POSITION_KEYS(X) \
    X(sc_header_height, Sc_header_height) \
    X(sc_header_arrow_left, Sc_header_arrow_left) \
    X(sc_header_arrow_txtspan, Sc_header_arrow_txtspan) \
    X(sc_header_more_rightspan, Sc_header_more_rightspan) \
    X(LISTH_H, LISTH_H) \
    X(LISTH_F, LISTH_F) \
    X(EDGE_W, EDGE_W) \
    X(LIST_H, LIST_H) \
    X(LIST_H12, LIST_H12) \
    X(LIST_F11, LIST_F11) \
    X(LIST_F12, LIST_F12) \
    X(LIST_FH11, LIST_FH11) \
    X(LIST_FH12, LIST_FH12) \
    X(LIST_F, LIST_F) \
    X(TXQQ_F, TXQQ_F) \
    X(LISTF_BOLDFLAG, LISTF_BOLDFLAG) \
    X(LIST_F11_BOLDFLAG, LIST_F11_BOLDFLAG) \
    X(LIST_F12_BOLDFLAG, LIST_F12_BOLDFLAG) \
    X(LIST_F_BOLDFLAG, LIST_F_BOLDFLAG) \
    X(SCROLL_H, SCROLL_H) \
    X(SCROLL_W5, SCROLL_W5) \
    X(SCROLL_F, SCROLL_F) \
    X(SCROLL_F_BOLDFLAG, SCROLL_F_BOLDFLAG) \
    X(ZS_H, ZS_H) \
    X(ZS_F11, ZS_F11) \
    X(ZS_F12, ZS_F12) \
    X(ZS_F13, ZS_F13) \
    X(ZS_FH11, ZS_FH11) \
    X(ZS_FH12, ZS_FH12) \
    X(ZS_FH13, ZS_FH13) \
    X(ZS_H12, ZS_H12) \
    X(ZS_H23, ZS_H23) \
    X(ZS_F11_BOLDFLAG, ZS_F11_BOLDFLAG) \
    X(ZS_F12_BOLDFLAG, ZS_F12_BOLDFLAG) \
    X(ZS_F13_BOLDFLAG, ZS_F13_BOLDFLAG) \
    X(BK_H, BK_H) \
    X(BK_F11, BK_F11) \
    X(BK_F12, BK_F12) \
    X(BK_F13, BK_F13) \
    X(BK_FH11, BK_FH11) \
    X(BK_FH12, BK_FH12) \
    X(BK_FH13, BK_FH13) \
    X(BK_H12, BK_H12) \
    X(BK_H23, BK_H23) \
    X(BK_F11_BOLDFLAG, BK_F11_BOLDFLAG) \
    X(BK_F12_BOLDFLAG, BK_F12_BOLDFLAG) \
    X(BK_F13_BOLDFLAG, BK_F13_BOLDFLAG) \
    X(HGT_H, HGT_H) \
    X(HGT_F11, HGT_F11) \
    X(HGT_F12, HGT_F12) \
    X(HGT_FH11, HGT_FH11) \
    X(HGT_FH12, HGT_FH12) \
    X(HGT_H12, HGT_H12) \
    X(HGT_F11_BOLDFLAG, HGT_F11_BOLDFLAG) \
    X(HGT_F12_BOLDFLAG, HGT_F12_BOLDFLAG) \
    X(GG_G1_F11, GG_G1_F11) \
    X(GG_G1_F11_BOLDFLAG, GG_G1_F11_BOLDFLAG) \
    X(GG_G1_F12, GG_G1_F12) \
    X(GG_G1_F12_BOLDFLAG, GG_G1_F12_BOLDFLAG) \
    X(GG_G1_FH11, GG_G1_FH11) \
    X(GG_G1_FH12, GG_G1_FH12) \
    X(GG_G1_H12, GG_G1_H12) \
    X(GG_G1_W1, GG_G1_W1) \
    X(GG_G2_LEFT, GG_G2_LEFT) \
    X(GG_G2_F11, GG_G2_F11) \
    X(GG_G2_F11_BOLDFLAG, GG_G2_F11_BOLDFLAG) \
    X(GG_G2_F12, GG_G2_F12) \
    X(GG_G2_F12_BOLDFLAG, GG_G2_F12_BOLDFLAG) \
    X(GG_G2_FH11, GG_G2_FH11) \
    X(GG_G2_FH12, GG_G2_FH12) \
    X(GG_G2_H12, GG_G2_H12) \
    X(GG_G2_H0, GG_G2_H0) \
    X(GG_G2_FC1, GG_G2_FC1) \
    X(GG_G2_FC1_BOLDFLAG, GG_G2_FC1_BOLDFLAG) \
    X(GG_G2_FC2, GG_G2_FC2) \
    X(GG_G2_FC2_BOLDFLAG, GG_G2_FC2_BOLDFLAG) \
    X(GG_G2_FHC1, GG_G2_FHC1) \
    X(GG_G2_FHC2, GG_G2_FHC2) \
    X(GG_G2_HC, GG_G2_HC) \
    X(GG_G2_WC, GG_G2_WC) \
    X(GG_G23_H0, GG_G23_H0) \
    X(GG_G3_F11, GG_G3_F11) \
    X(GG_G3_F11_BOLDFLAG, GG_G3_F11_BOLDFLAG) \
    X(GG_G3_FH11, GG_G3_FH11) \
    X(GG_G3_H0, GG_G3_H0) \
    X(GG_G3_W0, GG_G3_W0) \
    X(GG_EDGE_W, GG_EDGE_W) \
    X(GG_TOP, GG_TOP) \
    X(GG_BOTTOM, GG_BOTTOM) \
    X(GG_ZX_EDGE, GG_ZX_EDGE) \
    X(GG_ZX_H, GG_ZX_H) \
    X(GG_ZX_F, GG_ZX_F) \
    X(GG_ZX_F_BOLDFLAG, GG_ZX_F_BOLDFLAG) \
    X(GG_ZX_FT, GG_ZX_FT) \
    X(GG_ZX_FT_BOLDFLAG, GG_ZX_FT_BOLDFLAG) \
    X(GG_ZX_FH1, GG_ZX_FH1) \
    X(GG_ZX_FH2, GG_ZX_FH2) \
    X(GG_ZX_FHT, GG_ZX_FHT) \
    X(GG_ZX_HT, GG_ZX_HT) \
    X(GG_BTN_H, GG_BTN_H) \
    X(GG_BTN_F, GG_BTN_F) \
    X(GG_JY_H, GG_JY_H) \
    X(GG_JY_W, GG_JY_W) \
    X(GG_JY_W1, GG_JY_W1) \
    X(GG_JY_H0, GG_JY_H0) \
    X(GG_JY_F1, GG_JY_F1) \
    X(GG_JY_FK, GG_JY_FK) \
    X(GGQQ_NAME_H, GGQQ_NAME_H) \
    X(GGQQ_NAME_F, GGQQ_NAME_F) \
    X(GGQQ_MONTH_H, GGQQ_MONTH_H) \
    X(GGQQ_MONTH_F, GGQQ_MONTH_F) \
    X(GGQQ_HQ_HEAD_H, GGQQ_HQ_HEAD_H) \
    X(GGQQ_HQ_HEAD_F, GGQQ_HQ_HEAD_F) \
    X(GGQQ_HQ_LIST_H, GGQQ_HQ_LIST_H) \
    X(GGQQ_HQ_LIST_F, GGQQ_HQ_LIST_F)

// A new group needs a line here as well as rows in KIV_SIZE_KEYS: without the line its nodes are
// collected but not applied, and without the rows they find no slot. "Default" must keep this
// spelling, which GetSizeValue compares with. Element names are matched whole, so SCZS and
// SCZS_HGT are separate groups. Their keys can still meet: a node HGT_Height in SCZS and a node
// Height in SCZS_HGT both make "SCZS_HGT_Height", and the group later in this list is then stored
// last.
#define KIV_SIZE_GROUPS(X) \
    X("Default") \
    X("ZXZS") \
    X("ZXGridHead") \
    X("ZXGrid") \
    X("SCSCROLL") \
    X("SCLABEL") \
    X("SCZS") \
    X("SCZS_HGT") \
    X("SCBK") \
    X("SCGridHead") \
    X("SCGrid") \
    X("SCQQHead") \
    X("SCQQ") \
    X("SCQQTHead") \
    X("SCQQT") \
    X("ZXXGSG") \
    X("GGHQ1") \
    X("GGHQ2") \
    X("GGHQ22") \
    X("GGHQ3") \
    X("GGBAR") \
    X("GGNews") \
    X("GGK") \
    X("GGKPanKou") \
    X("TOPBAR") \
    X("BOTTOMBAR") \
    X("BOTTOMBAR2") \
    X("Setting") \
    X("Setting2") \
    X("MsgBox") \
    X("TradeLabel") \
    X("TradeComponent") \
    X("GGBtnBar") \
    X("ZXXGRLTitle") \
    X("ZXXGRLHead") \
    X("ZXXGRL") \
    X("Search") \
    X("Search_History") \
    X("ZXNull") \
    X("GGKTab") \
    X("Pop_News") \
    X("HP") \
    X("GGUnitFXT") \
    X("HQDPZSTSZ")

// One row generates the field, getter, setter and table slot, and for Font the same again for
// bold. The first column is also the key text, so renaming a property changes which node fills it.
// Each name may appear once, as it declares a member. The third column is pasted into macro names
// and must be exactly Size, Font or ImgSize. It is chosen per row, not by the name's ending:
// Default_IconX is ImgSize, GGUnitFXT_IconX is Size. A node without Ivalue finds a fallback only
// under a name Default has: ZXGrid_Edge does, ZXZS_Space1 does not.
#define KIV_SIZE_KEYS(X) \
    X(Default_Height, Default_Height, Size) \
    X(Default_Edge, Default_Edge, Size) \
    X(Default_FontHeight, Default_FontHeight, Size) \
    X(Default_Space, Default_Space, Size) \
    X(Default_Font, Default_Font, Font) \
    X(Default_IconX, Default_IconX, ImgSize) \
    X(Default_IconY, Default_IconY, ImgSize) \
    X(ZXZS_Height, ZXZS_Height, Size) \
    X(ZXZS_FontNameHeight, ZXZS_FontNameHeight, Size) \
    X(ZXZS_FontPriceHeight, ZXZS_FontPriceHeight, Size) \
    X(ZXZS_FontUpDownHeight, ZXZS_FontUpDownHeight, Size) \
    X(ZXZS_Space1, ZXZS_Space1, Size) \
    X(ZXZS_Space2, ZXZS_Space2, Size) \
    X(ZXZS_FontName, ZXZS_FontName, Font) \
    X(ZXZS_FontPrice, ZXZS_FontPrice, Font) \
    X(ZXZS_FontUpDown, ZXZS_FontUpDown, Font) \
    X(ZXGridHead_Height, ZXGridHead_Height, Size) \
    X(ZXGridHead_Edge, ZXGridHead_Edge, Size) \
    X(ZXGridHead_Font, ZXGridHead_Font, Font) \
    X(ZXGrid_Height, ZXGrid_Height, Size) \
    X(ZXGrid_Edge, ZXGrid_Edge, Size) \
    X(ZXGrid_FontHeight, ZXGrid_FontHeight, Size) \
    X(ZXGrid_FontHeightCode, ZXGrid_FontHeightCode, Size) \
    X(ZXGrid_Space, ZXGrid_Space, Size) \
    X(ZXGrid_FontUpDownHeight, ZXGrid_FontUpDownHeight, Size) \
    X(ZXGrid_Font, ZXGrid_Font, Font) \
    X(ZXGrid_FontCode, ZXGrid_FontCode, Font) \
    X(ZXGrid_FontPrice, ZXGrid_FontPrice, Font) \
    X(ZXGrid_FontUpDown, ZXGrid_FontUpDown, Font) \
    X(ZXGrid_FontOther, ZXGrid_FontOther, Font) \
    X(SCSCROLL_Height, SCSCROLL_Height, Size) \
    X(SCSCROLL_Font, SCSCROLL_Font, Font) \
    X(SCLABEL_Height, SCLABEL_Height, Size) \
    X(SCLABEL_Edge, SCLABEL_Edge, Size) \
    X(SCLABEL_Space, SCLABEL_Space, Size) \
    X(SCLABEL_Font, SCLABEL_Font, Font) \
    X(SCLABEL_IconX, SCLABEL_IconX, ImgSize) \
    X(SCLABEL_IconY, SCLABEL_IconY, ImgSize) \
    X(SCZS_Height, SCZS_Height, Size) \
    X(SCZS_FontNameHeight, SCZS_FontNameHeight, Size) \
    X(SCZS_FontPriceHeight, SCZS_FontPriceHeight, Size) \
    X(SCZS_FontUpDownHeight, SCZS_FontUpDownHeight, Size) \
    X(SCZS_Space1, SCZS_Space1, Size) \
    X(SCZS_Space2, SCZS_Space2, Size) \
    X(SCZS_FontName, SCZS_FontName, Font) \
    X(SCZS_FontPrice, SCZS_FontPrice, Font) \
    X(SCZS_FontUpDown, SCZS_FontUpDown, Font) \
    X(SCZS_HGT_Height, SCZS_HGT_Height, Size) \
    X(SCZS_HGT_FontNameHeight, SCZS_HGT_FontNameHeight, Size) \
    X(SCZS_HGT_FontNumHeight, SCZS_HGT_FontNumHeight, Size) \
    X(SCZS_HGT_Space1, SCZS_HGT_Space1, Size) \
    X(SCZS_HGT_FontName, SCZS_HGT_FontName, Font) \
    X(SCZS_HGT_FontNum, SCZS_HGT_FontNum, Font) \
    X(SCBK_Height, SCBK_Height, Size) \
    X(SCBK_FontNameHeight, SCBK_FontNameHeight, Size) \
    X(SCBK_FontUpDownHeight, SCBK_FontUpDownHeight, Size) \
    X(SCBK_FontLedNameHeight, SCBK_FontLedNameHeight, Size) \
    X(SCBK_FontLedUpDownHeight, SCBK_FontLedUpDownHeight, Size) \
    X(SCBK_Space1, SCBK_Space1, Size) \
    X(SCBK_Space2, SCBK_Space2, Size) \
    X(SCBK_FontName, SCBK_FontName, Font) \
    X(SCBK_FontUpDown, SCBK_FontUpDown, Font) \
    X(SCBK_FontLedName, SCBK_FontLedName, Font) \
    X(SCBK_FontLedUpDown, SCBK_FontLedUpDown, Font) \
    X(SCGridHead_Height, SCGridHead_Height, Size) \
    X(SCGridHead_Edge, SCGridHead_Edge, Size) \
    X(SCGridHead_Font, SCGridHead_Font, Font) \
    X(SCGrid_HeightHead, SCGrid_HeightHead, Size) \
    X(SCGrid_Height, SCGrid_Height, Size) \
    X(SCGrid_Edge, SCGrid_Edge, Size) \
    X(SCGrid_FontHeight, SCGrid_FontHeight, Size) \
    X(SCGrid_FontCodeHeight, SCGrid_FontCodeHeight, Size) \
    X(SCGrid_Space, SCGrid_Space, Size) \
    X(SCGrid_FontPriceHeight, SCGrid_FontPriceHeight, Size) \
    X(SCGrid_FontHead, SCGrid_FontHead, Font) \
    X(SCGrid_Font, SCGrid_Font, Font) \
    X(SCGrid_FontCode, SCGrid_FontCode, Font) \
    X(SCGrid_FontPrice, SCGrid_FontPrice, Font) \
    X(SCQQHead_Height, SCQQHead_Height, Size) \
    X(SCQQHead_Edge, SCQQHead_Edge, Size) \
    X(SCQQHead_FontName, SCQQHead_FontName, Font) \
    X(SCQQHead_FontUpDown, SCQQHead_FontUpDown, Font) \
    X(SCQQ_Height, SCQQ_Height, Size) \
    X(SCQQ_Edge, SCQQ_Edge, Size) \
    X(SCQQ_Font, SCQQ_Font, Font) \
    X(SCQQTHead_Height, SCQQTHead_Height, Size) \
    X(SCQQTHead_Font, SCQQTHead_Font, Font) \
    X(SCQQT_Edge, SCQQT_Edge, Size) \
    X(SCQQT_Height, SCQQT_Height, Size) \
    X(SCQQT_Font, SCQQT_Font, Font) \
    X(ZXXGSG_HeightTitleBar, ZXXGSG_HeightTitleBar, Size) \
    X(ZXXGSG_HeightGridHead, ZXXGSG_HeightGridHead, Size) \
    X(ZXXGSG_FontHeightStockName, ZXXGSG_FontHeightStockName, Size) \
    X(ZXXGSG_FontHeightCode, ZXXGSG_FontHeightCode, Size) \
    X(ZXXGSG_Space, ZXXGSG_Space, Size) \
    X(ZXXGSG_FontTitle, ZXXGSG_FontTitle, Font) \
    X(ZXXGSG_FontGridHead, ZXXGSG_FontGridHead, Font) \
    X(ZXXGSG_FontNoInfo, ZXXGSG_FontNoInfo, Font) \
    X(ZXXGSG_FontStockName, ZXXGSG_FontStockName, Font) \
    X(ZXXGSG_FontCode, ZXXGSG_FontCode, Font) \
    X(ZXXGSG_FontOther, ZXXGSG_FontOther, Font) \
    X(GGHQ1_Edge, GGHQ1_Edge, Size) \
    X(GGHQ1_SpaceTop, GGHQ1_SpaceTop, Size) \
    X(GGHQ1_FontPriceHeight, GGHQ1_FontPriceHeight, Size) \
    X(GGHQ1_FontUpDownHeight, GGHQ1_FontUpDownHeight, Size) \
    X(GGHQ1_Space, GGHQ1_Space, Size) \
    X(GGHQ1_WidthMax, GGHQ1_WidthMax, Size) \
    X(GGHQ1_FontPrice, GGHQ1_FontPrice, Font) \
    X(GGHQ1_FontUpDown, GGHQ1_FontUpDown, Font) \
    X(GGHQ2_Edge, GGHQ2_Edge, Size) \
    X(GGHQ2_SpaceTop, GGHQ2_SpaceTop, Size) \
    X(GGHQ2_FontNameHeight, GGHQ2_FontNameHeight, Size) \
    X(GGHQ2_FontNumHeight, GGHQ2_FontNumHeight, Size) \
    X(GGHQ2_Space1, GGHQ2_Space1, Size) \
    X(GGHQ2_Space2, GGHQ2_Space2, Size) \
    X(GGHQ2_FontName, GGHQ2_FontName, Font) \
    X(GGHQ2_FontNum, GGHQ2_FontNum, Font) \
    X(GGHQ22_SpaceTop, GGHQ22_SpaceTop, Size) \
    X(GGHQ22_FontNameHeight, GGHQ22_FontNameHeight, Size) \
    X(GGHQ22_FontUpDownHeight, GGHQ22_FontUpDownHeight, Size) \
    X(GGHQ22_SpaceIndustry, GGHQ22_SpaceIndustry, Size) \
    X(GGHQ22_FontName, GGHQ22_FontName, Font) \
    X(GGHQ22_FontUpDown, GGHQ22_FontUpDown, Font) \
    X(GGHQ22_ImgWidth, GGHQ22_ImgWidth, ImgSize) \
    X(GGHQ3_Edge, GGHQ3_Edge, Size) \
    X(GGHQ3_SpaceTop, GGHQ3_SpaceTop, Size) \
    X(GGHQ3_FontNameHeight, GGHQ3_FontNameHeight, Size) \
    X(GGHQ3_FontNumHeight, GGHQ3_FontNumHeight, Size) \
    X(GGHQ3_Space1, GGHQ3_Space1, Size) \
    X(GGHQ3_Space2, GGHQ3_Space2, Size) \
    X(GGHQ3_SpaceBottom, GGHQ3_SpaceBottom, Size) \
    X(GGHQ3_FontName, GGHQ3_FontName, Font) \
    X(GGHQ3_FontNum, GGHQ3_FontNum, Font) \
    X(GGBAR_Height, GGBAR_Height, Size) \
    X(GGBAR_Font, GGBAR_Font, Font) \
    X(GGBAR_Font2, GGBAR_Font2, Font) \
    X(GGNews_Height, GGNews_Height, Size) \
    X(GGNews_Edge, GGNews_Edge, Size) \
    X(GGNews_FontHeight1, GGNews_FontHeight1, Size) \
    X(GGNews_FontHeight2, GGNews_FontHeight2, Size) \
    X(GGNews_FontTimeHeight, GGNews_FontTimeHeight, Size) \
    X(GGNews_Space, GGNews_Space, Size) \
    X(GGNews_Font, GGNews_Font, Font) \
    X(GGNews_FontTime, GGNews_FontTime, Font) \
    X(GGK_Height, GGK_Height, Size) \
    X(GGK_Edge, GGK_Edge, Size) \
    X(GGK_fst_xjx, GGK_fst_xjx, Size) \
    X(GGK_fst_jjx, GGK_fst_jjx, Size) \
    X(GGK_drfst_xjx, GGK_drfst_xjx, Size) \
    X(GGK_drfst_jjx, GGK_drfst_jjx, Size) \
    X(GGK_fxt_xxx, GGK_fxt_xxx, Size) \
    X(GGKPanKou_Height, GGKPanKou_Height, Size) \
    X(GGKPanKou_Edge, GGKPanKou_Edge, Size) \
    X(GGKPanKou_MMPSpanLine, GGKPanKou_MMPSpanLine, Size) \
    X(GGKPanKou_Font, GGKPanKou_Font, Font) \
    X(GGKPanKou_Font2, GGKPanKou_Font2, Font) \
    X(TOPBAR_Height, TOPBAR_Height, Size) \
    X(TOPBAR_Edge, TOPBAR_Edge, Size) \
    X(TOPBAR_FontHeight, TOPBAR_FontHeight, Size) \
    X(TOPBAR_Space, TOPBAR_Space, Size) \
    X(TOPBAR_Font, TOPBAR_Font, Font) \
    X(TOPBAR_IconX, TOPBAR_IconX, ImgSize) \
    X(TOPBAR_IconY, TOPBAR_IconY, ImgSize) \
    X(BOTTOMBAR_Height, BOTTOMBAR_Height, Size) \
    X(BOTTOMBAR_FontHeight, BOTTOMBAR_FontHeight, Size) \
    X(BOTTOMBAR_Font2Height, BOTTOMBAR_Font2Height, Size) \
    X(BOTTOMBAR_Space, BOTTOMBAR_Space, Size) \
    X(BOTTOMBAR_Font, BOTTOMBAR_Font, Font) \
    X(BOTTOMBAR_Font2, BOTTOMBAR_Font2, Font) \
    X(BOTTOMBAR2_Height, BOTTOMBAR2_Height, Size) \
    X(BOTTOMBAR2_Space, BOTTOMBAR2_Space, Size) \
    X(BOTTOMBAR2_Font, BOTTOMBAR2_Font, Font) \
    X(BOTTOMBAR2_IconX, BOTTOMBAR2_IconX, ImgSize) \
    X(BOTTOMBAR2_IconY, BOTTOMBAR2_IconY, ImgSize) \
    X(Setting_Height, Setting_Height, Size) \
    X(Setting_Space, Setting_Space, Size) \
    X(Setting_Edge, Setting_Edge, Size) \
    X(Setting_SpaceIcon, Setting_SpaceIcon, Size) \
    X(Setting_SpaceArrow, Setting_SpaceArrow, Size) \
    X(Setting_SpaceGroupName, Setting_SpaceGroupName, Size) \
    X(Setting_SpaceBelow, Setting_SpaceBelow, Size) \
    X(Setting_FontFunc, Setting_FontFunc, Font) \
    X(Setting_FontDes, Setting_FontDes, Font) \
    X(Setting_FontGroupName, Setting_FontGroupName, Font) \
    X(Setting_FontBelow, Setting_FontBelow, Font) \
    X(Setting_IconWidth, Setting_IconWidth, ImgSize) \
    X(Setting2_Height, Setting2_Height, Size) \
    X(Setting2_Space, Setting2_Space, Size) \
    X(Setting2_Edge, Setting2_Edge, Size) \
    X(Setting2_SpaceIcon, Setting2_SpaceIcon, Size) \
    X(Setting2_SpaceArrow, Setting2_SpaceArrow, Size) \
    X(Setting2_FontFuncHeight, Setting2_FontFuncHeight, Size) \
    X(Setting2_FontFuncSubHeight, Setting2_FontFuncSubHeight, Size) \
    X(Setting2_SpaceFuncSub, Setting2_SpaceFuncSub, Size) \
    X(Setting2_SpaceGroupName, Setting2_SpaceGroupName, Size) \
    X(Setting2_SpaceBelow, Setting2_SpaceBelow, Size) \
    X(Setting2_FontFunc, Setting2_FontFunc, Font) \
    X(Setting2_FontFuncSub, Setting2_FontFuncSub, Font) \
    X(Setting2_FontDes, Setting2_FontDes, Font) \
    X(Setting2_FontGroupName, Setting2_FontGroupName, Font) \
    X(Setting2_FontBelow, Setting2_FontBelow, Font) \
    X(Setting2_IconWidth, Setting2_IconWidth, ImgSize) \
    X(MsgBox_TitleHeight, MsgBox_TitleHeight, Size) \
    X(MsgBox_ButtonHeight, MsgBox_ButtonHeight, Size) \
    X(MsgBox_FontTitle, MsgBox_FontTitle, Font) \
    X(MsgBox_FontTxt, MsgBox_FontTxt, Font) \
    X(MsgBox_FontBottonTxt, MsgBox_FontBottonTxt, Font) \
    X(TradeLabel_Height, TradeLabel_Height, Size) \
    X(TradeLabel_Font, TradeLabel_Font, Font) \
    X(TradeComponent_Edge, TradeComponent_Edge, Size) \
    X(TradeComponent_Space, TradeComponent_Space, Size) \
    X(TradeComponent_WTFSHeight, TradeComponent_WTFSHeight, Size) \
    X(TradeComponent_InputHeight, TradeComponent_InputHeight, Size) \
    X(TradeComponent_ConfirmHeight, TradeComponent_ConfirmHeight, Size) \
    X(TradeComponent_FontSubHeight, TradeComponent_FontSubHeight, Size) \
    X(TradeComponent_FontWTFS, TradeComponent_FontWTFS, Font) \
    X(TradeComponent_FontInput, TradeComponent_FontInput, Font) \
    X(TradeComponent_FontConfirm, TradeComponent_FontConfirm, Font) \
    X(TradeComponent_FontSub, TradeComponent_FontSub, Font) \
    X(GGBtnBar_Height, GGBtnBar_Height, Size) \
    X(ZXXGRLTitle_Height, ZXXGRLTitle_Height, Size) \
    X(ZXXGRLTitle_Edge, ZXXGRLTitle_Edge, Size) \
    X(ZXXGRLTitle_Font, ZXXGRLTitle_Font, Font) \
    X(ZXXGRLHead_Height, ZXXGRLHead_Height, Size) \
    X(ZXXGRLHead_Edge, ZXXGRLHead_Edge, Size) \
    X(ZXXGRLHead_Font, ZXXGRLHead_Font, Font) \
    X(ZXXGRL_Height, ZXXGRL_Height, Size) \
    X(ZXXGRL_Edge, ZXXGRL_Edge, Size) \
    X(ZXXGRL_HeightNoInfo, ZXXGRL_HeightNoInfo, Size) \
    X(ZXXGRL_FontHeightName, ZXXGRL_FontHeightName, Size) \
    X(ZXXGRL_FontHeightCode, ZXXGRL_FontHeightCode, Size) \
    X(ZXXGRL_Space, ZXXGRL_Space, Size) \
    X(ZXXGRL_FontNoInfo, ZXXGRL_FontNoInfo, Font) \
    X(ZXXGRL_FontName, ZXXGRL_FontName, Font) \
    X(ZXXGRL_FontCode, ZXXGRL_FontCode, Font) \
    X(ZXXGRL_FontOther, ZXXGRL_FontOther, Font) \
    X(ZXXGRL_DateFont, ZXXGRL_DateFont, Font) \
    X(Search_Height, Search_Height, Size) \
    X(Search_Edge, Search_Edge, Size) \
    X(Search_Font, Search_Font, Font) \
    X(Search_History_Height1, Search_History_Height1, Size) \
    X(Search_History_Height2, Search_History_Height2, Size) \
    X(Search_History_Height3, Search_History_Height3, Size) \
    X(Search_History_Font1, Search_History_Font1, Font) \
    X(Search_History_Font2, Search_History_Font2, Font) \
    X(Search_History_FontCode1, Search_History_FontCode1, Font) \
    X(Search_History_FontType, Search_History_FontType, Font) \
    X(Search_History_Font3, Search_History_Font3, Font) \
    X(Search_History_FontAdded, Search_History_FontAdded, Font) \
    X(ZXNull_Space1, ZXNull_Space1, Size) \
    X(ZXNull_Font, ZXNull_Font, Font) \
    X(ZXNull_IconX, ZXNull_IconX, ImgSize) \
    X(GGKTab_Height, GGKTab_Height, Size) \
    X(GGKTab_Font, GGKTab_Font, Font) \
    X(Pop_News_Height, Pop_News_Height, Size) \
    X(Pop_News_Font, Pop_News_Font, Font) \
    X(HP_Width1, HP_Width1, Size) \
    X(HP_Width2, HP_Width2, Size) \
    X(GGUnitFXT_Width, GGUnitFXT_Width, Size) \
    X(GGUnitFXT_MoreWidth, GGUnitFXT_MoreWidth, Size) \
    X(GGUnitFXT_MoreImageWidth, GGUnitFXT_MoreImageWidth, Size) \
    X(GGUnitFXT_PopWidth, GGUnitFXT_PopWidth, Size) \
    X(GGUnitFXT_PopHeight, GGUnitFXT_PopHeight, Size) \
    X(GGUnitFXT_IconX, GGUnitFXT_IconX, Size) \
    X(GGUnitFXT_IconY, GGUnitFXT_IconY, Size) \
    X(GGUnitFXT_Font, GGUnitFXT_Font, Font) \
    X(HQDPZSTSZ_ChartHeight, HQDPZSTSZ_ChartHeight, Size) \
    X(HQDPZSTSZ_TitleHeight, HQDPZSTSZ_TitleHeight, Size) \
    X(HQDPZSTSZ_IndexHeight, HQDPZSTSZ_IndexHeight, Size) \
    X(HQDPZSTSZ_Span1, HQDPZSTSZ_Span1, Size) \
    X(HQDPZSTSZ_Span2, HQDPZSTSZ_Span2, Size) \
    X(HQDPZSTSZ_TimeHeight, HQDPZSTSZ_TimeHeight, Size) \
    X(HQDPZSTSZ_TitleFont, HQDPZSTSZ_TitleFont, Font)
// clang-format on
