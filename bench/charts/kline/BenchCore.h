// The quote core the K-line benchmarks give their charts: the settings and
// a formula engine with the system formulas.
#pragma once

#include <QTemporaryDir>

#include "formula/main_calc_interface.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/CustomSetting.h"

namespace kivbench {

class BenchCore : public KIVCoreSDKDelegateios {
public:
    BenchCore() { calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData()); }
    CustomSetting* GetCustomSetting() override { return &custom; }
    CMainCalcInterface* GetTCalc() override { return &calc; }

    QTemporaryDir folder;
    CMainCalcInterface calc;
    CustomSetting custom;
};

}  // namespace kivbench
