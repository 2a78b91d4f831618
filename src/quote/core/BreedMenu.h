// Breed menus: the chart and page menu entries of a breed, read from a menu
// file of the home folder into four lists of segment records, in this
// order: the chart menu ("FxNodes"), then the page groups "Cw1Nodes",
// "Cw2Nodes" and "Cw3Nodes".
//
// The file's root is "Nodes"; of each group element only the first one
// that has a "Menu" child counts. A chart entry is kept only for ShowType 1
// to 3. A page entry is a sub-menu (SecMenu children), or carries, checked
// in this order, a host action (OemAction), a page (TypeID with Webpage), a
// configured action (Action with ReqNum), or a bare Webpage. The first page
// group also turns the action "LAB_GGYD" into a host action and fills the
// quote host's "#HQIP#" and "#HQPORT#" into its page addresses.
//
// A missing file, or text that is not XML, gives four empty lists.
//
// Thread-safety: pure functions.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QVariantMap>

#include "quote/panels/records/EKivSegDict.h"

namespace kiv::quote {

using BreedMenus = std::array<std::vector<EKivSegDict>, 4>;

// The current address of the quote session ({"ip", "port", ...}); none
// while it has none.
using ConnectAddrSource = std::function<std::optional<QVariantMap>()>;

// The menus of the XML text.
BreedMenus ParseBreedMenus(const QByteArray& xml, const ConnectAddrSource& connectAddr);
// The menus of the file at path (absolute).
BreedMenus ReadBreedMenus(const QString& path, const ConnectAddrSource& connectAddr);

}  // namespace kiv::quote
