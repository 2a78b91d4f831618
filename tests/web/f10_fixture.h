// The F10 page's test bench: a quote core that records the requests the
// page sends and relays answers only to a registered page, as the core
// does, and a home with a white and a black skin whose colours differ.
#pragma once

#include <map>
#include <vector>

#include <QPointer>

#include "SessionManager/bridge/text/GbkText.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"
#include "web/EUF10.h"
#include "web/F10Codec.h"
#include "web/F10Host.h"

namespace webtest {

class FakeF10Host : public F10Host {
public:
    struct Sent {
        std::uint16_t funcId;
        int target;
        QByteArray request;
        QVariantMap option;
    };
    CustomSetting* GetCustomSetting() override { return &custom; }
    std::int64_t GetLockIndex() override { return nextLock++; }
    void CenterSetObject(QObject* object, const QString& key) override { centre[key] = object; }
    void CenterRemoveObjectForKey(const QString& key) override { centre.erase(key); }
    bool SendF10(std::uint16_t funcId, int target, const QByteArray& request, const QVariantMap& option) override {
        sent.push_back({funcId, target, request, option});
        return true;
    }

    // Answers the last request of that function the way the core's relay
    // does: only while a page is registered under the option's index.
    bool Relay(std::uint16_t funcId, const QVariantMap& answer) {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->funcId != funcId) continue;
            const QString key = QStringLiteral("KivF10View_") + it->option.value("INDEX").toString();
            const auto found = centre.find(key);
            if (found == centre.end() || !found->second) return false;
            auto* view = dynamic_cast<KivF10ViewReceiver*>(it->option.value("F10VIEW").value<QObject*>());
            if (!view) return false;
            if (funcId == f10::kChapterListFunc) view->OnGetF10CFG(answer, it->option);
            if (funcId == f10::kChapterTextFunc) view->OnGetF10Txt(answer, it->option);
            return true;
        }
        return false;
    }

    CustomSetting custom;
    std::int64_t nextLock = 41;
    std::map<QString, QPointer<QObject>> centre;
    std::vector<Sent> sent;
};

inline void PutI16(QByteArray& out, std::int16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

inline void PutI32(QByteArray& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}

// An answer 4211 of n chapters titled "章节k" (GB 18030), each 100 bytes
// of "f10/<code>.txt".
inline QByteArray ChapterList(int n, const QString& code = QStringLiteral("600000")) {
    QByteArray out;
    PutI16(out, static_cast<std::int16_t>(n));
    for (int k = 0; k < n; ++k) {
        const QByteArray title = UTF8ToGBK(QStringLiteral("章节%1").arg(k));
        out += title.leftJustified(64, '\0', true);
        out += QByteArray("f10/" + code.toLatin1() + ".txt").leftJustified(80, '\0', true);
        PutI32(out, 100 * k);
        PutI32(out, 100);
    }
    return out;
}

inline QByteArray ChapterText(const QByteArray& gbk) {
    QByteArray out(10, '\0');
    PutI16(out, static_cast<std::int16_t>(gbk.size()));
    return out + gbk;
}

constexpr char kWhiteColours[] = R"(<Nodes>
  <SCGrid><Node name="OtherColor" R="20" G="40" B="160"/><Node name="BackColor" R="250" G="250" B="235"/></SCGrid>
</Nodes>)";

// Skins 0 white and 1 black.
class F10Home {
public:
    F10Home() {
        m_home.write("skin/white/color_set.xml", kWhiteColours);
        m_home.write("skin/black/color_set.xml", "<Nodes/>");
        KivUtil::SetSkinCfg({KivColorCfg{"white", "white", {}, 0}, KivColorCfg{"black", "black", {}, 1}});
        KivUtil::SetSkinScheme(0);
    }
    ~F10Home() { KivUtil::SetSkinCfg({}); }

private:
    kivtest::TempHome m_home;
};

}  // namespace webtest
