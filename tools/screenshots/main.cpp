// kiv-screenshots [--out FOLDER] [NAME...]: renders the registered screens
// (all, or those whose names contain one of the NAMEs) offscreen at device
// pixel ratios 1 and 2 and writes FOLDER/<name>.png and <name>@2x.png.
// The screens see a freshly unpacked default home folder in a temporary
// caches folder, never the user's own.
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QTemporaryDir>
#include <QWidget>

#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/HomeArchive.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/Fonts.h"
#include "web/page/EngineDrawing.h"
#include "web/page/KivWebViewController.h"

namespace kivshots {

std::vector<Screen>& catalog() {
    static std::vector<Screen> screens;
    return screens;
}

std::vector<std::function<void()>>& finishers() {
    static std::vector<std::function<void()>> list;
    return list;
}

}  // namespace kivshots

namespace {

using kivshots::Screen;

bool wanted(const Screen& screen, const QStringList& names) {
    if (names.isEmpty()) return true;
    for (const QString& name : names) {
        if (screen.name.contains(name)) return true;
    }
    return false;
}

bool render(const Screen& screen, qreal dpr, const QString& path) {
    // Each screen starts in the first skin, as the program does, whichever
    // screens ran before: a screen of another skin switches to it itself,
    // and the skin stays until the screen is gone.
    kivshots::UseSkin(0);
    std::unique_ptr<QWidget> widget = screen.make();
    widget->resize(screen.size);
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->show();
    QCoreApplication::processEvents();
    if (widget->layout()) widget->layout()->activate();
    QCoreApplication::processEvents();
    QImage image(screen.size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::black);
    widget->render(&image);
    return image.save(path, "PNG");
}

// The default home folder, unpacked into a temporary caches folder.
bool prepareHome(const QTemporaryDir& sandbox) {
    using namespace kiv::platform;
    paths::setFolder(paths::Folder::Caches, sandbox.filePath("cache/kiv"));
    paths::setFolder(paths::Folder::Data, sandbox.filePath("data/kiv"));
    paths::setFolder(paths::Folder::Documents, sandbox.filePath("documents"));
    QDir().mkpath(sandbox.filePath("documents"));
    HomeUnpackResult home = unpackHomeArchive(homeArchivePath(), paths::cachesFolder(), QStringLiteral("screenshots"));
    if (home.kind == HomeUnpackResult::Failed) std::fprintf(stderr, "home: %s\n", qPrintable(home.error));
    return home.kind != HomeUnpackResult::Failed;
}

// The colour table is built once, from the skin list of its first use: the
// program's own list is set, and the table built from it, before any screen
// is, so every screen draws from both skins whichever screens ran before.
void prepareSkins() {
    KivUtil::SetSkinCfg(FrameConfigInfo::sharedInstance().skinCfgArray());
    KivColorSet::sharedInstance();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web pages' engine wants its call schemes, its way of drawing and a
    // shared graphics context before the application exists, as in the
    // program.
    KivWebViewController::RegisterCallSchemes();
    kiv::web::DrawPagesInSoftware();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString out = QStringLiteral("screenshots");
    if (args.size() >= 2 && args.front() == u"--out") {
        out = args[1];
        args = args.mid(2);
    }
    if (!kiv::platform::cjkFontInstalled()) {
        std::fprintf(stderr, "the CJK font \"%s\" is not installed; run scripts/bootstrap\n",
                     kiv::platform::kCjkFontFamily);
        return 1;
    }
    QTemporaryDir sandbox;
    if (!sandbox.isValid() || !prepareHome(sandbox) || !QDir().mkpath(out)) return 1;
    prepareSkins();

    int written = 0;
    for (const Screen& screen : kivshots::catalog()) {
        if (!wanted(screen, args)) continue;
        for (qreal dpr : {1.0, 2.0}) {
            const QString path =
                QDir(out).filePath(screen.name + (dpr == 1.0 ? QString() : QStringLiteral("@2x")) + ".png");
            if (!render(screen, dpr, path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s\n", qPrintable(path));
            ++written;
        }
    }
    for (const auto& finish : kivshots::finishers()) finish();
    if (written == 0) std::fprintf(stderr, "no screen matches\n");
    return written > 0 ? 0 : 1;
}
