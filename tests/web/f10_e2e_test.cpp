// End to end against the local market: the F10 page of a Shanghai A-share
// over the quote session and the core's relays, its tables' rules drawn
// across their rows, and the F10 functions over the auxiliary socket to a
// registered receiver.
#include <algorithm>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest/QTest>

#include "SessionManager/bridge/market_rig.h"
#include "web/comm/ecomm_fixture.h"
#include "f10_fixture.h"
#include "market/F10Texts.h"
#include "support/quote/MarketCoreTest.h"
#include "support/ui/RenderProbe.h"
#include "web/EUF10.h"
#include "web/F10Codec.h"
#include "web/F10Host.h"

using namespace kiv::mobile;

namespace {

constexpr int kWaitMs = 20000;

using F10PageE2E = coretest::MarketCoreTest;

TEST_F(F10PageE2E, TitlesFirstChapterAndAClickedOne) {
    KivCoreF10Host f10host(Core());
    EUF10 view(QRect(0, 0, 800, 500), &f10host);
    view.resize(800, 500);
    const market::Security& stock = rig.ShanghaiStock();
    view.getF10Data(QString::fromStdString(stock.m_strCode), 1, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownText().contains(QStringLiteral("【最新提示】")); }, kWaitMs));
    ASSERT_GE(view.titleValue().size(), 16);
    EXPECT_EQ(view.titleField(0)->text(), QStringLiteral("最新提示"));
    EXPECT_EQ(view.titleField(3)->text(), QStringLiteral("股东研究"));
    EXPECT_FALSE(view.shownText().contains(QStringLiteral("┼"))) << "tables cleaned";

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(400 - 10, 10));
    EXPECT_EQ(view.selectIndex(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownText().contains(QStringLiteral("【股东研究】")); }, kWaitMs));
}

// Where the last character that is not blank of a shown line ends, as
// the page's text layout places it.
double TextEnd(const QTextBlock& block) {
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() != 1) return -1;
    QString body = block.text();
    while (!body.isEmpty() && body.back().isSpace()) body.chop(1);
    return layout->lineAt(0).cursorToX(static_cast<int>(body.size()), QTextLine::Leading);
}

// The rules and rows of the first table of a chapter, as the page shows it
// once its title is clicked.
struct ShownTable {
    std::vector<QTextBlock> rules, rows;
};
ShownTable OpenFirstTable(EUF10& view, const QString& name) {
    ShownTable table;
    int index = -1;
    for (int k = 0; k < 16 && index < 0; ++k)
        if (view.titleValue().at(k).sTitle == name) index = k;
    EXPECT_GE(index, 0) << name.toStdString();
    if (index < 0) return table;
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.titleField(index)->geometry().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.shownText().startsWith(QStringLiteral("【") + name); }, kWaitMs))
        << name.toStdString();
    // Laid out as shown.
    static_cast<void>(kivtest::renderWidget(view, view.size()));
    for (QTextBlock b = view.textView()->document()->begin(); b.isValid(); b = b.next()) {
        QString body = b.text();
        body.remove(QLatin1Char('\r'));
        const bool rule = !body.isEmpty() && body.count(QChar(0x2500)) == body.size();
        if (rule) table.rules.push_back(b);
        else if (!table.rules.empty() && !body.trimmed().isEmpty()) table.rows.push_back(b);
        if (!table.rules.empty() && body.trimmed().isEmpty()) break;
    }
    while (!table.rows.empty() && !table.rules.empty() &&
           table.rows.back().blockNumber() > table.rules.back().blockNumber())
        table.rows.pop_back();
    return table;
}

// The page asked for one of the market's Shanghai A-shares, its chapter
// list in.
void OpenStock(EUF10& view, const market::Security& stock) {
    view.getF10Data(QString::fromStdString(stock.m_strCode), 1, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.titleValue().size() >= 16; }, kWaitMs));
}

// Each table of the chapters with tables: its rules reach the end of the
// last column of every row they frame, and end near the widest of them.
// The cleaned text is laid out for a terminal's columns; drawn as it came,
// in the page's proportional font, the rules stopped well short.
TEST_F(F10PageE2E, TableRulesReachTheLastColumn) {
    KivCoreF10Host f10host(Core());
    EUF10 view(QRect(0, 0, 1024, 640), &f10host);
    view.resize(1024, 640);
    ASSERT_NO_FATAL_FAILURE(OpenStock(view, rig.ShanghaiStock()));
    const QFontMetricsF metrics(view.textView()->font());
    const double em = metrics.horizontalAdvance(QStringLiteral("中"));
    for (const char* title : {"财务分析", "股东研究", "分红融资"}) {
        const auto [rules, rows] = OpenFirstTable(view, QString::fromUtf8(title));
        ASSERT_GE(rules.size(), 3u) << title;
        ASSERT_GE(rows.size(), 2u) << title;
        double widest = 0;
        for (const QTextBlock& row : rows) widest = std::max(widest, TextEnd(row));
        ASSERT_GT(widest, 0) << title;
        for (const QTextBlock& rule : rules) {
            const double end = TextEnd(rule);
            EXPECT_GE(end, widest - 1) << title << ": the rule of line " << rule.blockNumber() << " ends at " << end
                                       << ", its last column at " << widest;
            EXPECT_LE(end, widest + 4 * em) << title << ": the rule of line " << rule.blockNumber() << " runs on to "
                                            << end << " past its last column at " << widest;
        }
    }
}

