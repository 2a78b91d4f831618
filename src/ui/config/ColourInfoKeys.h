// The key tables of ColourInfo, from which its colour properties, setters
// and key lookups are generated (X-macros).
//
//   KIV_COLOUR_SKIN_GROUPS(X)  X("group"): the groups of a skin's colour
//                              set, in the order they are read ("Default"
//                              first, for the fallbacks of the rest)
//   KIV_COLOUR_SKIN_KEYS(X)    X("key", property, Setter): the skin keys,
//                              group "_" node name, each filling the
//                              property of its own name; the one skin key
//                              that fills a scheme colour ("SCGrid_
//                              ZxgInScNameColor" into Zxg_InPmColor) is
//                              mapped in ColourInfo.cpp
//   KIV_COLOUR_SCHEME_KEYS(X)  X("key", property, Setter): the keys of a
//                              scheme colour file and the property each
//                              fills
#pragma once

// clang-format off
#define KIV_COLOUR_SKIN_GROUPS(X) \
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
    X("SCEditHead") \
    X("SCEditSel") \
    X("SCEditUnSel") \
    X("SCQQHead") \
    X("SCQQ") \
    X("SCQQTHead") \
    X("SCQQT") \
    X("ZXXGRLTitle") \
    X("ZXXGRLHead") \
    X("ZXXGRL") \
    X("GGHQ1") \
    X("GGHQ2") \
    X("GGHQ22") \
    X("GGHQ3") \
    X("GGHQ4") \
    X("GGHQ5") \
    X("GGHQ") \
    X("ZBSET") \
    X("GGBAR") \
    X("GGBARSEC") \
    X("GGNews") \
    X("GGKPanKou") \
    X("GGK") \
    X("TOPBAR") \
    X("BOTTOMBAR") \
    X("Setting") \
    X("SettingLeft") \
    X("MsgBox") \
    X("Misc") \
    X("Search") \
    X("Search_History") \
    X("ZXNull") \
    X("GGKTab") \
    X("Level2") \
    X("Pop_News") \
    X("PZDJSZ") \
    X("GGCQCZ") \
    X("GGKEX") \
    X("HQXZZBEX") \
    X("HQDPYDJL")

