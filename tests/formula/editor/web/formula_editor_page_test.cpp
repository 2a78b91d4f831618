// The editor page in the real web engine: the authored page loads from the
// home folder, asks for the record, and shows what the editor answered.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>

#include "formula/editor/fake_chooser.h"
#include "formula/editor/web/EKivWebGsDetailController.h"
#include "ui/common/widgets/KivWindowController2.h"
#include "formula/main_calc_interface.h"
#include "support/ui/TempHome.h"
#include "ui/common/KIVCoreSDKDelegateios.h"

namespace {

// The engine shares its graphics context with the application's; that is
// asked before the application exists.
const bool kSharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

class StoreSdk : public KIVCoreSDKDelegateios {
public:
    explicit StoreSdk(CMainCalcInterface& calc) : m_calc(calc) {}
    CMainCalcInterface* GetTCalc() override { return &m_calc; }
    void SetParms(const QVariantMap& message) override { messages.push_back(message); }
    std::vector<QVariantMap> messages;

private:
    CMainCalcInterface& m_calc;
};

// The value of a script in the page; none when it does not finish in time.
std::optional<QVariant> Evaluate(QWebEnginePage& page, const QString& script, int nMilliseconds = 5000) {
    std::optional<QVariant> result;
    QEventLoop loop;
    page.runJavaScript(script, [&](const QVariant& value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(nMilliseconds, &loop, &QEventLoop::quit);
    if (!result) loop.exec();
    return result;
}

// Runs the event loop until the condition holds.
bool WaitUntil(const std::function<bool()>& condition, int nMilliseconds = 30000) {
    QDeadlineTimer deadline(nMilliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Waits until the script gives true.
bool WaitFor(QWebEnginePage& page, const QString& script, int nMilliseconds = 30000) {
    QDeadlineTimer deadline(nMilliseconds);
    while (!deadline.hasExpired()) {
        const std::optional<QVariant> value = Evaluate(page, script);
        if (value && value->toBool()) return true;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return false;
}

// The chooser opens the editor on a stored formula in the shared window;
// the page shows the record, saves it under a new name, and the OK label
// closes the window and has the chooser reload.
TEST(FormulaEditorPage, LoadsShowsAndSavesTheRecord) {
    ASSERT_TRUE(kSharedContexts);
    kivtest::TempHome home;
    const std::filesystem::path page = "webApp/app/mainhtml/kivgsedit";
    std::filesystem::create_directories(home.home() / page);
    std::filesystem::copy(std::filesystem::path(KIV_SOURCE_DIR) / "home" / page, home.home() / page,
                          std::filesystem::copy_options::recursive);

    CMainCalcInterface calc;
    calc.LoadUserFormulas((home.caches() + "/PriGS.dat").c_str());
    tag_INDEXINFO record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    std::strcpy(record.acCode, "PMIN");
    std::strcpy(record.acName, "Test");
    record.nDrawMode = 1;
    record.nParaNum = 1;
    std::strcpy(record.aPara[0].acParaName, "N");
    record.aPara[0].nMin = 2.6f;
    record.aPara[0].nMax = 100;
    record.aPara[0].nStep = 1;
    record.aPara[0].nDefault = 5;
    std::string text = "A:=MA(C,N);\nX:A*2;";
    record.lpszDefTxt = text.data();
    ASSERT_EQ(calc.AddFormula(&record), 1);
    StoreSdk sdk(calc);

    gsedittest::FakeChooser chooser;
    EKivWebGsDetailController editor(QRect(0, 0, 400, 600), &sdk, calc.GetFormulaCount(0) - 1, 1, 0);
    editor.SetFxtDelegate(&chooser);
    KivWindowController2* window = KivWindowController2::sharedInstance();
    window->RunFeModal(&editor);
    editor.LoadHtml(EKivWebGsDetailController::NewFormulaAddress("white"));

    ASSERT_TRUE(WaitFor(*editor.page(), "document.body && document.body.dataset.loaded === '1'"))
        << "the page never received its record";
    EXPECT_EQ(Evaluate(*editor.page(), "document.getElementById('acCode').value"), QVariant("PMIN"));
    EXPECT_EQ(Evaluate(*editor.page(), "document.getElementById('lpszDefTxt').value"), QVariant("A:=MA(C,N);\nX:A*2;"));
    EXPECT_EQ(Evaluate(*editor.page(), "document.getElementById('nDrawMode').value"), QVariant("1"));
    EXPECT_EQ(Evaluate(*editor.page(), "document.querySelector('#params input[data-key=nMin]').value"), QVariant("3"));
    EXPECT_EQ(Evaluate(*editor.page(), "document.body.className"), QVariant("skin-white"));
    // The page's ground below the form is the skin's too.
    EXPECT_EQ(Evaluate(*editor.page(), "getComputedStyle(document.documentElement).backgroundColor")
                  .value_or(QVariant())
                  .toString(),
              QStringLiteral("rgb(244, 245, 247)"));

    ASSERT_EQ(Evaluate(*editor.page(),
                       "document.getElementById('acCode').value = 'PNEW';"
                       "document.getElementById('btnSave').click(); true"),
              QVariant(true));
    ASSERT_TRUE(WaitUntil([&] { return calc.FindFormula(0, "PNEW") != nullptr; })) << "the page's save never arrived";
    EXPECT_EQ(calc.FindFormula(0, "PMIN"), nullptr) << "the old name is gone";
    ASSERT_EQ(sdk.messages.size(), 1u);
    EXPECT_EQ(sdk.messages[0].value("GSDICTS").toMap().value("acCode"), "PNEW");
    EXPECT_EQ(chooser.nFlag, 1);
    EXPECT_EQ(chooser.nReloads, 1);
    EXPECT_TRUE(editor.page()->url().isLocalFile()) << "call URLs never replace the page";

    editor.OnOkGs();
    EXPECT_FALSE(window->myWindow()->isVisible());
    EXPECT_EQ(window->contentView(), nullptr);
    EXPECT_EQ(chooser.nReloads, 2);
}

}  // namespace
