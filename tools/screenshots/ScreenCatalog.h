// The screens the screenshot tool renders. Each UI issue adds a file under
// screens/ that registers its screens:
//
//   KIV_SCREENSHOT(quote_list, "quote-list", QSize(1024, 640)) {
//       auto page = std::make_unique<QuoteListPage>(...);
//       ...  // feed it recorded answers or point it at the local market
//       return page;
//   }
//
// A screen is built fresh for each rendering, on the main thread, after the
// tool has unpacked the default home folder into a temporary caches folder.
// The screen files compile in batches: each keeps its helpers and screens in
// a namespace named after the file (<file>_shots), so that the helpers of
// two files may bear the same names.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QSize>
#include <QString>

class QWidget;

namespace kivshots {

struct Screen {
    QString name;  // the PNG's name, without ".png"
    QSize size;    // logical pixels
    std::function<std::unique_ptr<QWidget>()> make;
};

std::vector<Screen>& catalog();
// Run once after the last rendering, while the application object still
// exists: screens that share state between renderings let it go here.
std::vector<std::function<void()>>& finishers();

struct Registration {
    Registration(const char* name, QSize size, std::function<std::unique_ptr<QWidget>()> make) {
        catalog().push_back(Screen{QString::fromUtf8(name), size, std::move(make)});
    }
};

}  // namespace kivshots

#define KIV_SCREENSHOT(id, name, size)                                                                   \
    static std::unique_ptr<QWidget> kivScreenshot_##id();                                                \
    static const kivshots::Registration kivScreenshotRegistration_##id(name, size, &kivScreenshot_##id); \
    static std::unique_ptr<QWidget> kivScreenshot_##id()
