// The layout containers of the screen tree with placeholder screens in
// the dark skin: a tab container (its segment bar over a quote list), a
// split container (a K-line chart beside a watch-list) and a scroll column
// (order book, ticks and a company note). The placeholders draw fixed
// sample quotes, so the containers' geometry and colours can be judged.
#include <QPainter>
#include <QPainterPath>

#include "app/KivMacCore.h"
#include "app/KivScreenHost.h"
#include "app/KivTabViewController.h"
#include "screenshots/ScreenCatalog.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/PositionInfo.h"

namespace screen_tree_shots {
namespace {

// Each capture describes a small tree of item nodes and gives its root to a Page, which owns the
// host that turns the nodes into controllers. The host registers one placeholder controller under
// six view-class names, so the containers lay out painted placeholders instead of working screens.
// A placeholder picks its drawing by the item's type and measures it from its own widget size at
// paint time, so the picture shows the geometry its container assigned. The host and its dark-skin
// core are constructed before the page sets the skin and creates the tree.
const QColor kBack(20, 20, 24);
const QColor kGrid(48, 48, 56);
const QColor kText(214, 214, 214);
const QColor kDim(150, 150, 160);
const QColor kCode(230, 196, 92);
const QColor kUp(255, 60, 60);
const QColor kDown(0, 204, 102);

struct Quote {
    const char* code;
    const char* name;
    double price;
    double change;  // percent
};
const Quote kQuotes[] = {
    {"600519", "贵州茅台", 1688.00, 1.25}, {"000001", "平安银行", 11.42, -0.87}, {"300750", "宁德时代", 198.76, 3.41},
    {"601318", "中国平安", 45.67, 0.00},   {"600036", "招商银行", 33.18, -1.12}, {"000858", "五 粮 液", 142.30, 0.64},
    {"002594", "比亚迪", 236.50, 2.08},    {"601888", "中国中免", 78.95, -2.35}, {"600900", "长江电力", 23.41, 0.39},
    {"000333", "美的集团", 61.20, -0.16},
};

// Red marks a rise and green a fall, as on mainland markets. Exactly zero keeps the neutral text
// colour, so 601318 at 0.00 is drawn in kText.
QColor changeColour(double change) { return change > 0 ? kUp : change < 0 ? kDown : kText; }

// Vertical centring is added here, so callers pass just the horizontal flag. The font and pen stay
// set on the painter afterwards, which is why callers set kGrid again before drawing lines.
void text(QPainter& p, const QRectF& r, const QString& s, const QColor& c, int align = Qt::AlignLeft, int size = 13) {
    p.setFont(kivFontOfSize(size, false));
    p.setPen(c);
    p.drawText(r, align | Qt::AlignVCenter, s);
}

// A painted placeholder of one screen kind.
class Placeholder : public QWidget {
public:
    explicit Placeholder(QString kind) : m_kind(std::move(kind)) {}

protected:
    // An unrecognised kind falls through to the quote list. HQMG and ZXG, the types of the list
    // items in the trees below, are served this way.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), kBack);
        if (m_kind == "FXT") chart(p);
        else if (m_kind == "MMP") orderBook(p);
        else if (m_kind == "TICK") ticks(p);
        else if (m_kind == "LocalURL") note(p);
        else list(p);
    }

private:
    void list(QPainter& p) {
        const double w = width();
        // Left edges as shares of the width. The two number columns are 0.22 wide and
        // right-aligned, so they end at 0.72 and 0.97 and leave a gap between them.
        const double cols[] = {0.02, 0.2, 0.5, 0.75};
        const char* heads[] = {"代码", "名称", "最新", "涨幅%"};
        p.fillRect(QRectF(0, 0, w, 26), QColor(30, 30, 36));
        for (int c = 0; c < 4; ++c)
            text(p, QRectF(w * cols[c], 0, w * 0.22, 26), QString::fromUtf8(heads[c]), kDim,
                 c >= 2 ? Qt::AlignRight : Qt::AlignLeft);
        double y = 26;
        for (const Quote& q : kQuotes) {
            // Draws whole rows only. At a height of 200 the rows start at 26, 52 and so on up to
            // 156; the next would end at 208, so six are shown.
            if (y + 26 > height()) break;
            text(p, QRectF(w * cols[0], y, w * 0.2, 26), q.code, kCode);
            text(p, QRectF(w * cols[1], y, w * 0.3, 26), QString::fromUtf8(q.name), kText);
            text(p, QRectF(w * cols[2], y, w * 0.22, 26), QString::number(q.price, 'f', 2), changeColour(q.change),
                 Qt::AlignRight);
            text(p, QRectF(w * cols[3], y, w * 0.22, 26), QString::asprintf("%+.2f", q.change), changeColour(q.change),
                 Qt::AlignRight);
            p.setPen(kGrid);
            // The half pixel puts the line in the middle of the row's last pixel line, 51.5 for
            // the first row.
            p.drawLine(QPointF(0, y + 25.5), QPointF(w, y + 25.5));
            y += 26;
        }
    }

