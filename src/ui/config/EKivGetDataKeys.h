// The name tables of the chart colour store (X-macros), generated from the
// fields of tagEKIVCLRCFG.
//
//   KIV_EKIV_COLORSET_FIELDS(X)   X(field): the Node names of
//                                 config/colorset.xml that set the colour
//                                 field of the same name
//   KIV_EKIV_DEFAULT_FIELDS(X)    X(field): the skin's Default colours, in
//                                 field order (kept by component too)
//   KIV_EKIV_SKIN_FIELDS(X)       X(field): the other skin keys that set the
//                                 field of the same name
//   KIV_EKIV_CMFB_FIELDS(X)       X(field): the chip-distribution colours
//                                 (CMFB_TxtColor3_Sel comes from the key
//                                 "CMFB_TxtColor3_sel", mapped apart)
#pragma once

// clang-format off
#define KIV_EKIV_COLORSET_FIELDS(X) \
    X(GridBackColor) \
    X(GridLineColor) \
    X(GridSelectBackColor) \
    X(GridSelectTextColor) \
    X(GridTitleTextColor) \
    X(GridTitleBackColor) \
    X(GridoddBackColor) \
    X(GridevenBackColor) \
    X(GridTitleArrowColor) \
    X(Grid_Up_Color) \
    X(Grid_Down_Color) \
    X(Grid_Level_Color) \
    X(Grid_NoData_Color) \
    X(Grid_CodeName_Color) \
    X(Grid_Volume_Color) \
    X(Grid_Other_Color) \
    X(HQ_BACKCOLOR) \
    X(HQ_BACKCOLOR_FULLFXT) \
    X(HQ_AXISCOLOR) \
    X(HQ_AXISCOLOR_BASE) \
    X(HQ_FXTHERICOLOR) \
    X(HQ_TIMECOLOR) \
    X(HQ_TIMECOLOR2) \
    X(HQ_GRAPHCOLOR) \
    X(HQ_KPCOLOR) \
    X(HQ_KNCOLOR) \
    X(HQ_KNCOLOR2) \
    X(HQ_KNCOLOR3) \
    X(HQ_LEVELCOLOR) \
    X(HQ_LEVELCOLOR2) \
    X(HQ_BIGTITLECOLOR) \
    X(HQ_VOLCOLOR) \
    X(HQ_SEGTXTCOLOR) \
    X(HQ_FQTXTCOLOR) \
    X(HQ_MINECOLOR) \
    X(HQ_POPOVERBAKCOLOR) \
    X(ACTION_POPOVERBAKCOLOR) \
    X(HQ_FXTZQSEG_BACKCOLOR) \
    X(HQ_FXTZQSEG_BACKCOLOR_SEL) \
    X(HQ_FXTZQSEG_TXTCOLOR) \
    X(HQ_FXTZQSEG_SELTXTCOLOR) \
    X(HQ_CROSSLINECOLOR) \
    X(HQ_FXTZQSEG_LINECOLOR) \
    X(HQ_FXTZQSEG_BACKCOLOR2) \
    X(HQ_FXTZQSEG_BACKCOLOR_SEL2) \
    X(HQ_FXTZQSEG_TXTCOLOR2) \
    X(HQ_FXTZQSEG_SELTXTCOLOR2) \
    X(HQ_NOWLINECOLOR) \
    X(HQ_JUNXIANCOLOR) \
    X(HQ_CCLCOLOR) \
    X(HQ_ZSTZONECOLOR) \
    X(HQ_ZXG_UPDOWNCOLOR) \
    X(ZX_ListTxtColor) \
    X(ZX_DrListTxtColor) \
    X(ZX_ListSelectTxtColor) \
    X(ZX_ListBackColor) \
    X(ZX_ListSelecBackColor) \
    X(ZX_TxtColor) \
    X(ZX_BackColor) \
    X(ZX_TABLEBackColor) \
    X(ZX_PaomaTxtColor) \
    X(ZX_ViewBackColor) \
    X(F10_BAKCOLOR) \
    X(ZX_SepLinecolor) \
    X(Mine_TableBackColor) \
    X(Mine_SepLinecolor) \
    X(Info_TableBackColor) \
    X(Info_SepLinecolor) \
    X(SORT_BACKCOLOR) \
    X(SORT_SELCOLOR) \
    X(SORT_ODDCOLOR) \
    X(SORT_EVENCOLOR) \
    X(SORT_TITLE_BACKCOLOR) \
    X(SORT_TITLE_TXTCOLOR) \
    X(SORT_NAME_COLOR) \
    X(SORT_CODE_COLOR) \
    X(SORT_SEPLINECOLOR) \
    X(WT_CellBackColor) \
    X(WT_MENUCOLOR) \
    X(WT_FULLTITLECOLOR) \
    X(WT_SPLINECOLOR) \
    X(WT_TOOLBARTXTCOLOR) \
    X(WT_SDMMBACKCOLOR) \
    X(SYS_TableBackColor) \
    X(SYS_TitleColor) \
    X(SYS_TxtColor) \
    X(SYS_POPOVERBAKCOLOR) \
    X(SYS_SEPLINECOLOR) \
    X(KEYBOARD_BACKCOLOR) \
    X(KEYBOARD_SELCOLOR) \
    X(KEYBOARD_TXTCOLOR) \
    X(KEYBOARD_HIGHTXTCOLOR) \
    X(portrait_txtcolor) \
    X(HQ_ZQZBBACKCOLOR) \
    X(HQ_ZQZBTEXTCOLOR)

