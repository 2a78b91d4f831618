// The trading module: at start-up, after the basic and single-stock
// modules, it registers the order-entry screens' classes with the view
// factory and the 34 trading view names (KivTradeViewNames.h) in their
// order. The first registration of a name wins, so a name another module
// took keeps that module's class.
//
// The screens get their neighbours here: the screens of other modules by
// class name through the view factory, the older order form (ETradeWTView)
// on the program's trading core, quote core and session bridge, and the
// A-share screen's model and form on the same. The view names of the
// cancel, query, bank and password screens resolve once their classes are
// registered; until then their items give no screen.
//
// Thread-safety: main thread, while the application finishes launching.
#pragma once

#include <QVariant>

class KivScreenHost;

class KivMacTradePluginPlus {
public:
    // The parameter is not read.
    static void KivMacTradePluginPlus_Init(KivScreenHost& delegate, const QVariant& param);
};
