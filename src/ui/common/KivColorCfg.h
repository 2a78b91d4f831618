// KivColorCfg: one skin of the skin list, built by the screen layout's
// loader from the skin entries of its file, in file order. Its position in
// the list handed to KivUtil::SetSkinCfg is the skin index that selects it.
#pragma once

#include <cstdint>

#include <QString>

struct KivColorCfg {
    // The skin's folder in the "skin" folder of the home folder.
    QString folderName;
    // The skin's title shown to the user.
    QString name;
    // The skin's web colour word from the layout file (not read here).
    QString webColor;
    // The skin's scheme number from the layout file (not read here).
    std::int64_t kivCoreScheme = 0;

    bool operator==(const KivColorCfg&) const = default;
};
