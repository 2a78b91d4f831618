// Fakes of the side panels' tests: a quote core with its own settings,
// sizes and a colour scheme whose colours all differ, a breed table, and
// a screen that records the messages it is sent.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include <QColor>
#include <QVariantMap>

#include "quote/core/RelayReceivers.h"
#include "quote/panels/PanelCore.h"
#include "quote/panels/PanelRequest.h"
#include "quote/panels/records/MmpInfo.h"
#include "quote/panels/records/TickInfo.h"
#include "support/ui/RenderProbe.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"

namespace paneltest {

// Takes channels from 0 to 255, while qrgb below passes on the channels of a KivRgba as fractions
// from 0 to 1.
inline KivRgba rgb(int r, int g, int b) { return KivRgba::fromRgb255(r, g, b); }
inline QColor qrgb(const KivRgba& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); }

// The scheme the tests probe for.
inline const KivRgba kBack = rgb(20, 20, 20);
// Any two colours of the scheme lie at least 70 apart on some channel; the closest pair is the
// background at 20 and the divider at 90. That is wider than the tolerance of 40 in CountNear, so
// keep the distance when adding or changing a colour.
inline const KivRgba kUp = rgb(250, 0, 0);
inline const KivRgba kDown = rgb(0, 220, 0);
inline const KivRgba kLevel = rgb(0, 120, 250);
inline const KivRgba kText = rgb(200, 200, 200);
inline const KivRgba kVolume = rgb(250, 250, 0);
inline const KivRgba kBig = rgb(250, 0, 250);
inline const KivRgba kDivide = rgb(90, 90, 90);
inline const KivRgba kTime = rgb(0, 250, 250);

// The home folder of home with the shipped white skin's colour set, which
// leaves the panels' price colour to the rise, fall and level colours.
inline QString withShippedSkin(const kivtest::TempHome& home) {
    // Read in binary so the bytes reach the temporary home unchanged. The path starts at the
    // source folder given by the build, so the test does not depend on the working directory.
    std::ifstream shipped(KIV_SOURCE_DIR "/home/skin/white/color_set.xml", std::ios::binary);
    home.write("skin/white/color_set.xml", std::string(std::istreambuf_iterator<char>(shipped), {}));
    return QString::fromStdString(home.home());
}

// A core that answers from its public fields, which a test sets before or between calls, and that
// records some of what it is asked. Panels get a plain pointer to it, so declare it before the
// panel and it outlives the panel.
class FakePanelCore : public PanelCore {
public:
    // The skin file has to be in the home folder before colours is built on that folder, which is
    // why withShippedSkin runs inside its initialiser. The setters then replace the colours the
    // tests probe for.
    FakePanelCore() : colours(withShippedSkin(home)), positions(QString::fromStdString(home.home())) {
        colours.setGGKPanKou_BackColor(kBack);
        colours.setDefault_Up(kUp);
        colours.setDefault_Down(kDown);
        colours.setDefault_Level(kLevel);
        colours.setGGKPanKou_TxtColor(kText);
        colours.setGGKPanKou_VolumeColor(kVolume);
        colours.setGGKPanKou_BigMountColor(kBig);
        colours.setGGKPanKou_DivideColor(kDivide);
        colours.setGGK_TimeColor(kTime);
        // Keeps red for a rise and green for a fall, as kUp and kDown have them.
        colours.setBreverse_redgreen(0);
        positions.setGGKPanKou_Font(14);
        positions.setGGKPanKou_FontBold(0);
        positions.setGGKPanKou_Edge(4);
        positions.setGGKPanKou_MMPSpanLine(1);
    }

    CustomSetting* GetCustomSetting() override { return &custom; }
    PositionInfo* GetPosInfo() override { return &positions; }
    ColourInfo* GetColorInfo() override { return &colours; }
    // Each request is recorded, and all get the same parmsReply, which is nullopt until a test
    // sets it.
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override {
        parms.push_back(request);
        return parmsReply;
    }
    // Null unless a test connects a bridge. Tests without one give the panel a RequestLog as its
    // sender.
    SessionMgrBridge* GetSessionMgr() override { return bridge; }
    // A security missing from breeds counts as "AGG", so a test enters just the ones that need
    // another breed.
    QString GetBreedTypeStr2(std::int16_t nSetcode, const QString& zqdm) override {
        const auto it = breeds.find({nSetcode, zqdm});
        return it == breeds.end() ? QStringLiteral("AGG") : it->second;
    }
    int GetGgPzxxCount(const QString& breed) override {
        const auto it = fieldCounts.find(breed);
        return it == fieldCounts.end() ? 0 : it->second;
    }
    bool GetGgL2Hqflag() override { return l2flag; }
    ColourInfo* GetColorInfo_Black() override { return nullptr; }
    EKivGetData* GetFxtColorData() override { return nullptr; }

