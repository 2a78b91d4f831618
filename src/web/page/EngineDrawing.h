// How the web pages are drawn: by the processor, unless the user's
// environment names a Qt Quick backend. A page drawn through OpenGL on a
// machine without a graphics driver that takes it goes through a software
// rasteriser all the same, which loads a compiler, starts a thread per
// core and keeps an off-screen frame of every page's size in the program
// (about 100 MB with a few pages); the processor draws the same pages for
// a fraction of that. The engine is told likewise (--disable-gpu), and
// the X11 platform opens no OpenGL at all: the graphics context the pages'
// engine would share, made at start, alone loads the rasteriser's
// compiler and its threads (about 55 MB and 30 threads).
//
// Thread-safety: call it first thing in main, before the application
// object exists.
#pragma once

#include <QByteArray>

namespace kiv::web {

struct EngineDrawing {
    QByteArray quickBackend;   // QT_QUICK_BACKEND
    QByteArray chromiumFlags;  // QTWEBENGINE_CHROMIUM_FLAGS
    QByteArray xcbGl;          // QT_XCB_GL_INTEGRATION
};

// The drawing settings for the environment given.
EngineDrawing SoftwareDrawing(const EngineDrawing& given);

// Sets the environment's settings to SoftwareDrawing's.
void DrawPagesInSoftware();

}  // namespace kiv::web
