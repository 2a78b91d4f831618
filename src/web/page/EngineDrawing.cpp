#include "web/page/EngineDrawing.h"

#include <QList>
#include <QtGlobal>

namespace kiv::web {

namespace {

constexpr char kQuickBackend[] = "QT_QUICK_BACKEND";
constexpr char kChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char kNoGpu[] = "--disable-gpu";

}  // namespace

EngineDrawing SoftwareDrawing(const EngineDrawing& given) {
    if (!given.quickBackend.isEmpty()) return given;
    EngineDrawing drawing{QByteArrayLiteral("software"), given.chromiumFlags};
    if (!given.chromiumFlags.split(' ').contains(kNoGpu))
        drawing.chromiumFlags = given.chromiumFlags.isEmpty() ? QByteArray(kNoGpu) : given.chromiumFlags + ' ' + kNoGpu;
    return drawing;
}

void DrawPagesInSoftware() {
    const EngineDrawing drawing = SoftwareDrawing({qgetenv(kQuickBackend), qgetenv(kChromiumFlags)});
    qputenv(kQuickBackend, drawing.quickBackend);
    if (!drawing.chromiumFlags.isEmpty()) qputenv(kChromiumFlags, drawing.chromiumFlags);
}

}  // namespace kiv::web
