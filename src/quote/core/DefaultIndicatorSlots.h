// The twelve default-indicator slots of a breed in the indicator catalogue
// (the K-line chart's main pane and sub-panes 1 to 5, the time-share
// chart's main pane and sub-panes 1 to 5), each as its getter and setter,
// for code that treats every pane alike.
#pragma once

#include <array>
#include <optional>
#include <utility>

#include <QString>

#include "quote/core/ZbxxInfo.h"

namespace kiv::quote {

using DefaultSlotGetter = std::optional<QString> (ZbxxInfo::*)(const QString&) const;
using DefaultSlotSetter = void (ZbxxInfo::*)(const QString&, const QString&);

inline constexpr std::array<std::pair<DefaultSlotGetter, DefaultSlotSetter>, 12> kDefaultIndicatorSlots{{
    {&ZbxxInfo::GetFxtZtZb_Def, &ZbxxInfo::SetFxtZtZb_Def},
    {&ZbxxInfo::GetFxtFt1Zb_Def, &ZbxxInfo::SetFxtFt1Zb_Def},
    {&ZbxxInfo::GetFxtFt2Zb_Def, &ZbxxInfo::SetFxtFt2Zb_Def},
    {&ZbxxInfo::GetFxtFt3Zb_Def, &ZbxxInfo::SetFxtFt3Zb_Def},
    {&ZbxxInfo::GetFxtFt4Zb_Def, &ZbxxInfo::SetFxtFt4Zb_Def},
    {&ZbxxInfo::GetFxtFt5Zb_Def, &ZbxxInfo::SetFxtFt5Zb_Def},
    {&ZbxxInfo::GetZstZtZb_Def, &ZbxxInfo::SetZstZtZb_Def},
    {&ZbxxInfo::GetZstFt1Zb_Def, &ZbxxInfo::SetZstFt1Zb_Def},
    {&ZbxxInfo::GetZstFtZb_Def, &ZbxxInfo::SetZstFtZb_Def},
    {&ZbxxInfo::GetZstFt3Zb_Def, &ZbxxInfo::SetZstFt3Zb_Def},
    {&ZbxxInfo::GetZstFt4Zb_Def, &ZbxxInfo::SetZstFt4Zb_Def},
    {&ZbxxInfo::GetZstFt5Zb_Def, &ZbxxInfo::SetZstFt5Zb_Def},
}};

}  // namespace kiv::quote