#define KIV_COLOUR_SKIN_KEYS(X) \
    X("Default_BackColor", Default_BackColor, Default_BackColor) \
    X("Default_TxtColor", Default_TxtColor, Default_TxtColor) \
    X("Default_SubTxtColor", Default_SubTxtColor, Default_SubTxtColor) \
    X("Default_Up", Default_Up, Default_Up) \
    X("Default_Down", Default_Down, Default_Down) \
    X("Default_Level", Default_Level, Default_Level) \
    X("Default_Levelback", Default_Levelback, Default_Levelback) \
    X("Default_CtrlTxtColor", Default_CtrlTxtColor, Default_CtrlTxtColor) \
    X("Default_NoteTxtColor", Default_NoteTxtColor, Default_NoteTxtColor) \
    X("Default_BtnbackColor", Default_BtnbackColor, Default_BtnbackColor) \
    X("Default_BtnTxtColor", Default_BtnTxtColor, Default_BtnTxtColor) \
    X("Default_BtnbackColor_Sel", Default_BtnbackColor_Sel, Default_BtnbackColor_Sel) \
    X("Default_BtnTxtColor_Sel", Default_BtnTxtColor_Sel, Default_BtnTxtColor_Sel) \
    X("Default_DivideColor", Default_DivideColor, Default_DivideColor) \
    X("Default_BorderlineColor", Default_BorderlineColor, Default_BorderlineColor) \
    X("Default_UnderlineColor", Default_UnderlineColor, Default_UnderlineColor) \
    X("Default_TitleBarArrowColor", Default_TitleBarArrowColor, Default_TitleBarArrowColor) \
    X("Default_BackColor_Sel", Default_BackColor_Sel, Default_BackColor_Sel) \
    X("Default_OddRowBackColor", Default_OddRowBackColor, Default_OddRowBackColor) \
    X("Default_EvenRowBackColor", Default_EvenRowBackColor, Default_EvenRowBackColor) \
    X("Default_NameColor", Default_NameColor, Default_NameColor) \
    X("Default_CodeColor", Default_CodeColor, Default_CodeColor) \
    X("Default_PriceColor", Default_PriceColor, Default_PriceColor) \
    X("Default_VolumeColor", Default_VolumeColor, Default_VolumeColor) \
    X("Default_UpDownColor", Default_UpDownColor, Default_UpDownColor) \
    X("Default_LedColor", Default_LedColor, Default_LedColor) \
    X("Default_OtherColor", Default_OtherColor, Default_OtherColor) \
    X("Default_AxisColor", Default_AxisColor, Default_AxisColor) \
    X("Default_TimeColor", Default_TimeColor, Default_TimeColor) \
    X("Default_AreaColor", Default_AreaColor, Default_AreaColor) \
    X("Default_KDotColor", Default_KDotColor, Default_KDotColor) \
    X("Default_ZBColor1", Default_ZBColor1, Default_ZBColor1) \
    X("Default_ZBColor2", Default_ZBColor2, Default_ZBColor2) \
    X("Default_ZBColor3", Default_ZBColor3, Default_ZBColor3) \
    X("Default_CrossColor", Default_CrossColor, Default_CrossColor) \
    X("ZXZS_BackColor", ZXZS_BackColor, ZXZS_BackColor) \
    X("ZXZS_DivideColor", ZXZS_DivideColor, ZXZS_DivideColor) \
    X("ZXZS_NameColor", ZXZS_NameColor, ZXZS_NameColor) \
    X("ZXZS_PriceColor", ZXZS_PriceColor, ZXZS_PriceColor) \
    X("ZXZS_UpDownColor", ZXZS_UpDownColor, ZXZS_UpDownColor) \
    X("ZXGridHead_BackColor", ZXGridHead_BackColor, ZXGridHead_BackColor) \
    X("ZXGridHead_NewStockColor", ZXGridHead_NewStockColor, ZXGridHead_NewStockColor) \
    X("ZXGridHead_TxtColor", ZXGridHead_TxtColor, ZXGridHead_TxtColor) \
    X("ZXGridHead_CtrlTxtColor", ZXGridHead_CtrlTxtColor, ZXGridHead_CtrlTxtColor) \
    X("ZXGridHead_ArrowColor", ZXGridHead_ArrowColor, ZXGridHead_ArrowColor) \
    X("ZXGrid_BackColor", ZXGrid_BackColor, ZXGrid_BackColor) \
    X("ZXGrid_DivideColor", ZXGrid_DivideColor, ZXGrid_DivideColor) \
    X("ZXGrid_BackColor_Sel", ZXGrid_BackColor_Sel, ZXGrid_BackColor_Sel) \
    X("ZXGrid_NameColor", ZXGrid_NameColor, ZXGrid_NameColor) \
    X("ZXGrid_CodeColor", ZXGrid_CodeColor, ZXGrid_CodeColor) \
    X("ZXGrid_PriceColor", ZXGrid_PriceColor, ZXGrid_PriceColor) \
    X("ZXGrid_VolumeColor", ZXGrid_VolumeColor, ZXGrid_VolumeColor) \
    X("ZXGrid_UpDownColor", ZXGrid_UpDownColor, ZXGrid_UpDownColor) \
    X("ZXGrid_OtherColor", ZXGrid_OtherColor, ZXGrid_OtherColor) \
    X("ZXGrid_OddRowBackColor", ZXGrid_OddRowBackColor, ZXGrid_OddRowBackColor) \
    X("ZXGrid_EvenRowBackColor", ZXGrid_EvenRowBackColor, ZXGrid_EvenRowBackColor) \
    X("SCSCROLL_BtnbackColor", SCSCROLL_BtnbackColor, SCSCROLL_BtnbackColor) \
    X("SCSCROLL_BtnTxtColor", SCSCROLL_BtnTxtColor, SCSCROLL_BtnTxtColor) \
    X("SCSCROLL_BtnbackColor_Sel", SCSCROLL_BtnbackColor_Sel, SCSCROLL_BtnbackColor_Sel) \
    X("SCSCROLL_BtnTxtColor_Sel", SCSCROLL_BtnTxtColor_Sel, SCSCROLL_BtnTxtColor_Sel) \
    X("SCSCROLL_CtrlTxtColor", SCSCROLL_CtrlTxtColor, SCSCROLL_CtrlTxtColor) \
    X("SCSCROLL_UnderlineColor", SCSCROLL_UnderlineColor, SCSCROLL_UnderlineColor) \
    X("SCLABEL_BackColor", SCLABEL_BackColor, SCLABEL_BackColor) \
    X("SCLABEL_TxtColor", SCLABEL_TxtColor, SCLABEL_TxtColor) \
    X("SCZS_BackColor", SCZS_BackColor, SCZS_BackColor) \
    X("SCZS_DivideColor", SCZS_DivideColor, SCZS_DivideColor) \
    X("SCZS_NameColor", SCZS_NameColor, SCZS_NameColor) \
    X("SCZS_PriceColor", SCZS_PriceColor, SCZS_PriceColor) \
    X("SCZS_UpDownColor", SCZS_UpDownColor, SCZS_UpDownColor) \
    X("SCZS_HGT_BackColor", SCZS_HGT_BackColor, SCZS_HGT_BackColor) \
    X("SCZS_HGT_NameColor", SCZS_HGT_NameColor, SCZS_HGT_NameColor) \
    X("SCZS_HGT_NumColor", SCZS_HGT_NumColor, SCZS_HGT_NumColor) \
    X("SCZS_HGT_DivideColor", SCZS_HGT_DivideColor, SCZS_HGT_DivideColor) \
    X("SCBK_BackColor", SCBK_BackColor, SCBK_BackColor) \
    X("SCBK_DivideColor", SCBK_DivideColor, SCBK_DivideColor) \
    X("SCBK_NameColor", SCBK_NameColor, SCBK_NameColor) \
    X("SCBK_UpDownColor", SCBK_UpDownColor, SCBK_UpDownColor) \
    X("SCBK_LedNameColor", SCBK_LedNameColor, SCBK_LedNameColor) \
    X("SCBK_LedUpDownColor", SCBK_LedUpDownColor, SCBK_LedUpDownColor) \
    X("SCGridHead_BackColor", SCGridHead_BackColor, SCGridHead_BackColor) \
    X("SCGridHead_DivideColor", SCGridHead_DivideColor, SCGridHead_DivideColor) \
    X("SCGridHead_TxtColor", SCGridHead_TxtColor, SCGridHead_TxtColor) \
    X("SCGridHead_CtrlTxtColor", SCGridHead_CtrlTxtColor, SCGridHead_CtrlTxtColor) \
    X("SCGridHead_ArrowColor", SCGridHead_ArrowColor, SCGridHead_ArrowColor) \
    X("SCGrid_BackColor", SCGrid_BackColor, SCGrid_BackColor) \
    X("SCGrid_DivideColor", SCGrid_DivideColor, SCGrid_DivideColor) \
    X("SCGrid_BackColor_Sel", SCGrid_BackColor_Sel, SCGrid_BackColor_Sel) \
    X("SCGrid_NameColor", SCGrid_NameColor, SCGrid_NameColor) \
    X("SCGrid_CodeColor", SCGrid_CodeColor, SCGrid_CodeColor) \
    X("SCGrid_PriceColor", SCGrid_PriceColor, SCGrid_PriceColor) \
    X("SCGrid_VolumeColor", SCGrid_VolumeColor, SCGrid_VolumeColor) \
    X("SCGrid_UpDownColor", SCGrid_UpDownColor, SCGrid_UpDownColor) \
    X("SCGrid_LedColor", SCGrid_LedColor, SCGrid_LedColor) \
    X("SCGrid_VolumeRatioColor", SCGrid_VolumeRatioColor, SCGrid_VolumeRatioColor) \
    X("SCGrid_OddRowBackColor", SCGrid_OddRowBackColor, SCGrid_OddRowBackColor) \
    X("SCGrid_EvenRowBackColor", SCGrid_EvenRowBackColor, SCGrid_EvenRowBackColor) \
    X("SCEditHead_BackColor", SCEditHead_BackColor, SCEditHead_BackColor) \
    X("SCEditHead_TxtColor", SCEditHead_TxtColor, SCEditHead_TxtColor) \
    X("SCEditHead_CtrlTxtColor", SCEditHead_CtrlTxtColor, SCEditHead_CtrlTxtColor) \
    X("SCEditSel_BackColor", SCEditSel_BackColor, SCEditSel_BackColor) \
    X("SCEditSel_BtnbackColor", SCEditSel_BtnbackColor, SCEditSel_BtnbackColor) \
    X("SCEditSel_BtnTxtColor", SCEditSel_BtnTxtColor, SCEditSel_BtnTxtColor) \
    X("SCEditSel_BtnbackColor_Sel", SCEditSel_BtnbackColor_Sel, SCEditSel_BtnbackColor_Sel) \
    X("SCEditSel_BtnTxtColor_Sel", SCEditSel_BtnTxtColor_Sel, SCEditSel_BtnTxtColor_Sel) \
    X("SCEditSel_SubTxtColor", SCEditSel_SubTxtColor, SCEditSel_SubTxtColor) \
    X("SCEditSel_DivideColor", SCEditSel_DivideColor, SCEditSel_DivideColor) \
    X("SCEditUnSel_BackColor", SCEditUnSel_BackColor, SCEditUnSel_BackColor) \
    X("SCEditUnSel_BtnbackColor", SCEditUnSel_BtnbackColor, SCEditUnSel_BtnbackColor) \
    X("SCEditUnSel_BtnTxtColor", SCEditUnSel_BtnTxtColor, SCEditUnSel_BtnTxtColor) \
    X("SCEditUnSel_BtnbackColor_Sel", SCEditUnSel_BtnbackColor_Sel, SCEditUnSel_BtnbackColor_Sel) \
    X("SCEditUnSel_BtnTxtColor_Sel", SCEditUnSel_BtnTxtColor_Sel, SCEditUnSel_BtnTxtColor_Sel) \
    X("SCEditUnSel_SubTxtColor", SCEditUnSel_SubTxtColor, SCEditUnSel_SubTxtColor) \
    X("SCEditUnSel_DivideColor", SCEditUnSel_DivideColor, SCEditUnSel_DivideColor) \
    X("SCQQHead_BackColor", SCQQHead_BackColor, SCQQHead_BackColor) \
    X("SCQQHead_NameColor", SCQQHead_NameColor, SCQQHead_NameColor) \
    X("SCQQHead_UpDownColor", SCQQHead_UpDownColor, SCQQHead_UpDownColor) \
    X("SCQQ_BackColor", SCQQ_BackColor, SCQQ_BackColor) \
    X("SCQQ_BackColor_Sel", SCQQ_BackColor_Sel, SCQQ_BackColor_Sel) \
    X("SCQQ_DivideColor", SCQQ_DivideColor, SCQQ_DivideColor) \
    X("SCQQ_TxtColor", SCQQ_TxtColor, SCQQ_TxtColor) \
    X("SCQQTHead_UpBackColor", SCQQTHead_UpBackColor, SCQQTHead_UpBackColor) \
    X("SCQQTHead_GouBackColor", SCQQTHead_GouBackColor, SCQQTHead_GouBackColor) \
    X("SCQQTHead_DownBackColor", SCQQTHead_DownBackColor, SCQQTHead_DownBackColor) \
    X("SCQQTHead_GuBackColor", SCQQTHead_GuBackColor, SCQQTHead_GuBackColor) \
    X("SCQQTHead_TxtColor", SCQQTHead_TxtColor, SCQQTHead_TxtColor) \
    X("SCQQT_BackColor", SCQQT_BackColor, SCQQT_BackColor) \
    X("SCQQT_BackColor_Sel", SCQQT_BackColor_Sel, SCQQT_BackColor_Sel) \
    X("SCQQT_OddRowBackColor", SCQQT_OddRowBackColor, SCQQT_OddRowBackColor) \
    X("SCQQT_EvenRowBackColor", SCQQT_EvenRowBackColor, SCQQT_EvenRowBackColor) \
    X("SCQQT_TxtColor", SCQQT_TxtColor, SCQQT_TxtColor) \
    X("SCQQT_DivideColor", SCQQT_DivideColor, SCQQT_DivideColor) \
    X("SCQQT_PingQuanBackColor", SCQQT_PingQuanBackColor, SCQQT_PingQuanBackColor) \
    X("SCQQT_XingQuanBackColor", SCQQT_XingQuanBackColor, SCQQT_XingQuanBackColor) \
    X("SCQQT_PingQuanTxtColor", SCQQT_PingQuanTxtColor, SCQQT_PingQuanTxtColor) \
    X("SCQQT_XingQuanTxtColor", SCQQT_XingQuanTxtColor, SCQQT_XingQuanTxtColor) \
    X("SCQQT_OtherTxtColor", SCQQT_OtherTxtColor, SCQQT_OtherTxtColor) \
    X("ZXXGRLTitle_BackColor", ZXXGRLTitle_BackColor, ZXXGRLTitle_BackColor) \
    X("ZXXGRLTitle_TxtColor", ZXXGRLTitle_TxtColor, ZXXGRLTitle_TxtColor) \
    X("ZXXGRLHead_BackColor", ZXXGRLHead_BackColor, ZXXGRLHead_BackColor) \
    X("ZXXGRLHead_DivideColor", ZXXGRLHead_DivideColor, ZXXGRLHead_DivideColor) \
    X("ZXXGRLHead_TxtColor", ZXXGRLHead_TxtColor, ZXXGRLHead_TxtColor) \
    X("ZXXGRL_DivideColor", ZXXGRL_DivideColor, ZXXGRL_DivideColor) \
    X("ZXXGRL_BackColor_Sel", ZXXGRL_BackColor_Sel, ZXXGRL_BackColor_Sel) \
    X("ZXXGRL_SubTxtColor", ZXXGRL_SubTxtColor, ZXXGRL_SubTxtColor) \
    X("ZXXGRL_NameColor", ZXXGRL_NameColor, ZXXGRL_NameColor) \
    X("ZXXGRL_CodeColor", ZXXGRL_CodeColor, ZXXGRL_CodeColor) \
    X("ZXXGRL_OtherColor", ZXXGRL_OtherColor, ZXXGRL_OtherColor) \
    X("ZXXGRL_BackColor", ZXXGRL_BackColor, ZXXGRL_BackColor) \
    X("ZXXGRL_GuTxtColor", ZXXGRL_GuTxtColor, ZXXGRL_GuTxtColor) \
    X("GGHQ1_BackColor", GGHQ1_BackColor, GGHQ1_BackColor) \
    X("GGHQ1_MoreTxtColor", GGHQ1_MoreTxtColor, GGHQ1_MoreTxtColor) \
    X("GGHQ1_TxtColor", GGHQ1_TxtColor, GGHQ1_TxtColor) \
    X("GGHQ1_PriceColor", GGHQ1_PriceColor, GGHQ1_PriceColor) \
    X("GGHQ1_UpDownColor", GGHQ1_UpDownColor, GGHQ1_UpDownColor) \
    X("GGHQ1_Down", GGHQ1_Down, GGHQ1_Down) \
    X("GGHQ1_Level", GGHQ1_Level, GGHQ1_Level) \
    X("GGHQ1_BtnItemTxtColor", GGHQ1_BtnItemTxtColor, GGHQ1_BtnItemTxtColor) \
    X("GGHQ2_BackColor", GGHQ2_BackColor, GGHQ2_BackColor) \
    X("GGHQ2_NameColor", GGHQ2_NameColor, GGHQ2_NameColor) \
    X("GGHQ2_NumColor", GGHQ2_NumColor, GGHQ2_NumColor) \
    X("GGHQ22_BackColor", GGHQ22_BackColor, GGHQ22_BackColor) \
    X("GGHQ22_NameColor", GGHQ22_NameColor, GGHQ22_NameColor) \
    X("GGHQ22_UpDownColor", GGHQ22_UpDownColor, GGHQ22_UpDownColor) \
    X("GGHQ3_BackColor", GGHQ3_BackColor, GGHQ3_BackColor) \
    X("GGHQ3_NameColor", GGHQ3_NameColor, GGHQ3_NameColor) \
    X("GGHQ3_NumColor", GGHQ3_NumColor, GGHQ3_NumColor) \
    X("GGHQ4_BidLabBackColor", GGHQ4_BidLabBackColor, GGHQ4_BidLabBackColor) \
    X("GGHQ4_LabBackColor", GGHQ4_LabBackColor, GGHQ4_LabBackColor) \
    X("GGHQ4_LabTxtColor", GGHQ4_LabTxtColor, GGHQ4_LabTxtColor) \
    X("GGHQ4_TabBackColor", GGHQ4_TabBackColor, GGHQ4_TabBackColor) \
    X("GGHQ4_BtnTxtColor_Sel", GGHQ4_BtnTxtColor_Sel, GGHQ4_BtnTxtColor_Sel) \
    X("GGHQ4_BtnTxtColor", GGHQ4_BtnTxtColor, GGHQ4_BtnTxtColor) \
    X("GGHQ4_TitleBackColor", GGHQ4_TitleBackColor, GGHQ4_TitleBackColor) \
    X("GGHQ4_TextColor", GGHQ4_TextColor, GGHQ4_TextColor) \
    X("GGHQ4_NoteTextColor", GGHQ4_NoteTextColor, GGHQ4_NoteTextColor) \
    X("GGHQ4_IndexTextColor", GGHQ4_IndexTextColor, GGHQ4_IndexTextColor) \
    X("GGHQ4_BackColor", GGHQ4_BackColor, GGHQ4_BackColor) \
    X("GGHQ4_SelectedTextColor", GGHQ4_SelectedTextColor, GGHQ4_SelectedTextColor) \
    X("GGHQ4_UnderlineColor", GGHQ4_UnderlineColor, GGHQ4_UnderlineColor) \
    X("GGHQ4_UnderlineColor2", GGHQ4_UnderlineColor2, GGHQ4_UnderlineColor2) \
    X("GGHQ4_BtnFrameColor2", GGHQ4_BtnFrameColor2, GGHQ4_BtnFrameColor2) \
    X("GGHQ4_SelectedBackColor", GGHQ4_SelectedBackColor, GGHQ4_SelectedBackColor) \
    X("GGHQ5_PopBackColor", GGHQ5_PopBackColor, GGHQ5_PopBackColor) \
    X("GGHQ5_PopTxtColor", GGHQ5_PopTxtColor, GGHQ5_PopTxtColor) \
    X("GGHQ5_PopTxtColorUp", GGHQ5_PopTxtColorUp, GGHQ5_PopTxtColorUp) \
    X("GGHQ5_PopTxtColorDown", GGHQ5_PopTxtColorDown, GGHQ5_PopTxtColorDown) \
    X("GGHQ_BackColor", GGHQ_BackColor, GGHQ_BackColor) \
    X("GGHQ_PriceColor", GGHQ_PriceColor, GGHQ_PriceColor) \
    X("GGHQ_UpDownColor", GGHQ_UpDownColor, GGHQ_UpDownColor) \
    X("GGHQ_LabelNameColor", GGHQ_LabelNameColor, GGHQ_LabelNameColor) \
    X("GGHQ_LabelNumColor", GGHQ_LabelNumColor, GGHQ_LabelNumColor) \
    X("GGHQ_IndustryNameColor", GGHQ_IndustryNameColor, GGHQ_IndustryNameColor) \
    X("GGHQ_IndustryUpDownColor", GGHQ_IndustryUpDownColor, GGHQ_IndustryUpDownColor) \
    X("ZBSET_BackColor", ZBSET_BackColor, ZBSET_BackColor) \
    X("ZBSET_NameTxtColor", ZBSET_NameTxtColor, ZBSET_NameTxtColor) \
    X("ZBSET_MainTxtColor", ZBSET_MainTxtColor, ZBSET_MainTxtColor) \
    X("ZBSET_TitleBackColor", ZBSET_TitleBackColor, ZBSET_TitleBackColor) \
    X("ZBSET_TitleTxtColor", ZBSET_TitleTxtColor, ZBSET_TitleTxtColor) \
    X("ZBSET_ZbTxtColor", ZBSET_ZbTxtColor, ZBSET_ZbTxtColor) \
    X("ZBSET_HstTxtColor", ZBSET_HstTxtColor, ZBSET_HstTxtColor) \
    X("ZBSET_BackColor3_sel", ZBSET_BackColor3_sel, ZBSET_BackColor3_sel) \
    X("GGBAR_BorderlineColor", GGBAR_BorderlineColor, GGBAR_BorderlineColor) \
    X("GGBAR_BtnbackColor", GGBAR_BtnbackColor, GGBAR_BtnbackColor) \
    X("GGBAR_BtnTxtColor", GGBAR_BtnTxtColor, GGBAR_BtnTxtColor) \
    X("GGBAR_BtnbackColor_Sel", GGBAR_BtnbackColor_Sel, GGBAR_BtnbackColor_Sel) \
    X("GGBAR_BtnTxtColor_Sel", GGBAR_BtnTxtColor_Sel, GGBAR_BtnTxtColor_Sel) \
    X("GGBAR_UplineColor", GGBAR_UplineColor, GGBAR_UplineColor) \
    X("GGBAR_UnderlineColor", GGBAR_UnderlineColor, GGBAR_UnderlineColor) \
    X("GGBAR_UnderlineColor2", GGBAR_UnderlineColor2, GGBAR_UnderlineColor2) \
    X("GGBARSEC_BackColor", GGBARSEC_BackColor, GGBARSEC_BackColor) \
    X("GGBARSEC_BorderlineColor", GGBARSEC_BorderlineColor, GGBARSEC_BorderlineColor) \
    X("GGBARSEC_BtnbackColor", GGBARSEC_BtnbackColor, GGBARSEC_BtnbackColor) \
    X("GGBARSEC_BtnTxtColor", GGBARSEC_BtnTxtColor, GGBARSEC_BtnTxtColor) \
    X("GGBARSEC_BtnbackColor_Sel", GGBARSEC_BtnbackColor_Sel, GGBARSEC_BtnbackColor_Sel) \
    X("GGBARSEC_BtnTxtColor_Sel", GGBARSEC_BtnTxtColor_Sel, GGBARSEC_BtnTxtColor_Sel) \
    X("GGBARSEC_UplineColor", GGBARSEC_UplineColor, GGBARSEC_UplineColor) \
    X("GGBARSEC_UnderlineColor", GGBARSEC_UnderlineColor, GGBARSEC_UnderlineColor) \
    X("GGBARSEC_UnderlineColor2", GGBARSEC_UnderlineColor2, GGBARSEC_UnderlineColor2) \
    X("GGNews_BackColor", GGNews_BackColor, GGNews_BackColor) \
    X("GGNews_DivideColor", GGNews_DivideColor, GGNews_DivideColor) \
    X("GGNews_BackColor_Sel", GGNews_BackColor_Sel, GGNews_BackColor_Sel) \
    X("GGNews_TxtColor", GGNews_TxtColor, GGNews_TxtColor) \
    X("GGNews_TimeColor", GGNews_TimeColor, GGNews_TimeColor) \
    X("GGKPanKou_BackColor", GGKPanKou_BackColor, GGKPanKou_BackColor) \
    X("GGKPanKou_DivideColor", GGKPanKou_DivideColor, GGKPanKou_DivideColor) \
    X("GGKPanKou_TxtColor", GGKPanKou_TxtColor, GGKPanKou_TxtColor) \
    X("GGKPanKou_PriceColor", GGKPanKou_PriceColor, GGKPanKou_PriceColor) \
    X("GGKPanKou_VolumeColor", GGKPanKou_VolumeColor, GGKPanKou_VolumeColor) \
    X("GGKPanKou_BigMountColor", GGKPanKou_BigMountColor, GGKPanKou_BigMountColor) \
    X("GGK_TimeColor", GGK_TimeColor, GGK_TimeColor) \
    X("GGK_BackColor", GGK_BackColor, GGK_BackColor) \
    X("GGK_NameColor", GGK_NameColor, GGK_NameColor) \
    X("GGK_Up", GGK_Up, GGK_Up) \
    X("GGK_Down", GGK_Down, GGK_Down) \
    X("GGK_Level", GGK_Level, GGK_Level) \
    X("GGK_AxisColor", GGK_AxisColor, GGK_AxisColor) \
    X("GGK_CrossColor", GGK_CrossColor, GGK_CrossColor) \
    X("GGK_VolumeColor", GGK_VolumeColor, GGK_VolumeColor) \
    X("GGK_HstTxtColor", GGK_HstTxtColor, GGK_HstTxtColor) \
    X("GGK_HstBackColor", GGK_HstBackColor, GGK_HstBackColor) \
    X("TOPBAR_BackColor", TOPBAR_BackColor, TOPBAR_BackColor) \
    X("TOPBAR_TxtColor", TOPBAR_TxtColor, TOPBAR_TxtColor) \
    X("TOPBAR_BtnTxtColor_Sel", TOPBAR_BtnTxtColor_Sel, TOPBAR_BtnTxtColor_Sel) \
    X("TOPBAR_BtnTxtColor", TOPBAR_BtnTxtColor, TOPBAR_BtnTxtColor) \
    X("TOPBAR_SubTxtColor", TOPBAR_SubTxtColor, TOPBAR_SubTxtColor) \
    X("BOTTOMBAR_BtnbackColor", BOTTOMBAR_BtnbackColor, BOTTOMBAR_BtnbackColor) \
    X("BOTTOMBAR_BtnbackColor_Sel", BOTTOMBAR_BtnbackColor_Sel, BOTTOMBAR_BtnbackColor_Sel) \
    X("BOTTOMBAR_BtnTxtColor", BOTTOMBAR_BtnTxtColor, BOTTOMBAR_BtnTxtColor) \
    X("BOTTOMBAR_BtnTxtColor_Sel", BOTTOMBAR_BtnTxtColor_Sel, BOTTOMBAR_BtnTxtColor_Sel) \
    X("Setting_BackColor", Setting_BackColor, Setting_BackColor) \
    X("Setting_BackColor1", Setting_BackColor1, Setting_BackColor1) \
    X("Setting_BackColor1_sel", Setting_BackColor1_sel, Setting_BackColor1_sel) \
    X("Setting_DivideColor", Setting_DivideColor, Setting_DivideColor) \
    X("Setting_TxtColor", Setting_TxtColor, Setting_TxtColor) \
    X("Setting_SubTxtColor", Setting_SubTxtColor, Setting_SubTxtColor) \
    X("Setting_NoteTxtColor", Setting_NoteTxtColor, Setting_NoteTxtColor) \
    X("Setting_NoteTxtColor2", Setting_NoteTxtColor2, Setting_NoteTxtColor2) \
    X("Setting_NoteTxtColor3", Setting_NoteTxtColor3, Setting_NoteTxtColor3) \
    X("SettingLeft_DivideColor", SettingLeft_DivideColor, SettingLeft_DivideColor) \
    X("SettingLeft_TxtColor", SettingLeft_TxtColor, SettingLeft_TxtColor) \
    X("SettingLeft_BackColor1_sel", SettingLeft_BackColor1_sel, SettingLeft_BackColor1_sel) \
    X("SettingLeft_NoteTxtColor", SettingLeft_NoteTxtColor, SettingLeft_NoteTxtColor) \
    X("MsgBox_BackColor", MsgBox_BackColor, MsgBox_BackColor) \
    X("MsgBox_BackColor2", MsgBox_BackColor2, MsgBox_BackColor2) \
    X("MsgBox_BackColor3", MsgBox_BackColor3, MsgBox_BackColor3) \
    X("MsgBox_DivideColor", MsgBox_DivideColor, MsgBox_DivideColor) \
    X("MsgBox_DivideColor2", MsgBox_DivideColor2, MsgBox_DivideColor2) \
    X("MsgBox_TxtColor", MsgBox_TxtColor, MsgBox_TxtColor) \
    X("MsgBox_TxtColor2", MsgBox_TxtColor2, MsgBox_TxtColor2) \
    X("MsgBox_TxtColor3", MsgBox_TxtColor3, MsgBox_TxtColor3) \
    X("Misc_LabelColor", Misc_LabelColor, Misc_LabelColor) \
    X("Misc_LabelTxtColor", Misc_LabelTxtColor, Misc_LabelTxtColor) \
    X("Misc_HintTxtColor", Misc_HintTxtColor, Misc_HintTxtColor) \
    X("Search_BackColor", Search_BackColor, Search_BackColor) \
    X("Search_TxtColor", Search_TxtColor, Search_TxtColor) \
    X("Search_NoteTxtColor", Search_NoteTxtColor, Search_NoteTxtColor) \
    X("Search_History_BackColor", Search_History_BackColor, Search_History_BackColor) \
    X("Search_History_BackColor_Sel", Search_History_BackColor_Sel, Search_History_BackColor_Sel) \
    X("Search_History_TxtColor", Search_History_TxtColor, Search_History_TxtColor) \
    X("Search_History_SubTxtColor", Search_History_SubTxtColor, Search_History_SubTxtColor) \
    X("Search_History_NoteTxtColor", Search_History_NoteTxtColor, Search_History_NoteTxtColor) \
    X("Search_History_TypeTxtColor", Search_History_TypeTxtColor, Search_History_TypeTxtColor) \
    X("Search_History_AddedTxtColor", Search_History_AddedTxtColor, Search_History_AddedTxtColor) \
    X("Search_History_CtrlTxtColor", Search_History_CtrlTxtColor, Search_History_CtrlTxtColor) \
    X("Search_History_DivideColor", Search_History_DivideColor, Search_History_DivideColor) \
    X("ZXNull_TxtColor", ZXNull_TxtColor, ZXNull_TxtColor) \
    X("GGKTab_BtnbackColor", GGKTab_BtnbackColor, GGKTab_BtnbackColor) \
    X("GGKTab_BtnTxtColor", GGKTab_BtnTxtColor, GGKTab_BtnTxtColor) \
    X("GGKTab_BtnbackColor_Sel", GGKTab_BtnbackColor_Sel, GGKTab_BtnbackColor_Sel) \
    X("GGKTab_BtnTxtColor_Sel", GGKTab_BtnTxtColor_Sel, GGKTab_BtnTxtColor_Sel) \
    X("GGKTab_UnderlineColor", GGKTab_UnderlineColor, GGKTab_UnderlineColor) \
    X("GGKTab_UnderlineColor2", GGKTab_UnderlineColor2, GGKTab_UnderlineColor2) \
    X("Level2_BtnBackColor", Level2_BtnBackColor, Level2_BtnBackColor) \
    X("Pop_News_BackColor", Pop_News_BackColor, Pop_News_BackColor) \
    X("Pop_News_BackColor_Sel", Pop_News_BackColor_Sel, Pop_News_BackColor_Sel) \
    X("Pop_News_TxtColor", Pop_News_TxtColor, Pop_News_TxtColor) \
    X("Pop_News_DivideColor", Pop_News_DivideColor, Pop_News_DivideColor) \
    X("PZDJSZ_BackColor", PZDJSZ_BackColor, PZDJSZ_BackColor) \
    X("PZDJSZ_TipColor", PZDJSZ_TipColor, PZDJSZ_TipColor) \
    X("PZDJSZ_TitleBackColor", PZDJSZ_TitleBackColor, PZDJSZ_TitleBackColor) \
    X("PZDJSZ_TitleTextColor", PZDJSZ_TitleTextColor, PZDJSZ_TitleTextColor) \
    X("PZDJSZ_BtnTxtColor", PZDJSZ_BtnTxtColor, PZDJSZ_BtnTxtColor) \
    X("PZDJSZ_BtnBackColor", PZDJSZ_BtnBackColor, PZDJSZ_BtnBackColor) \
    X("PZDJSZ_BtnFrameColor", PZDJSZ_BtnFrameColor, PZDJSZ_BtnFrameColor) \
    X("PZDJSZ_BtnTxtColor_Sel", PZDJSZ_BtnTxtColor_Sel, PZDJSZ_BtnTxtColor_Sel) \
    X("PZDJSZ_BtnBackColor_Sel", PZDJSZ_BtnBackColor_Sel, PZDJSZ_BtnBackColor_Sel) \
    X("PZDJSZ_BtnFrameColor_Sel", PZDJSZ_BtnFrameColor_Sel, PZDJSZ_BtnFrameColor_Sel) \
    X("PZDJSZ_ZstDjColor1", PZDJSZ_ZstDjColor1, PZDJSZ_ZstDjColor1) \
    X("PZDJSZ_ZstDjColor2", PZDJSZ_ZstDjColor2, PZDJSZ_ZstDjColor2) \
    X("PZDJSZ_ZstDjColor3", PZDJSZ_ZstDjColor3, PZDJSZ_ZstDjColor3) \
    X("PZDJSZ_FxtDjColor1", PZDJSZ_FxtDjColor1, PZDJSZ_FxtDjColor1) \
    X("GGCQCZ_BackColor", GGCQCZ_BackColor, GGCQCZ_BackColor) \
    X("GGCQCZ_TitleBackColor", GGCQCZ_TitleBackColor, GGCQCZ_TitleBackColor) \
    X("GGCQCZ_TitleTextColor", GGCQCZ_TitleTextColor, GGCQCZ_TitleTextColor) \
    X("GGCQCZ_HeadTxtColor", GGCQCZ_HeadTxtColor, GGCQCZ_HeadTxtColor) \
    X("GGCQCZ_TxtColor", GGCQCZ_TxtColor, GGCQCZ_TxtColor) \
    X("GGCQCZ_TxtColor2", GGCQCZ_TxtColor2, GGCQCZ_TxtColor2) \
    X("GGKEX_CbxColor", GGKEX_CbxColor, GGKEX_CbxColor) \
    X("GGKEX_JColor", GGKEX_JColor, GGKEX_JColor) \
    X("GGKEX_BColor", GGKEX_BColor, GGKEX_BColor) \
    X("GGKEX_SColor", GGKEX_SColor, GGKEX_SColor) \
    X("GGKEX_TColor", GGKEX_TColor, GGKEX_TColor) \
    X("GGKEX_QColor", GGKEX_QColor, GGKEX_QColor) \
    X("HQXZZBEX_SzBtnTxtColor", HQXZZBEX_SzBtnTxtColor, HQXZZBEX_SzBtnTxtColor) \
    X("HQXZZBEX_AddBtnTxtColor", HQXZZBEX_AddBtnTxtColor, HQXZZBEX_AddBtnTxtColor) \
    X("HQDPYDJL_BackColor", HQDPYDJL_BackColor, HQDPYDJL_BackColor) \
    X("HQDPYDJL_DivideColor", HQDPYDJL_DivideColor, HQDPYDJL_DivideColor) \
    X("HQDPYDJL_BtnBackColor", HQDPYDJL_BtnBackColor, HQDPYDJL_BtnBackColor) \
    X("HQDPYDJL_TitleTextColor", HQDPYDJL_TitleTextColor, HQDPYDJL_TitleTextColor) \
    X("HQDPYDJL_HeadTxtColor", HQDPYDJL_HeadTxtColor, HQDPYDJL_HeadTxtColor) \
    X("HQDPYDJL_CtrlTxtColor", HQDPYDJL_CtrlTxtColor, HQDPYDJL_CtrlTxtColor) \
    X("HQDPYDJL_BtnTxtColor", HQDPYDJL_BtnTxtColor, HQDPYDJL_BtnTxtColor) \
    X("HQDPYDJL_BtnTxtColor_Sel", HQDPYDJL_BtnTxtColor_Sel, HQDPYDJL_BtnTxtColor_Sel) \
    X("HQDPYDJL_Up", HQDPYDJL_Up, HQDPYDJL_Up) \
    X("HQDPYDJL_Down", HQDPYDJL_Down, HQDPYDJL_Down) \
    X("HQDPYDJL_Level", HQDPYDJL_Level, HQDPYDJL_Level) \
    X("HQDPYDJL_NoteTxtColor", HQDPYDJL_NoteTxtColor, HQDPYDJL_NoteTxtColor) \
    X("HQDPYDJL_DateColor", HQDPYDJL_DateColor, HQDPYDJL_DateColor)

