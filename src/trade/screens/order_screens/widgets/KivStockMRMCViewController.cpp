/*
 * Gives the base order screen an empty root view on the trading background and logs the load.
 */
#include "trade/screens/order_screens/widgets/KivStockMRMCViewController.h"

#include <QLoggingCategory>

#include "trade/screens/order_screens/widgets/OrderScreenView.h"

namespace {
Q_LOGGING_CATEGORY(kivOrderScreens, "kiv.trade.screens")
}  // namespace

QWidget* KivStockMRMCViewController::loadView() {
    qCInfo(kivOrderScreens, "KivStockMRMCViewController loadview");
    return MakeTradeRootView();
}
