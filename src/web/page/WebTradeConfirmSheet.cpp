/*
 * Returns a callback that shows one pending trade as a two-button alert on the given window and
 * passes the user's choice to the caller's done function as a bool.
 */
#include "web/page/WebTradeConfirmSheet.h"

#include "ui/platform/widgets/AlertPresenter.h"

namespace kiv::web {

WebTradeConfirm TradeConfirmSheet(QPointer<QWidget> window) {
    return [window](const WebTradeConfirmation& confirmation, std::function<void(bool)> done) {
        kiv::platform::AlertRequest request;
        request.style = kiv::platform::AlertRequest::Style::Informational;
        request.messageText = QStringLiteral("交易确认");
        request.informativeText = QStringLiteral("功能：%1\r证券代码：%2\r价格：%3\r数量：%4")
                                      .arg(confirmation.funcId)
                                      .arg(confirmation.code, confirmation.price, confirmation.quantity);
        request.buttons = {QStringLiteral("确定"), QStringLiteral("取消")};
        request.window = window;
        // Only the first button, "确定", passes true; every other response code counts as a refusal.
        kiv::platform::AlertPresenter::current().present(request, [done = std::move(done)](int response) {
            done(response == kiv::platform::kAlertFirstButtonReturn);
        });
    };
}

}  // namespace kiv::web