    // The registry of live views, and the tick relay through it.
    QVariant CenterobjectForKey(const QString& key) override { return registry.value(key); }
    void CenterSetObject(const QVariant& object, const QString& key) override { registry.insert(key, object); }
    void CenterRemoveObjectForKey(const QString& key) override { registry.remove(key); }
    // Hands out 7, then 8 and so on, so no two callers share an index.
    std::optional<std::int64_t> GetLockIndex() override { return nextLockIndex++; }
    // The view is looked up when the answer comes, not when the relay is made. With INDEX 7 the
    // key is "KivTickView_7"; if no view is registered under it any more, the cast gives null and
    // the answer is dropped. The callback holds this core, so it must not be called after the core
    // is gone.
    SessionCallParam TickRelayCallBack(const QVariantMap& option) override {
        SessionCallParam relay;
        relay.CallBackObj = &relayObject;
        relay.Param = option;
        relay.Sel = [this](const QVariant& answer, const QVariant& opt) {
            const QString key = QStringLiteral("KivTickView_") + opt.toMap().value("INDEX").toString();
            auto* view = dynamic_cast<KivTickViewReceiver*>(registry.value(key).value<QObject*>());
            if (view) view->OnHQTickRecive(answer.toMap(), QVariant());
        };
        return relay;
    }
    // Notes the lookup as one text, "1 600000 5" for market 1, code 600000 and number 5, and
    // reports success without delivering a quote.
    bool FetchHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum, QObject*,
                     const QVariant&) override {
        lookups.push_back(QStringLiteral("%1 %2 %3").arg(setcode).arg(zqdm).arg(mmpnum));
        return true;
    }

    // Must stay above colours and positions: members are built in the order declared, and both
    // read the path of home in their initialisers.
    kivtest::TempHome home;
    CustomSetting custom;
    ColourInfo colours;
    PositionInfo positions;
    SessionMgrBridge* bridge = nullptr;
    std::map<std::pair<int, QString>, QString> breeds;
    std::map<QString, int> fieldCounts;
    bool l2flag = false;
    std::optional<QVariantMap> parmsReply;
    std::vector<QVariantMap> parms;
    QVariantMap registry;
    std::int64_t nextLockIndex = 7;
    QObject relayObject;
    std::vector<QString> lookups;
};

// Takes the requests of a panel instead of the session bridge; refuses
// them while bRefuse is set.
struct RequestLog {
    // The sender keeps a pointer to this log, so the log has to outlive the panel it is given to.
    // A refused request is recorded as well, before false is returned.
    kiv::panels::PanelRequestSender sender() {
        return [this](const kiv::panels::PanelRequest& r) {
            requests.push_back(r);
            return !bRefuse;
        };
    }
    // Calls the last request's callback with an answer.
    void answer(const QVariantMap& dict) const { requests.back().callBack.Sel(dict, requests.back().callBack.Param); }
    // In the order sent. answer() takes the last one, so it may be called only after a request has
    // been made.
    std::vector<kiv::panels::PanelRequest> requests;
    bool bRefuse = false;
};

// One price level; the seat counts keep their defaults.
inline MmpInfo Level(float buyp, std::uint64_t buyv, float sellp, std::uint64_t sellv) {
    return MmpInfo{.buyp = buyp, .buyv = buyv, .sellp = sellp, .sellv = sellv};
}

inline TickInfo Tick(int second, float price, std::uint32_t volume, int flag) {
    return TickInfo{.second = second, .nowPrice = price, .nowVol = volume, .inOutFlag = flag};
}

// Pixels near a colour of the scheme.
inline int CountNear(const QImage& image, const KivRgba& colour, const QRectF& within) {
    // The tolerance of 40 lets in pixels blended a little by antialiasing.
    const QColor target = qrgb(colour);
    return kivtest::countWhere(
        image, [&](const QColor& c) { return kivtest::colorNear(c, target, 40); }, within);
}

// The screen that embeds an order book.
class RecordingScreen : public QObject, public KivVCProtocol {
public:
    // Keeps the message and does nothing else, so a test can read afterwards what the panel told
    // its screen.
    void OnPushVC(const QVariantMap& msg) override { messages.push_back(msg); }
    std::vector<QVariantMap> messages;
};

}  // namespace paneltest
