// The native confirmation of an account-changing call from a web page: a
// sheet "交易确认" naming the function, code, price and quantity, with
// "确定" and "取消".
#pragma once

#include <QPointer>
#include <QWidget>

#include "web/bridge/KivWebBridgeDoors.h"

namespace kiv::web {

WebTradeConfirm TradeConfirmSheet(QPointer<QWidget> window);

}  // namespace kiv::web
