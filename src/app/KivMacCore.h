// KivMacCore: the module of the basic screens. Its entry point registers
// the classes it builds (the tab, split and scroll containers and the
// market-zone observation page) with the host's view factory and then its
// view names:
//
//   "ZXG" KivZXGViewController, "HQ" KivMGViewController, "WEB" and "JYWEB"
//   KivWebViewController, "TAB" KivTabViewController, "ViewLayout"
//   KivViewLayoutViewController, "VScroll" KivScrollViewController,
//   "ZXGCOMBO" KivZxgComboController, "GGCOMBO" KivGgComboController,
//   "HQCOMBO" KivHqComboController, "ZXCOMBO" KivZxComboController,
//   "PTJYCOMBO" and "XYJYCOMBO" KivJyComboController, "GGINFOCOMBO"
//   KivGgInfoComboController.
//
// Names whose classes other modules build resolve once those modules have
// registered their classes; until then their items give no screen.
#pragma once

#include <QVariant>

class KivScreenHost;

class KivMacCore {
public:
    // Called once at launch, before the other modules' entry points; param
    // is not used.
    static void KivMacCore_Init(KivScreenHost& delegate, const QVariant& param = {});
};
