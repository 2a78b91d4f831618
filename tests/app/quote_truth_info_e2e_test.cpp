// End to end: the security's blocks and its F10 chapters as the program
// shows them against the local market: the single-stock page's detail
// tab and the information page's tabs (detail, news, F10) show, for a
// security of every kind, the blocks the market lists it in (or that it
// has none) and the market's first F10 chapter, never "读取中…" or an
// error of the request.
#include <gtest/gtest.h>

#include <iostream>

#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest/QTest>

#include "app/KivAppMainWindowController.h"
#include "app/KivTabViewController.h"
#include "app/QuoteTruthRig.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "market/F10Texts.h"
#include "quote/screens/KivGgComboController.h"
#include "quote/screens/KivGgInfoComboController.h"
#include "quote/screens/KivQuoteComposites.h"
#include "web/EUF10.h"
#include "web/KivF10ViewController.h"
#include "web/page/KivWebViewController.h"
#include "web/page/page_script.h"

using namespace kiv::screens;
using truthtest::kWaitMs;

namespace truth_info {

// The block names the market lists the security in, as the pages join
// them; the pages' own text when there are none.
QString BlockNames(const market::CMarket& m, const market::Security& s) {
    QStringList names;
    for (int b : s.m_blocks) names.push_back(QString::fromStdString(m.Universe().At(b).m_strName));
    return names.isEmpty() ? QStringLiteral("暂无板块信息") : names.join(QStringLiteral("、"));
}

// The text of the page's element "blocks" once it no longer reads
// "读取中…"; none when it still does after the wait.
std::optional<QString> BlocksOf(KivWebViewController& page, const QString& code) {
    QWebEnginePage* web = page.m_webView() ? page.m_webView()->page() : nullptr;
    if (!web) return std::nullopt;
    std::optional<QString> text;
    // The page of this security (its address names the code), once its
    // blocks have come.
    const QString script = QStringLiteral(
                               "(function(){if (location.search.indexOf('code=%1&') < 0 && "
                               "!location.search.endsWith('code=%1')) return '';"
                               "var n=document.getElementById('blocks'); return n ? n.textContent : '';})()")
                               .arg(code);
    webpagetest::WaitFor(
        [&] {
            const std::optional<QVariant> value = webpagetest::Evaluate(*web, script);
            if (!value || value->toString().isEmpty() || value->toString() == QStringLiteral("读取中…")) return false;
            text = value->toString();
            return true;
        },
        kWaitMs);
    return text;
}

KivWebViewController* WebTab(KivMacBaseViewController* tabs, int index) {
    auto* container = dynamic_cast<KivTabViewController*>(tabs);
    if (!container) return nullptr;
    container->SelectIndex(index);
    return dynamic_cast<KivWebViewController*>(container->slotAt(index));
}

TEST(QuoteTruthMarket, BlocksAndF10ShowOnTheSingleStockAndInformationPagesForEveryKind) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    truthtest::Table table;
    for (const truthtest::Pick& pick : truthtest::EveryKind(program.Market())) {
        if (!pick.security) continue;
        const market::Security& s = *pick.security;
        const QString code = QString::fromStdString(s.m_strCode);
        table.SetKind(pick.kind);
        const QString blocks = BlockNames(program.Market(), s);

        // The single-stock page's first information tab.
        program.Delegate().appMainWindowController()->SWitchGg(code, s.m_nSetcode);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto* gg = program.Current<KivGgComboController>();
                return gg && gg->m_gginfovc()->m_ggdict().value("ZQCODE").toString() == code;
            },
            kWaitMs));
        auto* gg = program.Current<KivGgComboController>();
        table.SetScreen("single-stock page, 个股详情");
        if (KivWebViewController* detail = WebTab(gg->m_tabvc(), 0)) {
            table.Text("所属板块", BlocksOf(*detail, code).value_or(QStringLiteral("读取中…")), blocks);
        } else {
            table.Text("所属板块", QStringLiteral("(no page)"), blocks);
        }

        // The information page: its news and detail tabs, then F10.
        program.Delegate().appMainWindowController()->SwitchInfo();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.Current<KivZxComboController>() != nullptr; }, kWaitMs));
        auto* info = program.Current<KivZxComboController>();
        for (int tab : {0, 1}) {
            table.SetScreen(tab == 0 ? "information page, 个股资讯" : "information page, 个股详情");
            KivWebViewController* page = WebTab(info->m_tabvc(), tab);
            table.Text("所属板块", page ? BlocksOf(*page, code).value_or(QStringLiteral("读取中…")) : QString(),
                       blocks);
        }
        table.SetScreen("information page, F10资料");
        auto* tabs = dynamic_cast<KivTabViewController*>(info->m_tabvc());
        ASSERT_NE(tabs, nullptr);
        tabs->SelectIndex(2);
        auto* f10 = dynamic_cast<KivF10ViewController*>(tabs->slotAt(2));
        ASSERT_NE(f10, nullptr);
        auto* view = qobject_cast<EUF10*>(f10->view());
        ASSERT_NE(view, nullptr);
        const std::vector<market::F10Chapter> chapters = market::F10Chapters(program.Market().Data(), s, program.Now());
        // The first chapter's first line (the clean-up of table lines
        // leaves it as the market wrote it), or the page's own word for a
        // security without chapters (indexes, blocks).
        const QString firstLine = chapters.empty()
                                      ? QStringLiteral("暂无数据")
                                      : DecodeGB18030(QByteArray::fromStdString(chapters.front().m_strText))
                                            .value_or(QString())
                                            .section(QLatin1Char('\n'), 0, 0)
                                            .trimmed();
        const auto shownFirstLine = [&] { return view->shownText().section(QLatin1Char('\n'), 0, 0).trimmed(); };
        static_cast<void>(QTest::qWaitFor([&] { return shownFirstLine() == firstLine; }, kWaitMs));
        table.Text("first chapter's first line", shownFirstLine(), firstLine);
    }
    std::cout << table.Report();
    EXPECT_TRUE(table.AllAgree()) << table.Report();
}

}  // namespace truth_info
