#include "ui/common/widgets/TextSizeMemo.h"

#include <atomic>

#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QRawFont>
#include <QThread>

namespace kivtext {
namespace {

constexpr qsizetype kMostSizes = 4096;

// Counts the font database's changes: a memo made before the last one is
// emptied before it is read.
std::atomic<unsigned> g_fontsGeneration{0};

// Listens for the font database's changes of the application object that
// runs now (a test program may make several in turn). Main thread only.
void WatchFontDatabase() {
    static QPointer<QObject> watcher;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (watcher || !app || QThread::currentThread() != app->thread()) return;
    watcher = new QObject(app);
    QObject::connect(app, &QGuiApplication::fontDatabaseChanged, watcher, [] { ++g_fontsGeneration; });
    // Sizes measured before the watch began may predate a change it missed.
    ++g_fontsGeneration;
}

struct Key {
    QString text;
    QFont font;
    double width;
    // The pixel size a font set in points resolved to (zero for a font set
    // in pixels): equal fonts resolve by the resolution they were made for.
    qreal points;

    bool operator==(const Key& other) const {
        return width == other.width && points == other.points && text == other.text && font == other.font;
    }
};

size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.font, key.width, key.points); }

struct Memo {
    unsigned generation = 0;
    QHash<Key, QSizeF> sizes;
};

}  // namespace

QSizeF MemoisedSize(const QString& text, const QFont& font, double width, const std::function<QSizeF()>& measure) {
    WatchFontDatabase();
    thread_local Memo memo;
    const unsigned generation = g_fontsGeneration.load(std::memory_order_acquire);
    if (memo.generation != generation) {
        memo.sizes.clear();
        memo.generation = generation;
    }
    Key key{text, font, width, font.pixelSize() > 0 ? 0 : QRawFont::fromFont(font).pixelSize()};
    if (const auto found = memo.sizes.constFind(key); found != memo.sizes.constEnd()) return *found;
    const QSizeF size = measure();
    if (memo.sizes.size() >= kMostSizes) memo.sizes.clear();
    memo.sizes.insert(std::move(key), size);
    return size;
}

}  // namespace kivtext
