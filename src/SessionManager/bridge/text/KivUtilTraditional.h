// KivUtil's traditional-Chinese switch and conversion: display texts pass
// through F, which answers them in traditional characters while the switch
// is on. Part of KivUtil, below the session bridge, whose warning names
// pass through F too; ui/common/KivUtil.h includes it. The character table
// itself is loaded by KivUtil::InitJTFTDict (ui/common/KivUtil.h).
//
// Thread-safety: the switch may be read and set from any thread; the
// character table is loaded once before readers run.
#pragma once

#include <optional>

#include <QString>

namespace KivUtil {

// The traditional-Chinese switch (off unless set).
void SetFTFlag(bool bFlag);
bool GetFTFlag();
// The text in traditional characters through the table; nil for an
// empty text or one holding a character GBK lacks.
std::optional<QString> JT2FT(const QString& text);
// JT2FT of the text while the switch is on; the text itself otherwise.
std::optional<QString> F(const QString& text);

}  // namespace KivUtil