    void chart(QPainter& p) {
        // The margins are 48 on the left for the 44-wide axis labels, 12 on the right, 28 above
        // for the caption and 16 below; hence 60 off the width and 44 off the height.
        const QRectF area(48, 28, width() - 60, height() - 44);
        text(p, QRectF(8, 4, width() - 16, 20), QString::fromUtf8("贵州茅台 600519  日K  MA5 1681.20  MA10 1672.45"),
             kCode);
        p.setPen(kGrid);
        for (int i = 0; i <= 4; ++i) {
            const double y = area.top() + area.height() * i / 4;
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
            text(p, QRectF(0, y - 9, 44, 18), QString::number(1720 - i * 20), kDim, Qt::AlignRight, 11);
        }
        const int bars = 40;
        const double step = area.width() / bars;
        double close = 1650;
        for (int i = 0; i < bars; ++i) {
            const double open = close;
            // A fixed walk instead of random numbers, so repeated captures match. The remainder
            // less 10 lies between -10 and 12: bar 0 falls by 13 to 1637, bar 1 rises by 5.2 to
            // 1642.2.
            close = open + ((i * 37) % 23 - 10) * 1.3;
            // The wicks extend outward from the body, by 0 to 6 above and 0 to 4.5 below, so high
            // and low always enclose open and close.
            const double high = std::max(open, close) + (i % 5) * 1.5;
            const double low = std::min(open, close) - (i % 4) * 1.5;
            auto y = [&](double v) { return area.bottom() - (v - 1620) / 100 * area.height(); };
            const QColor c = close >= open ? kUp : kDown;
            const double x = area.left() + i * step + step / 2;
            p.setPen(c);
            p.drawLine(QPointF(x, y(high)), QPointF(x, y(low)));
            // The body takes 70% of its slot and starts at the higher price, since y grows
            // downwards. The minimum height of 1 keeps an unchanged bar visible: for bar 4, 148 %
            // 23 is 10, so its close equals its open.
            p.fillRect(QRectF(x - step * 0.35, y(std::max(open, close)), step * 0.7,
                              std::max(1.0, std::abs(y(open) - y(close)))),
                       c);
        }
    }

