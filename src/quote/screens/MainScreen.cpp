/*
 * Answers the size held in a function-local static when one is set; otherwise asks Qt on each
 * call, so a changed primary screen shows at the next call.
 */
#include "quote/screens/MainScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace kiv::screens {

namespace {

std::optional<QSize>& setSize() {
    static std::optional<QSize> size;
    return size;
}

}  // namespace

QSize MainScreenSize() {
    if (setSize()) return *setSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1440, 900);
}

void SetMainScreenSize(std::optional<QSize> size) { setSize() = size; }

}  // namespace kiv::screens
