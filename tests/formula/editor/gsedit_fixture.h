// A formula editor over a store of its own in a temporary home folder, with
// a recording host and a fake indicator chooser; calls are made as the
// editor page makes them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "fake_chooser.h"
#include "formula/editor/KivGsEditBridge.h"
#include "formula/main_calc_interface.h"
#include "quote/core/ZbxxInfo.h"
#include "support/ui/TempHome.h"
#include "ui/common/KIVCoreSDKDelegateios.h"

// Texts print as text in the checks' messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace gsedittest {

class RecordingSdk : public KIVCoreSDKDelegateios {
public:
    void SetParms(const QVariantMap& message) override { messages.push_back(message); }
    std::vector<QVariantMap> messages;
};

// A call URL of the page: kind, function, JSON object and answer function.
inline QString CallUrl(const QVariantMap& call, const QString& answer = QStringLiteral("onAnswer"),
                       const QString& kind = QStringLiteral("WebCall"),
                       const QString& function = QStringLiteral("kivBjzb")) {
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(call)).toJson(QJsonDocument::Compact);
    return QStringLiteral("kiv-frame:") + kind + QStringLiteral(";;0;;") +
           QString::fromLatin1(QUrl::toPercentEncoding(function)) + QStringLiteral(";;") +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json))) + QStringLiteral(";;") +
           QString::fromLatin1(QUrl::toPercentEncoding(answer));
}

// The page's record of a formula, as it sends it back.
inline QVariantMap ZbInfo(const QString& code, const QString& text, const QVariantList& paras = {}) {
    return {{"nIndexNo", -1},     {"acCode", code},           {"acName", QStringLiteral("测试")},
            {"lpszDefTxt", text}, {"lpszHelp", ""},           {"nSet", 0},
            {"nType", 15},        {"nParaNum", paras.size()}, {"nLineNum", 0},
            {"nDrawMode", 2},     {"nDelStatus", 2},          {"aPara", paras}};
}

class GsEditTest : public ::testing::Test {
public:
    GsEditTest() {
        calc.LoadUserFormulas(PriGs().c_str());
        services = {&calc, &zbxx, &sdk};
    }

    std::string PriGs() const { return home.caches() + "/PriGS.dat"; }
    QString PageFolder() const { return QString::fromStdString(home.home()) + "webApp/app/mainhtml/kivgsedit"; }
    QUrl EditorPage() const { return QUrl::fromLocalFile(PageFolder() + "/indexedit.html"); }

    // Adds a user formula to the store; its index in list 0.
    int AddUserFormula(const char* code, const char* text, float fMin = 1, float fMax = 100, float fDefault = 5) {
        tag_INDEXINFO record;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        std::strncpy(record.acCode, code, sizeof record.acCode - 1);
        record.nDrawMode = 2;
        record.nParaNum = 1;
        std::strncpy(record.aPara[0].acParaName, "N", sizeof record.aPara[0].acParaName - 1);
        record.aPara[0].nMin = fMin;
        record.aPara[0].nMax = fMax;
        record.aPara[0].nStep = 1;
        record.aPara[0].nDefault = fDefault;
        std::string body(text);
        record.lpszDefTxt = body.data();
        EXPECT_EQ(calc.AddFormula(&record), 1) << code;
        return calc.GetFormulaCount(0) - 1;
    }

    // An editor as the chooser opens it (index -1, edit flag 1) or on a
    // stored formula.
    void Open(int nIndex, int nEditFlag = 1, int nMainFlag = 1) {
        editor = std::make_unique<KivGsEditBridge>(services, nIndex, nEditFlag, nMainFlag);
        editor->SetPageFolder(PageFolder());
        editor->SetFxtDelegate(&chooser);
        editor->SetEvaluate([this](const QString& script) { scripts.push_back(script); });
    }

    int Call(const QVariantMap& call, const QString& answer = QStringLiteral("onAnswer")) {
        return editor->urlCall(CallUrl(call, answer), EditorPage());
    }

    kivtest::TempHome home;
    CMainCalcInterface calc;
    ZbxxInfo zbxx;
    RecordingSdk sdk;
    FakeChooser chooser;
    KivGsEditBridge::Services services;
    std::unique_ptr<KivGsEditBridge> editor;
    QStringList scripts;
    // The store's count once the state is set.
    int nCountBefore = 0;
};

}  // namespace gsedittest
