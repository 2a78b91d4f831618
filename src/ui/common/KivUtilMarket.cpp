// KivUtil's tests of securities: code first, market number second.
#include "ui/common/KivUtil.h"

#include <string_view>

#include "SessionManager/bridge/text/SecurityCode.h"
#include "feature/marketdes.h"

namespace {

using kiv::ui::code::Begins;

constexpr int kShenzhen = 0;
constexpr int kShanghai = 1;

}  // namespace

bool KivUtil::IsABGG(const QString& code, int nSetcode) {
    if (code.size() != 6) return false;
    const QByteArray bytes = code.toUtf8();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (nSetcode == kShenzhen) {
        return !kiv::ui::code::IsShenzhenFund(text) && !Begins(text, "39") && !Begins(text, "131");
    }
    if (nSetcode == kShanghai) {
        if (kiv::ui::code::IsShanghaiFund(text) || Begins(text, "880") || Begins(text, "20")) return false;
        return kiv::ui::code::InShanghaiShareRange(text);
    }
    return false;
}

int KivUtil::GetSetcode(const QString& code, int nDefault) {
    if (code.startsWith(u'4') || code.startsWith(u'8')) return 44;
    if (code.startsWith(QLatin1String("900"))) return 1;
    if (code.startsWith(QLatin1String("200"))) return 0;
    if (code.startsWith(QLatin1String("299"))) return 43;
    if (code.size() == 5) return 71;
    return nDefault;
}

std::optional<QString> KivUtil::GetMarketDes(const QString& code, int nSetcode) {
    if (code.isEmpty()) return std::nullopt;
    const char* pszName = GetMarketDesByCode(nSetcode, code.toUtf8().constData());
    if (!pszName || !*pszName) return std::nullopt;
    return QString::fromUtf8(pszName);
}

bool KivUtil::IsGgSetCode(int nSetcode) {
    switch (nSetcode) {
        case 26:
        case 27:
        case 31:
        case 32:
        case 48:
        case 49:
        case 71: return true;
        default: return false;
    }
}

bool KivUtil::IsABzs(const QString& code, int nSetcode) { return IsABzsCode(nSetcode, code.toUtf8().constData()); }

bool KivUtil::IsGzZs(const QString& code, int nSetcode) { return IsGzZsCode(nSetcode, code.toUtf8().constData()); }

bool KivUtil::IsZs(const QString& code, int nSetcode) { return IsZsCode(nSetcode, code.toUtf8().constData()); }

bool KivUtil::IsSHZSAg(const QString& code, int nSetcode) { return IsSHZSAgCode(nSetcode, code.toUtf8().constData()); }

bool KivUtil::IsSHZSBg(const QString& code, int nSetcode) { return IsSHZSBgCode(nSetcode, code.toUtf8().constData()); }
