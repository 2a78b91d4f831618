// Images of the current skin.
//
// Thread-safety: any thread (the decoded images are kept under a lock);
// the skin state is KivUtil's.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The image "<home>skin/<current skin's folder>/<subFolder>/<name>.png",
// decoded from its file once and again whenever the file changes (its
// size, times or identity); a null image when the current skin has
// no record, the file is missing or unreadable, or a name would lead
// outside the skin's folder (KivUtil::GetKivSkinImgPath).
QImage GetKivSkinImg2(const QString& subFolder, const QString& name);

// The same image as a pixmap, converted once per decoded image: the icons
// of every page built would otherwise be converted again each time. Main
// thread only (pixmaps are).
QPixmap GetKivSkinPixmap(const QString& subFolder, const QString& name);
