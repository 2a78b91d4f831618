#include "marketrig/QuotesOnly.h"

#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "app/KivAppDelegate.h"

namespace marketrig {

void PressQuotesOnlyWhenShown(KivAppDelegate& delegate) {
    auto* timer = new QTimer(&delegate);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, &delegate, [&delegate, timer] {
        if (!delegate.hasLoginWindow()) return;
        QWidget* window = delegate.GetTradeLoginWindow();
        if (!window || !window->isVisible()) return;
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->text() != QStringLiteral("独立行情")) continue;
            timer->stop();
            timer->deleteLater();
            button->click();
            return;
        }
    });
    timer->start();
}

}  // namespace marketrig
