/*
 * Completes the environment's drawing settings: one function derives the three values from those
 * given, the other reads the variables, passes them through it and writes the result back.
 */
#include "web/page/EngineDrawing.h"

#include <QList>
#include <QtGlobal>

namespace kiv::web {

namespace {

constexpr char kQuickBackend[] = "QT_QUICK_BACKEND";
constexpr char kChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char kNoGpu[] = "--disable-gpu";
constexpr char kXcbGl[] = "QT_XCB_GL_INTEGRATION";

}  // namespace

EngineDrawing SoftwareDrawing(const EngineDrawing& given) {
    // A named backend returns all three values untouched, so no flag is added to them.
    if (!given.quickBackend.isEmpty()) return given;
    EngineDrawing drawing{QByteArrayLiteral("software"), given.chromiumFlags,
                          given.xcbGl.isEmpty() ? QByteArrayLiteral("none") : given.xcbGl};
    // Whole words are compared, so --disable-gpu-compositing does not count; --foo becomes --foo
    // --disable-gpu.
    if (!given.chromiumFlags.split(' ').contains(kNoGpu))
        drawing.chromiumFlags = given.chromiumFlags.isEmpty() ? QByteArray(kNoGpu) : given.chromiumFlags + ' ' + kNoGpu;
    return drawing;
}

void DrawPagesInSoftware() {
    const EngineDrawing drawing = SoftwareDrawing({qgetenv(kQuickBackend), qgetenv(kChromiumFlags), qgetenv(kXcbGl)});
    qputenv(kQuickBackend, drawing.quickBackend);
    // An empty value is not written, so an unset variable stays unset.
    if (!drawing.chromiumFlags.isEmpty()) qputenv(kChromiumFlags, drawing.chromiumFlags);
    if (!drawing.xcbGl.isEmpty()) qputenv(kXcbGl, drawing.xcbGl);
}

}  // namespace kiv::web
