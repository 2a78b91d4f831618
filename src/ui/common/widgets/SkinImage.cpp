#include "ui/common/widgets/SkinImage.h"

#include "ui/common/KivUtil.h"

QImage GetKivSkinImg2(const QString& subFolder, const QString& name) {
    const std::optional<QString> path = KivUtil::GetKivSkinImgPath(subFolder, name);
    return path ? QImage(*path) : QImage();
}
