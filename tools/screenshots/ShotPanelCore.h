// The quote core of the quote side panels in screenshots: the shared
// models of one skin ("black" or "white"), made the current skin, no
// session bridge, every security an A share but those of market 28
// (futures).
#pragma once

#include "quote/panels/PanelCore.h"
#include "screenshots/ShotSkin.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"

namespace kivshots {

class PanelShotCore : public PanelCore {
public:
    explicit PanelShotCore(const QString& skin) : data(EKivGetData::initWithScheme(skin)) {
        UseSkin(skin);
        colours.FillColorSet(skin);
    }
    CustomSetting* GetCustomSetting() override { return &custom; }
    PositionInfo* GetPosInfo() override { return &positions; }
    ColourInfo* GetColorInfo() override { return &colours; }
    SessionMgrBridge* GetSessionMgr() override { return nullptr; }
    QString GetBreedTypeStr2(std::int16_t nSetcode, const QString&) override {
        return nSetcode == 28 ? QStringLiteral("MAINQH") : QStringLiteral("AGG");
    }
    int GetGgPzxxCount(const QString&) override { return 0; }
    bool GetGgL2Hqflag() override { return false; }
    ColourInfo* GetColorInfo_Black() override { return nullptr; }
    EKivGetData* GetFxtColorData() override { return &data; }

    CustomSetting custom;
    ColourInfo colours;
    PositionInfo positions;
    EKivGetData data;
};

}  // namespace kivshots
