// Images of the current skin.
//
// Thread-safety: QImage may be loaded on any thread; the skin state is
// KivUtil's.
#pragma once

#include <QImage>
#include <QString>

// The image "<home>skin/<current skin's folder>/<subFolder>/<name>.png",
// read from its file on every call; a null image when the current skin has
// no record, the file is missing or unreadable, or a name would lead
// outside the skin's folder (KivUtil::GetKivSkinImgPath).
QImage GetKivSkinImg2(const QString& subFolder, const QString& name);
