// The skin a screen is made, shown and drawn in (scheme 0 black, else
// white), left as the program's own skin switch leaves it: the colour
// table answers in that skin and the standard controls draw with its
// palette for the whole life of the screen. The tool starts each screen
// in the first skin; a screen of another skin switches once, before it
// builds anything, and never back: colours read later, in the events and
// paints of the rendering, are then the skin's own.
#pragma once

#include <cstdint>

#include <QList>
#include <QString>

#include "app/SkinPalette.h"
#include "ui/common/KivUtil.h"
#include "ui/config/FrameConfigInfo.h"

namespace kivshots {

inline void UseSkin(std::uint64_t scheme) {
    KivUtil::SetSkinCfg(FrameConfigInfo::sharedInstance().skinCfgArray());
    KivUtil::SetSkinScheme(scheme);
    ApplySkinPaletteToApplication(scheme);
}

// The skin of that folder name ("black", "white"); the first skin when the
// program has none of that name.
inline void UseSkin(const QString& folderName) {
    const QList<KivColorCfg> skins = FrameConfigInfo::sharedInstance().skinCfgArray();
    std::uint64_t scheme = 0;
    for (qsizetype i = 0; i < skins.size(); ++i)
        if (skins[i].folderName == folderName) scheme = static_cast<std::uint64_t>(i);
    UseSkin(scheme);
}

}  // namespace kivshots