// X is a parameter, so the caller passes the name of its own one-argument macro, and no global X
// has to be defined and undefined around the use. Each entry arrives as a bare token: a caller can
// paste it as a member name and also turn it into text with the # operator, so X(Default_Up) can
// yield both the field Default_Up and the key "Default_Up" from one spelling. The entries have
// only white space between them, so the caller's macro must bring its own semicolon or comma.
#define KIV_EKIV_DEFAULT_FIELDS(X) \
    X(Default_Up) \
    X(Default_Down) \
    X(Default_Level) \
    X(Default_BackColor) \
    X(Default_TxtColor) \
    X(Default_SubTxtColor) \
    X(Default_CtrlTxtColor) \
    X(Default_NoteTxtColor) \
    X(Default_BtnbackColor) \
    X(Default_BtnTxtColor) \
    X(Default_BtnbackColor_Sel) \
    X(Default_BtnTxtColor_Sel) \
    X(Default_UnderlineColor) \
    X(Default_BorderlineColor) \
    X(Default_DivideColor) \
    X(Default_TitleBarArrowColor) \
    X(Default_BackColor_Sel) \
    X(Default_OddRowBackColor) \
    X(Default_EvenRowBackColor) \
    X(Default_NameColor) \
    X(Default_CodeColor) \
    X(Default_PriceColor) \
    X(Default_VolumeColor) \
    X(Default_UpDownColor) \
    X(Default_LedColor) \
    X(Default_OtherColor) \
    X(Default_AxisColor) \
    X(Default_TimeColor) \
    X(Default_AreaColor) \
    X(Default_KDotColor) \
    X(Default_ZBColor1) \
    X(Default_ZBColor2) \
    X(Default_ZBColor3) \
    X(Default_CrossColor) \
    X(Default_HqTextColor)

// None of these names stands in the other three lists, so a caller that expands several lists into
// one function gets no name twice; keep it so when adding one, since a repeated name would repeat
// the generated code, and a repeated declaration or case would not compile. The prefix shows the
// skin group a name belongs to, but nothing here checks it: only the spelling counts, and it has
// to equal both the field of tagEKIVCLRCFG and the skin key, including case.
#define KIV_EKIV_SKIN_FIELDS(X) \
    X(XSKX_K1_AreaColor) \
    X(GGK_QK) \
    X(GGK_HstTxtColor) \
    X(GGK_AxisColor2) \
    X(GGK_ZsLayColor) \
    X(GGK_HyLayColor) \
    X(GGK_ZsHyGrayLayColor)

// The whole list is one logical line: a backslash must be the last character of each line but the
// final one, and a new last entry means adding a backslash to the present one. A // comment
// between entries would swallow the rest of the list, because lines are joined before comments are
// removed. CMFB_TxtColor3_Sel is absent because its key ends in "_sel": an entry here would derive
// the key from the field name, and that exact text would not match. The numbered Out and In
// colours both run from 0 to 6.
#define KIV_EKIV_CMFB_FIELDS(X) \
    X(CMFB_BackColor) \
    X(CMFB_AxisColor) \
    X(CMFB_BtnBorder_Sel) \
    X(CMFB_TitleTxtColor) \
    X(CMFB_TxtColor) \
    X(CMFB_TxtColor2) \
    X(CMFB_InTxtColor) \
    X(CMFB_OutTxtColor) \
    X(CMFB_MiddleColor) \
    X(CMFB_ZBColor1) \
    X(CMFB_ZBColor2) \
    X(CMFB_OutColor0) \
    X(CMFB_OutColor1) \
    X(CMFB_OutColor2) \
    X(CMFB_OutColor3) \
    X(CMFB_OutColor4) \
    X(CMFB_OutColor5) \
    X(CMFB_OutColor6) \
    X(CMFB_InColor0) \
    X(CMFB_InColor1) \
    X(CMFB_InColor2) \
    X(CMFB_InColor3) \
    X(CMFB_InColor4) \
    X(CMFB_InColor5) \
    X(CMFB_InColor6)
// clang-format on
