// KivUtil's traditional-Chinese switch and conversion.
#include "SessionManager/bridge/text/KivUtilTraditional.h"

#include <atomic>
#include <vector>

#include "SessionManager/bridge/text/GbkText.h"
#include "feature/jtfttable.h"

namespace {

std::atomic<bool> g_bFTFlag{false};

}  // namespace

void KivUtil::SetFTFlag(bool bFlag) { g_bFTFlag = bFlag; }

bool KivUtil::GetFTFlag() { return g_bFTFlag; }

std::optional<QString> KivUtil::JT2FT(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const GbkConversion gbk = UTF8ToGBKStrict(text.toUtf8());
    if (!gbk.ok()) return std::nullopt;
    std::vector<char> converted(static_cast<std::size_t>(gbk.gbk.size()) + 1, '\0');
    JT2FTText(gbk.gbk.constData(), converted.data());
    return DecodeGB18030Text(QByteArrayView(converted.data(), gbk.gbk.size()));
}

std::optional<QString> KivUtil::F(const QString& text) {
    return g_bFTFlag ? JT2FT(text) : std::optional<QString>(text);
}