#define KIV_COLOUR_SCHEME_KEYS(X) \
    X("Ggbaseinfo_labeltextColor", Ggbaseinfo_labeltextColor, Ggbaseinfo_labeltextColor) \
    X("Ggbaseinfo_labeltextColor2", Ggbaseinfo_labeltextColor2, Ggbaseinfo_labeltextColor2) \
    X("Ggbaseinfo_textColor_up", Ggbaseinfo_textColor_up, Ggbaseinfo_textColor_up) \
    X("Ggbaseinfo_textColor_down", Ggbaseinfo_textColor_down, Ggbaseinfo_textColor_down) \
    X("Ggbaseinfo_textColor_level", Ggbaseinfo_textColor_level, Ggbaseinfo_textColor_level) \
    X("Ggbaseinfo_textColor_level2", Ggbaseinfo_textColor_level2, Ggbaseinfo_textColor_level2) \
    X("Ggbaseinfo_textColor_hyup", Ggbaseinfo_textColor_hyup, Ggbaseinfo_textColor_hyup) \
    X("Ggbaseinfo_textColor_hydown", Ggbaseinfo_textColor_hydown, Ggbaseinfo_textColor_hydown) \
    X("Ggbaseinfo_textColor_hyname", Ggbaseinfo_textColor_hyname, Ggbaseinfo_textColor_hyname) \
    X("Ggbaseinfo_textColor_hqlevel", Ggbaseinfo_textColor_hqlevel, Ggbaseinfo_textColor_hqlevel) \
    X("Ggbaseinfo_textColor_zflevel", Ggbaseinfo_textColor_zflevel, Ggbaseinfo_textColor_zflevel) \
    X("Ggbaseinfo_textColor_zfupdown", Ggbaseinfo_textColor_zfupdown, Ggbaseinfo_textColor_zfupdown) \
    X("Ggbaseinfo_backColor_up", Ggbaseinfo_backColor_up, Ggbaseinfo_backColor_up) \
    X("Ggbaseinfo_backColor_down", Ggbaseinfo_backColor_down, Ggbaseinfo_backColor_down) \
    X("Ggbaseinfo_backColor_level", Ggbaseinfo_backColor_level, Ggbaseinfo_backColor_level) \
    X("Ggbaseinfo_gqrColor", Ggbaseinfo_gqrColor, Ggbaseinfo_gqrColor) \
    X("Ggbaseinfo_arcColor", Ggbaseinfo_arcColor, Ggbaseinfo_arcColor) \
    X("SC_GgNameColor", SC_GgNameColor, SC_GgNameColor) \
    X("SC_BkNameColor", SC_BkNameColor, SC_BkNameColor) \
    X("SC_ZsLineColor", SC_ZsLineColor, SC_ZsLineColor) \
    X("SC_MoreTxtColor", SC_MoreTxtColor, SC_MoreTxtColor) \
    X("SC_HgtedColor", SC_HgtedColor, SC_HgtedColor) \
    X("SC_BklzgNameColor", SC_BklzgNameColor, SC_BklzgNameColor) \
    X("SC_BklzgZfColor", SC_BklzgZfColor, SC_BklzgZfColor) \
    X("SC_HeadTxtColor", SC_HeadTxtColor, SC_HeadTxtColor) \
    X("SC_ZSNAMEColor", SC_ZSNAMEColor, SC_ZSNAMEColor) \
    X("Sc_HeadBackColor", Sc_HeadBackColor, Sc_HeadBackColor) \
    X("GgJy_BuyLineColor", GgJy_BuyLineColor, GgJy_BuyLineColor) \
    X("GgJy_SellLineColor", GgJy_SellLineColor, GgJy_SellLineColor) \
    X("GgJy_TxtFocusColor", GgJy_TxtFocusColor, GgJy_TxtFocusColor) \
    X("GgJy_textColor", GgJy_textColor, GgJy_textColor) \
    X("GgJy_UnloginBSBackColor", GgJy_UnloginBSBackColor, GgJy_UnloginBSBackColor) \
    X("GgJy_loginBackColor", GgJy_loginBackColor, GgJy_loginBackColor) \
    X("GgJy_BuyBackColor", GgJy_BuyBackColor, GgJy_BuyBackColor) \
    X("GgJy_SellBackColor", GgJy_SellBackColor, GgJy_SellBackColor) \
    X("GgJy_editBackColor", GgJy_editBackColor, GgJy_editBackColor) \
    X("GgJy_BackColor", GgJy_BackColor, GgJy_BackColor) \
    X("GgTrade_TxtSelColor", GgTrade_TxtSelColor, GgTrade_TxtSelColor) \
    X("GgTrade_TxtColor", GgTrade_TxtColor, GgTrade_TxtColor) \
    X("GgTrade_BackColor", GgTrade_BackColor, GgTrade_BackColor) \
    X("GG_MmpNameColor", GG_MmpNameColor, GG_MmpNameColor) \
    X("Txqq_Header_Mid_GouBackColor", Txqq_Header_Mid_GouBackColor, Txqq_Header_Mid_GouBackColor) \
    X("Txqq_Header_Mid_GuBackColor", Txqq_Header_Mid_GuBackColor, Txqq_Header_Mid_GuBackColor) \
    X("Txqq_Header_GouBackColor", Txqq_Header_GouBackColor, Txqq_Header_GouBackColor) \
    X("Txqq_Header_GuBackColor", Txqq_Header_GuBackColor, Txqq_Header_GuBackColor) \
    X("Txqq_Header_TxtColor", Txqq_Header_TxtColor, Txqq_Header_TxtColor) \
    X("Txqq_HeaderBackColor", Txqq_HeaderBackColor, Txqq_HeaderBackColor) \
    X("Txqq_HeaderTxtcolor", Txqq_HeaderTxtcolor, Txqq_HeaderTxtcolor) \
    X("Txqq_Xqj_BackColor", Txqq_Xqj_BackColor, Txqq_Xqj_BackColor) \
    X("Txqq_Xqj_TxtColor", Txqq_Xqj_TxtColor, Txqq_Xqj_TxtColor) \
    X("Txqq_1row_Backcolor", Txqq_1row_Backcolor, Txqq_1row_Backcolor) \
    X("Txqq_2row_BackColor", Txqq_2row_BackColor, Txqq_2row_BackColor) \
    X("Txqq_DateBackColor", Txqq_DateBackColor, Txqq_DateBackColor) \
    X("Txqq_DateTxtColor", Txqq_DateTxtColor, Txqq_DateTxtColor) \
    X("Txqq_GuBackColor", Txqq_GuBackColor, Txqq_GuBackColor) \
    X("Txqq_GuTxtColor", Txqq_GuTxtColor, Txqq_GuTxtColor) \
    X("Txqq_GouBackColor", Txqq_GouBackColor, Txqq_GouBackColor) \
    X("Txqq_GouTxtColor", Txqq_GouTxtColor, Txqq_GouTxtColor) \
    X("Zxg_InPmColor", Zxg_InPmColor, Zxg_InPmColor) \
    X("Zxg_tableline", Zxg_tableline, Zxg_tableline) \
    X("Zxg_SingleColor", Zxg_SingleColor, Zxg_SingleColor) \
    X("Zxg_DoubleColor", Zxg_DoubleColor, Zxg_DoubleColor) \
    X("Zxg_GGNameColor", Zxg_GGNameColor, Zxg_GGNameColor) \
    X("Zxg_GGCodeColor", Zxg_GGCodeColor, Zxg_GGCodeColor) \
    X("Zxg_ZsBackColor", Zxg_ZsBackColor, Zxg_ZsBackColor) \
    X("Zxg_ZSNAMEColor", Zxg_ZSNAMEColor, Zxg_ZSNAMEColor) \
    X("Zxg_TitleColor", Zxg_TitleColor, Zxg_TitleColor) \
    X("Zxg_TitleBackColor", Zxg_TitleBackColor, Zxg_TitleBackColor) \
    X("Zx_Titlecolor", Zx_Titlecolor, Zx_Titlecolor) \
    X("Zx_Timecolor", Zx_Timecolor, Zx_Timecolor) \
    X("NewStock_CodeTxtColor", NewStock_CodeTxtColor, NewStock_CodeTxtColor) \
    X("Config_txtColor", Config_txtColor, Config_txtColor) \
    X("Cfg_TitleColor", Cfg_TitleColor, Cfg_TitleColor) \
    X("Cfg_TitleBackColor", Cfg_TitleBackColor, Cfg_TitleBackColor) \
    X("BK_SWITCH_SELLINEColor", BK_SWITCH_SELLINEColor, BK_SWITCH_SELLINEColor) \
    X("BK_SWITCH_TEXTColor", BK_SWITCH_TEXTColor, BK_SWITCH_TEXTColor) \
    X("BK_SWITCH_TEXTSELColor", BK_SWITCH_TEXTSELColor, BK_SWITCH_TEXTSELColor) \
    X("BK_SWITCH_BackColor", BK_SWITCH_BackColor, BK_SWITCH_BackColor) \
    X("BK_SWITCH_SelColor", BK_SWITCH_SelColor, BK_SWITCH_SelColor) \
    X("BK_SWITCH_LINEColor", BK_SWITCH_LINEColor, BK_SWITCH_LINEColor) \
    X("Xgbut_BackColor", Xgbut_BackColor, Xgbut_BackColor) \
    X("Xgbut_TxtColor", Xgbut_TxtColor, Xgbut_TxtColor) \
    X("XgbutNum_BackColor", XgbutNum_BackColor, XgbutNum_BackColor) \
    X("XgbutNum_TxtColor", XgbutNum_TxtColor, XgbutNum_TxtColor) \
    X("hq_back", hq_backColor, Hq_backColor) \
    X("hq_text", hq_textColor, Hq_textColor) \
    X("hq_title", hq_title_TextColor, Hq_title_TextColor) \
    X("hq_title_arrow", hq_title_ArrowColor, Hq_title_ArrowColor) \
    X("hq_other_text", hq_other_TextColor, Hq_other_TextColor) \
    X("hq_selected_text", hq_selected_TextColor, Hq_selected_TextColor) \
    X("hq_unselected_text", hq_unselected_TextColor, Hq_unselected_TextColor) \
    X("hq_up", hq_up_Color, Hq_up_Color) \
    X("hq_down", hq_down_Color, Hq_down_Color) \
    X("hq_down2", hq_down_Color2, Hq_down_Color2) \
    X("hq_level", hq_level_Color, Hq_level_Color) \
    X("hq_non", hq_non_Color, Hq_non_Color) \
    X("hq_now_Line", hq_nowPrice_LineColor, Hq_nowPrice_LineColor) \
    X("hq_ave_line", hq_avePrice_lineColor, Hq_avePrice_lineColor) \
    X("hq_axis_line", hq_axis_LineColor, Hq_axis_LineColor) \
    X("hq_axis_text", hq_axis_textColor, Hq_axis_textColor) \
    X("hq_frame_line", hq_frame_LineColor, Hq_frame_LineColor) \
    X("hq_time_text", hq_time_textColor, Hq_time_textColor) \
    X("hq_p_kline", hq_Positive_KLineColor, Hq_Positive_KLineColor) \
    X("hq_n_kline", hq_Negative_KLineColor, Hq_Negative_KLineColor) \
    X("hq_l_kline", hq_Level_KLineColor, Hq_Level_KLineColor) \
    X("zb1", hq_zb1_LineColor, Hq_zb1_LineColor) \
    X("zb2", hq_zb2_LineColor, Hq_zb2_LineColor) \
    X("zb3", hq_zb3_LineColor, Hq_zb3_LineColor) \
    X("zb4", hq_zb4_LineColor, Hq_zb4_LineColor) \
    X("zb5", hq_zb5_LineColor, Hq_zb5_LineColor) \
    X("zb6", hq_zb6_LineColor, Hq_zb6_LineColor) \
    X("table_back", table_BackColor, Table_BackColor) \
    X("table_line", table_LineColor, Table_LineColor) \
    X("table_text", table_TextColor, Table_TextColor) \
    X("table_detail_text", table_Detail_TextColor, Table_Detail_TextColor) \
    X("table_lable_text", table_Label_TextColor, Table_Label_TextColor) \
    X("table_canpickLabel_text", table_picker_label_TextColor, Table_picker_label_TextColor) \
    X("selected_table_back", sel_table_BackColor, Sel_table_BackColor) \
    X("selected_tableLine", sel_table_LineColor, Sel_table_LineColor) \
    X("selected_table_text", sel_table_TextColor, Sel_table_TextColor) \
    X("title_text", title_TextColor, Title_TextColor) \
    X("title_back", title_BackColor, Title_BackColor) \
    X("lable_back", label_BackColor, Label_BackColor) \
    X("cell_setting_back", cell_setting_backColor, Cell_setting_backColor) \
    X("cell_setting_labeltext", cell_setting_labeltextColor, Cell_setting_labeltextColor) \
    X("cell_setting_detailtext", cell_setting_detailtextColor, Cell_setting_detailtextColor) \
    X("cell_grid_back", cell_grid_backColor, Cell_grid_backColor) \
    X("cell_grid_select_back", cell_grid_select_backColor, Cell_grid_select_backColor) \
    X("cell_grid_labeltext", cell_grid_labeltextColor, Cell_grid_labeltextColor) \
    X("header_setting_back", header_setting_backColor, Header_setting_backColor) \
    X("header_setting_text", header_setting_textColor, Header_setting_textColor) \
    X("grid_back", grid_backColor, Grid_backColor) \
    X("grid_code_text", grid_code_textColor, Grid_code_textColor) \
    X("zx_back", zx_backColor, Zx_backColor) \
    X("zx_table_tile", zx_table_TitleColor, Zx_table_TitleColor) \
    X("zx_table_text", zx_table_TextColor, Zx_table_TextColor) \
    X("zx_tabledetail_text", zx_tabledetail_textColor, Zx_tabledetail_textColor) \
    X("zx_table_time", zx_table_timeTextColor, Zx_table_timeTextColor) \
    X("zx_table_back", zx_table_backColor, Zx_table_backColor) \
    X("zx_header_select", zx_header_select_backColor, Zx_header_select_backColor) \
    X("zx_header_unselect", zx_header_unselect_backColor, Zx_header_unselect_backColor) \
    X("seg_tint", seg_tintColor, Seg_tintColor) \
    X("seg_back", seg_back, Seg_back) \
    X("seg_line", seg_line, Seg_line) \
    X("seg_sel_back", seg_sel_back, Seg_sel_back) \
    X("seg_text", seg_text, Seg_text) \
    X("seg_sel_text", seg_sel_text, Seg_sel_text) \
    X("switch_thrumb_text", switch_thrumb_textColor, Switch_thrumb_textColor) \
    X("switch_left_text", switch_left_textColor, Switch_left_textColor) \
    X("switch_right_text", switch_right_textColor, Switch_right_textColor) \
    X("combox_text", combox_textColor, Combox_textColor) \
    X("combox_label_text", combox_label_textColor, Combox_label_textColor) \
    X("trade_back", trade_backColor, Trade_backColor) \
    X("trade_volum_text", trade_volum_textColor, Trade_volum_textColor) \
    X("trade_grid_back", trade_grid_backColor, Trade_grid_backColor) \
    X("icon_trade_title", icon_trade_titleColor, Icon_trade_titleColor) \
    X("jy_white_text", jy_white_textColor, Jy_white_textColor) \
    X("jy_black_text", jy_black_textColor, Jy_black_textColor) \
    X("button_normal_text", button_normal_textColor, Button_normal_textColor) \
    X("paoma_text", paoma_textColor, Paoma_textColor) \
    X("welcome_text", welcome_textColor, Welcome_textColor) \
    X("state_bar", stateBar_Color, StateBar_Color)
// clang-format on
