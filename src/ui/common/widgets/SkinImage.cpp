#include "ui/common/widgets/SkinImage.h"

#include <mutex>
#include <optional>

#include <QHash>

#include "ui/common/KivUtil.h"
#include "ui/platform/FileStamp.h"

namespace {

using kiv::platform::FileStamp;

struct Decoded {
    FileStamp stamp;
    QImage image;
};

// Every page decodes the same few icons: each file is decoded once and kept
// until it changes on disk (images are shared until written to).
class DecodedImages {
public:
    QImage get(const QString& path) {
        const std::optional<FileStamp> stamp = kiv::platform::FileStampOf(path);
        if (!stamp) return {};
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_images.constFind(path);
            if (found != m_images.constEnd() && found->stamp == *stamp) return found->image;
        }
        QImage image(path);
        std::lock_guard lock(m_mutex);
        if (kiv::platform::IsSettled(*stamp)) {
            m_images.insert(path, Decoded{*stamp, image});
        } else {
            m_images.remove(path);
        }
        return image;
    }

private:
    std::mutex m_mutex;
    QHash<QString, Decoded> m_images;
};

DecodedImages& decodedImages() {
    static DecodedImages images;
    return images;
}

}  // namespace

QImage GetKivSkinImg2(const QString& subFolder, const QString& name) {
    const std::optional<QString> path = KivUtil::GetKivSkinImgPath(subFolder, name);
    return path ? decodedImages().get(*path) : QImage();
}