    void orderBook(QPainter& p) {
        text(p, QRectF(8, 4, width(), 22), QString::fromUtf8("五档盘口"), kCode);
        const char* sides[] = {"卖五", "卖四", "卖三", "卖二", "卖一", "买一", "买二", "买三", "买四", "买五"};
        for (int i = 0; i < 10; ++i) {
            // The extra 6 from the sixth row on separates sells from buys. The last sell row ends
            // at 148 and the first buy row starts at 156, so the divider at 152.5 crosses neither.
            const double y = 30 + i * 24 + (i >= 5 ? 6 : 0);
            const double price = 1689.50 - i * 0.5;
            text(p, QRectF(8, y, 60, 22), QString::fromUtf8(sides[i]), kDim);
            // Coloured against 1688, not by side: the top four rows, 1689.50 to 1688.00, are red
            // and the rest green.
            text(p, QRectF(70, y, 90, 22), QString::number(price, 'f', 2), price >= 1688 ? kUp : kDown, Qt::AlignRight);
            text(p, QRectF(170, y, width() - 180, 22), QString::number(12 + (i * 17) % 90), kText, Qt::AlignRight);
        }
        p.setPen(kGrid);
        p.drawLine(QPointF(0, 152.5), QPointF(width(), 152.5));
    }

    void ticks(QPainter& p) {
        text(p, QRectF(8, 4, width(), 22), QString::fromUtf8("成交明细"), kCode);
        // Stops at ten rows or at the last one that fits whole. At a height of 200 that is seven,
        // the seventh ending at 184.
        for (int i = 0; i < 10 && 30 + (i + 1) * 22 <= height(); ++i) {
            const double y = 30 + i * 22;
            const double price = 1688.0 + ((i * 7) % 5 - 2) * 0.5;
            // Row 0 is 14:59:59 and row 1 is 14:59:42. Ten rows go back only to 14:57:26, so the
            // fixed hour in the format holds.
            const int second = 3599 - i * 17;  // seconds after 14:00, newest first
            text(p, QRectF(8, y, 70, 20), QString::asprintf("14:%02d:%02d", second / 60, second % 60), kDim);
            text(p, QRectF(80, y, 90, 20), QString::number(price, 'f', 2), changeColour(price - 1688.0),
                 Qt::AlignRight);
            text(p, QRectF(180, y, width() - 190, 20), QString::number(3 + (i * 13) % 40), i % 3 ? kUp : kDown,
                 Qt::AlignRight);
        }
    }

    void note(QPainter& p) {
        text(p, QRectF(8, 6, width() - 16, 24), QString::fromUtf8("公司概况"), kCode, Qt::AlignLeft, 14);
        const char* lines[] = {"主营业务：白酒的生产与销售", "所属行业：食品饮料 - 白酒", "上市日期：2001-08-27",
                               "总股本：12.56 亿股", "每股收益：59.49 元"};
        // Unlike the list and the ticks, the lines are not checked against the height. The fifth
        // ends at 36 + 4 * 24 + 22 = 154, inside the 160 requested for this item in the scroll
        // tree.
        double y = 36;
        for (const char* line : lines) {
            text(p, QRectF(8, y, width() - 16, 22), QString::fromUtf8(line), kText);
            y += 24;
        }
    }