// Where each cell of a shown row begins, as the page's text layout places
// it: the cells are the runs of text between two blanks or more.
std::vector<double> CellStarts(const QTextBlock& block) {
    std::vector<double> starts;
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() != 1) return starts;
    const QString text = block.text();
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k].isSpace()) continue;
        const bool first = k == 0 || (k >= 2 && text[k - 1].isSpace() && text[k - 2].isSpace());
        if (first) starts.push_back(layout->lineAt(0).cursorToX(static_cast<int>(k), QTextLine::Leading));
    }
    return starts;
}

// The chapters' tables are laid out in a terminal's columns (a full-width
// character two): every value of a table starts where its header does, in
// pixels, as the page draws it.
TEST_F(F10PageE2E, TableValuesStandUnderTheirHeaders) {
    KivCoreF10Host f10host(Core());
    EUF10 view(QRect(0, 0, 1024, 640), &f10host);
    view.resize(1024, 640);
    ASSERT_NO_FATAL_FAILURE(OpenStock(view, rig.ShanghaiStock()));
    for (const char* title : {"财务分析", "股东研究", "股本结构"}) {
        const auto [rules, rows] = OpenFirstTable(view, QString::fromUtf8(title));
        ASSERT_GE(rows.size(), 2u) << title;
        const std::vector<double> header = CellStarts(rows.front());
        ASSERT_GE(header.size(), 2u) << title << ": " << rows.front().text().toStdString();
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const std::vector<double> cells = CellStarts(rows[r]);
            ASSERT_EQ(cells.size(), header.size()) << title << ": " << rows[r].text().toStdString();
            for (std::size_t c = 0; c < cells.size(); ++c) {
                EXPECT_NEAR(cells[c], header[c], 0.5)
                    << title << ", row " << r << ", column " << c + 1 << ": \"" << rows[r].text().toStdString()
                    << "\" under \"" << rows.front().text().toStdString() << "\"";
            }
        }
    }
}

class ECommF10E2E : public webtest::ECommBench {};

TEST_F(ECommF10E2E, ChapterListAndALongChapterThroughTheAuxiliarySocket) {
    bridgetest::MarketRig rig;
    m_delegate.addHost("127.0.0.1", rig->QuotePort());
    const market::Security& stock = rig.ShanghaiStock();
    const QString code = QString::fromStdString(stock.m_strCode);
    const QByteArray list = getF10CFGReq_ALL(code, 1);
    ASSERT_TRUE(m_comm->AsyncSendData(list, static_cast<int>(list.size()), static_cast<std::int16_t>(m_obj), 1));
    ASSERT_TRUE(webtest::LocalServer::WaitFor([&] { return m_receiver.calls.size() == 1; }, kWaitMs));
    EXPECT_EQ(m_receiver.calls[0].reqid, 4211);
    EXPECT_EQ(m_receiver.calls[0].stat, 1);
    QList<F10Title_Unit> units;
    getF10CFGAsn_ALL(m_receiver.calls[0].data, units);
    ASSERT_GE(units.size(), 16);
    EXPECT_EQ(units[1].sTitle, QStringLiteral("公司概况"));

    int longest = 0;
    for (int k = 1; k < units.size(); ++k) {
        if (units[k].nLength > units[longest].nLength) longest = k;
    }
    ASSERT_GT(units[longest].nLength, 1024) << "long enough to travel compressed";
    const QByteArray text =
        getF10TxtReqEx(code, 1, 0, units[longest].sFilePath, units[longest].nOffset, units[longest].nLength);
    ASSERT_TRUE(m_comm->AsyncSendData(text, static_cast<int>(text.size()), static_cast<std::int16_t>(m_obj), 2));
    ASSERT_TRUE(webtest::LocalServer::WaitFor([&] { return m_receiver.calls.size() == 2; }, kWaitMs));
    EXPECT_EQ(m_receiver.calls[1].reqid, 4212);
    EXPECT_EQ(m_receiver.calls[1].assID, 2);
    EXPECT_EQ(static_cast<std::uint8_t>(m_comm->getAnsData()[4]) & 0x10, 0x10) << "the body came compressed";
    const QString chapter = getF10TxtAsnEx(m_receiver.calls[1].data);
    EXPECT_TRUE(chapter.startsWith(QStringLiteral("【") + units[longest].sTitle)) << chapter.left(20).toStdString();
}

}  // namespace
