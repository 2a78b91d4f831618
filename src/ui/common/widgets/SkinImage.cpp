#include "ui/common/widgets/SkinImage.h"

#include <QCoreApplication>
#include <QHash>

#include "ui/common/KivUtil.h"
#include "ui/platform/FileStampCache.h"

QImage GetKivSkinImg2(const QString& subFolder, const QString& name) {
    // Every page decodes the same few icons: each file is decoded once and
    // kept until it changes on disk (images are shared until written to).
    static kiv::platform::FileStampCache<QImage> decoded;
    const std::optional<QString> path = KivUtil::GetKivSkinImgPath(subFolder, name);
    if (!path) return {};
    return decoded.get(*path, [](const QString& file) { return QImage(file); }).value_or(QImage());
}

QPixmap GetKivSkinPixmap(const QString& subFolder, const QString& name) {
    struct Converted {
        qint64 image = 0;
        QPixmap pixmap;
    };
    // By skin folder and name; a pixmap is kept while its image is the one
    // decoded (a new skin or a changed file decodes a new one). The
    // pixmaps go with the application object, before the platform does.
    static QHash<QString, Converted>* kept = nullptr;
    const QImage image = GetKivSkinImg2(subFolder, name);
    if (image.isNull()) return {};
    if (!kept) {
        kept = new QHash<QString, Converted>;
        qAddPostRoutine([] {
            delete kept;
            kept = nullptr;
        });
    }
    Converted& entry = (*kept)[subFolder + QLatin1Char('/') + name];
    if (entry.pixmap.isNull() || entry.image != image.cacheKey()) entry = {image.cacheKey(), QPixmap::fromImage(image)};
    return entry.pixmap;
}