    QString m_kind;
};

class PlaceholderScreen : public KivMacBaseViewController {
public:
    using KivMacBaseViewController::KivMacBaseViewController;

protected:
    // The item's type, not the registered class name, decides what is painted. The item is
    // dereferenced unchecked, so it has to be set before the view is loaded.
    QWidget* loadView() override { return new Placeholder(iteminfo()->type()); }
};

// The models the quote core would hold, in the dark skin.
class ShotCore : public KIVCoreSDKDelegateios {
public:
    ShotCore() {
        m_colours.fillScehme(QStringLiteral("colourInfo_black"));
        m_colours.FillColorSet(QStringLiteral("black"));
    }
    // The getters hand out pointers to members, so this core has to outlive the screens that read
    // from it.
    CustomSetting* GetCustomSetting() override { return &m_custom; }
    PositionInfo* GetPosInfo() override { return &m_positions; }
    ColourInfo* GetColorInfo() override { return &m_colours; }

private:
    CustomSetting m_custom;
    PositionInfo m_positions;
    ColourInfo m_colours;
};

class ShotHost : public KivScreenHost {
public:
    ShotHost() {
        // Registered in the constructor, so the names are known before Page asks for the
        // controller tree.
        for (const char* name : {"KivMGViewController", "KivZXGViewController", "KivFxtViewController",
                                 "KivMmpViewController", "KivTickViewController", "KivWebViewController"})
            viewFactory().RegisterViewClass(name, KivViewFactory::creatorOf<PlaceholderScreen>());
        KivMacCore::KivMacCore_Init(*this);
        setQuoteCore(&m_core);
    }
    void PopKeyGuy(int, const QString&, const QString&) override {}

private:
    ShotCore m_core;
};

// The title doubles as the item ID. In the trees below, containers are given a template name and
// leaves a type.
KivItemInfoPtr item(const char* templateName, const char* type, const char* title, const char* runParam = "") {
    auto made = std::make_shared<KivItemInfo>();
    made->setTemplateName(templateName);
    made->setType(type);
    made->setItemID(QString::fromUtf8(title));
    made->setTitle(QString::fromUtf8(title));
    made->setPreParam(runParam);
    return made;
}

// Links both ways, parent into child and child into parent, and keeps the order of the list.
// Returning the parent lets the result go straight into Page.
KivItemInfoPtr holding(KivItemInfoPtr parent, std::initializer_list<KivItemInfoPtr> children) {
    for (const KivItemInfoPtr& child : children) {
        child->setParentItem(parent);
        parent->appendChildItem(child);
    }
    return parent;
}

// Owns the host and the page; the page's view fills it.
class Page : public QWidget {
public:
    explicit Page(const KivItemInfoPtr& root) {
        // The skin is set before the controllers are created, so views that read it while being
        // built find the right one.
        KivUtil::SetSkinCfg(FrameConfigInfo::sharedInstance().skinCfgArray());
        KivUtil::SetSkinScheme(0);
        m_root = m_host.CreateViewController(root, std::nullopt);
        m_root->view()->setParent(this);
    }
    KivMacBaseViewController& root() { return *m_root; }

protected:
    void resizeEvent(QResizeEvent*) override { m_root->view()->setGeometry(rect()); }

private:
    ShotHost m_host;
    // Declared after m_host so that it is destroyed first, while the host and its core still
    // exist.
    std::unique_ptr<KivMacBaseViewController> m_root;
};

}  // namespace

KIV_SCREENSHOT(screen_tree_tab, "screen-tree-tab", QSize(720, 340)) {
    auto page = std::make_unique<Page>(holding(
        item("Tab", "", "行情"), {item("", "HQMG", "沪深A股"), item("", "HQMG", "上证A股"), item("", "HQMG", "深证A股"),
                                  item("", "HQMG", "创业板"), item("", "ZXG", "自选股")}));
    // The cast is unchecked and holds because the root item names the Tab template.
    static_cast<KivTabViewController&>(page->root()).SelectIndex(1);
    return page;
}

KIV_SCREENSHOT(screen_tree_split, "screen-tree-split", QSize(900, 360)) {
    // The two minimum scales add up to 0.80, and the chart's maximum of 0.75 with the list's
    // minimum of 0.25 makes exactly 1.
    return std::make_unique<Page>(holding(item("ViewLayout", "", "个股", "Vertical:1"),
                                          {item("", "FXT", "K线", "ViewMinScale:0.55;ViewMaxScale:0.75"),
                                           item("", "ZXG", "自选股", "ViewMinScale:0.25")}));
}

KIV_SCREENSHOT(screen_tree_scroll, "screen-tree-scroll", QSize(300, 640)) {
    // The three heights, 280 + 200 + 160, add up to the capture's 640. The order book needs 274 of
    // its 280.
    return std::make_unique<Page>(holding(
        item("VScroll", "", "盘口"), {item("", "MMP", "五档", "Height:280"), item("", "TICK", "成交明细", "Height:200"),
                                      item("", "LocalURL", "公司概况", "Height:160")}));
}

}  // namespace screen_tree_shots
