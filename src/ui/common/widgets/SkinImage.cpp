#include "ui/common/widgets/SkinImage.h"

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
