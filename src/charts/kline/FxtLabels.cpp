// Creation of the chart's labels and buttons, and their recolouring with a
// new scheme.
#include <algorithm>
#include <cmath>

#include "charts/kline/FxtLayout.h"

namespace kiv::charts {

namespace {

QString n(const char* name) { return QString::fromLatin1(name); }

}  // namespace

// Appends a label without text at full opacity. Alignment 0 is left, 1 right and 2 centred. A
// parent has to be on the board before its child: widgets are made in index order, and a child
// whose parent has no widget yet is passed over in that pass.
int FxtLayout::addLabel(const QString& name, const FxtRect& frame, double font, const std::optional<QColor>& colour,
                        int alignment, int parent) {
    FxtLabel l;
    l.name = name;
    l.parent = parent;
    l.frame = frame;
    l.fontSize = font;
    l.textColor = colour;
    l.alignment = alignment;
    return board_.add(std::move(l));
}

// Appends an image view at its picture's own size in the parent's top left corner; callers move
// the frame afterwards. With no size lookup set, the size is zero by zero.
int FxtLayout::addImage(const QString& name, int tag, const QString& group, const QString& image, int parent) {
    FxtLabel l;
    l.name = name;
    l.kind = FxtViewKind::Image;
    l.parent = parent;
    l.tag = tag;
    l.imageGroup = group;
    l.imageName = image;
    const FxtSize s = imageSize_ ? imageSize_(group, image) : FxtSize{};
    l.frame = {0, 0, s.width, s.height};
    return board_.add(std::move(l));
}

// Appends the function labels and then the pictures and lines that hang on them. Nothing here
// looks for earlier records, so a second run without clear() would add duplicates, and lookups by
// name would still find the old ones.
void FxtLayout::createFunctionLabels() {
    const bool framed = settings.btirbflag || settings.m_bZstFxtBtn_Frame;
    struct Spec {
        const char* name;
        QString text;
        double width;
        int back;  // 0 clear, 1 the label back colour, 2 the period bar's colours
        double font;
        FxtAction action;
        bool alphaZero;
        bool framed;
        int tag;
    };
    // The order of the rows is the stacking order: each record whose name ends in Back comes right
    // before its label, lies behind it and has the same action.
    const Spec specs[] = {
        {"m_prelabel", QStringLiteral("上一只"), 100, 1, 14, FxtAction::OnPreClick, false, false, 0},
        {"m_nextlabel", QStringLiteral("下一只"), 100, 1, 14, FxtAction::OnNextClick, false, false, 0},
        {"m_zqlabel", m_.m_bheriflag ? QStringLiteral("周期") : m_.m_strzq, 100, 2, 14, FxtAction::OnZqClick, false,
         false, 0},
        {"m_zblabel", QStringLiteral("指标"), 100, 1, 14, FxtAction::OnZbClick, false, false, 0},
        {"m_fqlabelBack", QString(), 100, 0, 11, FxtAction::OnFqClick, true, false, 0},
        {"m_fqlabel", m_.fqText(), 100, 1, 11, FxtAction::OnFqClick, true, true, 0},
        {"m_laylabelBack", QString(), 100, 0, 11, FxtAction::OnLayClick, true, false, 0},
        {"m_laylabel", QStringLiteral("叠加"), 80, 1, 11, FxtAction::OnLayClick, true, true, 0},
        {"m_zsnamelabelBack", QString(), 100, 0, 11, FxtAction::OnLayNameClick, true, false, 0},
        {"m_zsnameLabel", QString(), 100, framed ? 0 : 1, 11, FxtAction::OnLayNameClick, true, false, 999},
        {"m_chiplabel", QStringLiteral("筹码    "), 55, 1, 11, FxtAction::OnChipClick, true, true, 0},
        {"m_hplabel", QString(), 100, 1, 10, FxtAction::OnHpClick, true, true, 998},
    };
    for (const Spec& s : specs) {
        if (QString::fromLatin1(s.name) == QStringLiteral("m_zqlabel")) {
            // The dimming overlay of the pop-up lists lies under the period label.
            FxtLabel alpha;
            // Being added after m_prelabel and m_nextlabel, the overlay stands in front of those
            // two. Black at 51 of 255 darkens by a fifth once the opacity is raised.
            alpha.name = QStringLiteral("m_alphaView");
            alpha.kind = FxtViewKind::Plain;
            alpha.background = QColor(0, 0, 0, 51);
            alpha.opacity = 0;
            board_.add(std::move(alpha));
        }
        const int i = addLabel(n(s.name), {5.5, 0, s.width, 33}, s.font, colours.GGHQ4_LabTxtColor, 2);
        FxtLabel& l = board_.at(i);
        l.text = s.text;
        l.tag = s.tag;
        l.interaction = true;
        l.action = s.action;
        if (s.back == 1) l.background = colours.GGHQ4_LabBackColor.value_or(Qt::transparent);
        if (s.back == 2) {
            l.background = colours.HQ_FXTZQSEG_BACKCOLOR.value_or(Qt::transparent);
            l.textColor = colours.HQ_FXTZQSEG_TXTCOLOR;
        }
        // A label at opacity 0 takes no clicks although its interaction is on, so raising the
        // opacity is enough to make it both visible and clickable.
        l.opacity = s.alphaZero ? 0 : 1;
        // This has to follow the back colours because it replaces them: a framed button is clear,
        // and its border of 0.5 is painted as one full pixel. m_zsnameLabel only turns clear,
        // through its back value.
        if (framed && s.framed) {
            l.background = Qt::transparent;
            l.borderColor = colours.GGHQ4_BtnFrameColor2;
            l.clips = true;
            l.borderWidth = 0.5;
        }
    }
    // The period label's triangle and the underline the period highlight colours.
    const int zq = I("m_zqlabel");
    const FxtLabel& zqLabel = board_.at(zq);
    const FxtSize text = measure(zqLabel.text, zqLabel.fontSize);
    const int tri = addImage(QString(), 3027, n("KivCore"), n("vtria"), zq);
    FxtLabel& t = board_.at(tri);
    // Kept inside the label, which clips its children.
    t.frame.x = std::clamp(zqLabel.frame.width - (t.frame.width + settings.GGHQ2_Edge) / 2, 0.0,
                           std::max(0.0, zqLabel.frame.width - t.frame.width));
    t.frame.y = zqLabel.frame.height / 2 + text.height / 2 - t.frame.height;
    FxtLabel line;
    line.kind = FxtViewKind::Plain;
    line.parent = zq;
    line.tag = 6208;
    const double w = std::min(text.width + 10, zqLabel.frame.width);
    line.frame = {(zqLabel.frame.width - w) / 2, zqLabel.frame.height - 1, w, 1};
    board_.add(std::move(line));
    // The underline was added after the triangle and would lie over it, so the triangle is brought
    // to the front again.
    board_.bring(tri);
    if (settings.btirbflag) {
        const int lay = I("m_laylabel");
        const int li = addImage(QString(), 7420, n("KivCore"), n("lay_triangle"), lay);
        placeLayTriangle();
        board_.bring(li);
    }
    // The compact panel's close button, which returns from the full view;
    // the compact layout shows and places it.
    FxtLabel close;
    close.name = n("closeButton");
    close.opacity = 0;
    close.interaction = true;
    close.action = FxtAction::OnExitFullScreen;
    const int closeButton = board_.add(std::move(close));
    // The picture is not clickable, so the mouse passes through it to closeButton, which carries
    // the action.
    addImage(QString(), 101, n("KivCore"), n("sclose"), closeButton);
    const int chip = I("m_chiplabel");
    const int ci = addImage(QString(), 6740, n("KivCore"), n("chip_show"), chip);
    FxtLabel& c = board_.at(ci);
    // 55 is the width m_chiplabel has in the table above. A picture 12 wide starts at 40 and ends
    // at 52, 3 points before the label's right edge.
    c.frame.x = 55 - c.frame.width - 3;
    c.frame.y = (board_.at(chip).frame.height - c.frame.height) / 2;
    c.highlighted = m_bmobilechipflag;
    board_.bring(ci);
}

// Appends the legend, dates, header row, axis values and pane titles, and notes the header and
// axis indices in titleArray and axisArray for RelayoutLabel. Like createFunctionLabels it checks
// for no earlier records, so it needs a board without them.
void FxtLayout::layoutLabel() {
    const FxtLabelColours& k = colours;
    const float T = m_.titleHeight;
    // Moving-average legend.
    const double W = measure(QStringLiteral("MA20 "), 12).width;
    struct Ma {
        const char* name;
        int cell;
        int palette;  // -1: the graph colour
        bool blank;
    };
    const Ma mas[] = {{"preMa5", 0, -1, false},  {"pMA5", 1, 0, true},       {"preMa10", 2, -1, false},
                      {"pMA10", 2, 1, true},     {"preMa20", 3, -1, false},  {"pMA20", 3, 2, true},
                      {"preMa60", 4, -1, false}, {"pMA60", 4, 3, true},      {"preMa120", 4, -1, false},
                      {"pMA120", 4, 3, true},    {"preMa240", 4, -1, false}, {"pMA240", 4, 3, true}};
    for (const Ma& m : mas) {
        const int i = addLabel(n(m.name), {m_.kLineRect.x + m.cell * W, T, W, T}, 10,
                               m.palette < 0 ? k.HQ_GRAPHCOLOR : k.zb(m.palette), 0);
        if (m.blank) board_.at(i).text = QStringLiteral(" ");
    }
    // Dates under the bottom pane.
    const FxtRect& z = m_.zbRect;
    addLabel(n("minDate"), {0, z.bottom() + 1, 50, m_.dateHeight}, 10, k.HQ_TIMECOLOR, 0);
    addLabel(n("maxDate"), {z.width - 30, z.bottom() + 1, 50, m_.dateHeight}, 10, k.HQ_TIMECOLOR, 1);
    // Price marks, cursor date and change, and their background.
    board_.at(addLabel(QString(), {}, 10, k.HQ_GRAPHCOLOR, 2)).tag = 23;
    board_.at(addLabel(QString(), {}, 10, k.HQ_GRAPHCOLOR, 2)).tag = 24;
    addLabel(n("lDate"), {}, 12, k.HQ_GRAPHCOLOR, 2);
    addLabel(n("lZaf"), {}, 12, k.HQ_GRAPHCOLOR, 2);
    // The cursor background stays without an image: it lies over the date
    // and change labels, and an image would hide them.
    FxtLabel back;
    back.kind = FxtViewKind::Image;
    back.tag = 22;
    board_.add(std::move(back));

    // Price header row.
    titleArray.clear();
    const float W1 = static_cast<float>(measure(F("开 "), 12).width);
    const float W2 = static_cast<float>(measure(F(" 开 "), 12).width);
    const FxtRect I0 = InfoRect;
    // The row is cut into four equal columns, each a caption followed by its value. With I0 at x 0
    // and 320 wide, Q is 80; a first caption 20 wide puts lOpen at 21 with a width of 60.
    const double Q = I0.width * 0.25;
    const auto title = [&](double x, double w, double font, const std::optional<QColor>& c, int align) {
        const int i = addLabel(QString(), {x, I0.y, w, I0.height}, font, c, align);
        titleArray.push_back(i);
        return i;
    };
    const auto value = [&](const char* name, int after, double w) {
        const FxtRect& t = board_.at(after).frame;
        addLabel(n(name), {t.x + t.width + 1, I0.y, w, I0.height}, 10, k.HQ_LEVELCOLOR, 0);
    };
    value("lOpen", title(I0.x, W1, 10, k.HQ_GRAPHCOLOR, 0), Q - W1);
    value("lHigh", title(I0.x + Q, W2, 10, k.HQ_GRAPHCOLOR, 0), Q - W2);
    value("lLow", title(I0.x + 2 * Q, W2, 10, k.HQ_GRAPHCOLOR, 0), Q - W2);
    const int close = title(I0.x + 3 * Q, W2, 10, k.HQ_GRAPHCOLOR, 0);
    struct Field {
        double font;
        std::optional<QColor> text;
        std::optional<QColor> back;
        int align;
    };
    const Field fields[] = {
        {10, k.HQ_GRAPHCOLOR, {}, 0},
        {10, k.HQ_GRAPHCOLOR, {}, 0},
        {10, k.FULLFXT_LABELNAMECOLOR, {}, 0},
        {10, k.HQ_GRAPHCOLOR, {}, 0},
        {12, k.HQ_GRAPHCOLOR, {}, 0},
        {12, k.HQ_GRAPHCOLOR, {}, 0},
        {12, k.HQ_GRAPHCOLOR, {}, 0},
        {12, settings.btirbflag ? k.HQ_GRAPHCOLOR : k.HQ_TIMECOLOR2, {}, 2},
        {12, k.HQ_FXTZQSEG_TXTCOLOR2, k.HQ_FXTZQSEG_BACKCOLOR2, 2},
        {12, k.HQ_FXTZQSEG_TXTCOLOR2, k.HQ_FXTZQSEG_LINECOLOR, 2},
        {12, k.HQ_LEVELCOLOR, {}, 0},
        {12, k.HQ_LEVELCOLOR, {}, 0},
        {12, k.HQ_LEVELCOLOR, {}, 0},
        {12, k.HQ_FXTZQSEG_TXTCOLOR2, k.HQ_FXTZQSEG_LINECOLOR, 0},
        {12, k.HQ_GRAPHCOLOR, {}, 1},
    };
    // These records have neither name nor tag, so titleArray is what tells them apart. They follow
    // the four captions and take places 4 to 18; a row put in or taken out shifts the places after
    // it.
    for (const Field& fd : fields) {
        const int i = addLabel(QString(), {}, fd.font, fd.text, fd.align);
        titleArray.push_back(i);
        FxtLabel& l = board_.at(i);
        if (fd.back) l.background = *fd.back;
        // With the four captions counted, the size is 12 right after the eighth field, the centred
        // one whose colour depends on btirbflag; it alone gets a border.
        if (titleArray.size() == 12 && !settings.btirbflag) {
            l.borderColor = k.HQ_FXTHERICOLOR;
            l.borderWidth = 1;
        }
    }
    value("lClose", close, Q - W2);

    // Axis value labels.
    axisArray.clear();
    const double X = m_.m_bheriflag ? 6 : m_.drawWidth + 2;
    const float U = m_.m_fPerUnitHeight, B = m_.m_nrightblank;
    const auto axisLabel = [&](double y, double w, double h, int tag, int lineBreak) {
        const int i = addLabel(QString(), {X, y, w, h}, 11, k.HQ_TIMECOLOR, 0);
        board_.at(i).tag = tag;
        board_.at(i).lineBreakMode = lineBreak;
        axisArray.push_back(i);
    };
    // Both modes add 19 labels, so later places in axisArray stay the same: 7 main values, or 5
    // main and 2 volume values, then 1 more volume value and 11 placed from zbRect.
    const int mainCount = m_.m_btwomode ? 7 : 5;
    // A label 20 high that starts 10 above its level is centred on it: with U 40 and kLineRect.y
    // 15 the first runs from 45 to 65 around 55.
    for (int j = 1; j <= mainCount; ++j) axisLabel(j * U + m_.kLineRect.y - 10, B, 20, 0, 4);
    if (!m_.m_btwomode)
        for (int j = 0; j < 2; ++j) axisLabel(j * U + T + m_.volRect.y - 10, B, 20, 10 + j, 4);
    axisLabel(2 * U + T + m_.volRect.y - 15, B, 20, 12, 4);
    // These are 10 high and start 10 above their level, so they end on it. The next two loops use
    // the same formula, so labels with equal j start out on top of each other.
    for (int j = 0; j < 3; ++j) axisLabel(j * U + T + z.y - 10, B - 1, 10, 0, 2);
    for (int j = 0; j < 2; ++j) axisLabel(j * U + T + z.y - 10, B - 1, 10, 0, 2);
    // The top and bottom values of panes f3 to f5, which the vertical
    // layout shows: every pane has its scale.
    for (int j = 0; j < 6; ++j) axisLabel(j * U + T + z.y - 10, B - 1, 10, 0, 2);

    // Pane titles with their sixteen outputs. Every family exists, so what
    // the pane count addresses is always there; the unused ones stay hidden.
    const bool framed = settings.btirbflag || settings.m_bZstFxtBtn_Frame;
    const double t80 = settings.btirbflag ? 80 : -1;
    const auto T3 = [](const FxtRect& r) { return r.width / 3; };
    paneFamily(n("prevol"), n("vol"), m_.volRect, 997, true, m_.m_bheriflag ? k.GGHQ4_LabTxtColor : k.HQ_GRAPHCOLOR, 0,
               framed, 7431, FxtAction::OnSelVolZb, t80 > 0 ? t80 : T3(m_.volRect) - 2, 17, false, true);
    paneFamily(n("prezb"), n("zb"), z, 996, false, k.HQ_GRAPHCOLOR, 0, framed, 7432, FxtAction::OnSelZb,
               t80 > 0 ? t80 : T3(z) - 2, 18, false, false);
    paneFamily(n("prezbf3"), n("zbf3_"), z, 0, true, k.HQ_GRAPHCOLOR, 0, false, 0, FxtAction::OnSelZbf3, T3(z) - 2,
               T - 1, false, false);
    paneFamily(n("prezbf4"), n("zbf4_"), z, 0, true, k.HQ_GRAPHCOLOR, 2, framed, 0, FxtAction::OnSelZbf4, T3(z) - 2,
               T - 1, false, false);
    paneFamily(n("prezbf5"), n("zbf5_"), z, 0, true, k.HQ_GRAPHCOLOR, 2, framed, 0, FxtAction::OnSelZbf5, T3(z) - 2,
               T - 1, false, false);
    paneFamily(n("mainzb"), n("mainzb"), m_.kLineRect, 0, true, k.HQ_GRAPHCOLOR, 2, framed, 0, FxtAction::OnSelMainZb,
               T3(m_.kLineRect) - 2, T - 1, true, false);
}

// Adds one clickable pane title and its sixteen outputs, named by the prefix and a number from 1
// to 16. The outputs have no text yet, so they show nothing and their widgets have no size.
void FxtLayout::paneFamily(const QString& title, const QString& prefix, const FxtRect& r, int tag, bool alphaProperty,
                           const std::optional<QColor>& colour, int alignment, bool frame, int triangleTag,
                           FxtAction action, double titleWidth, double titleHeight, bool main, bool volume) {
    const int t =
        addLabel(title, {r.x + 1, main || volume ? 1.0 : r.y, titleWidth, titleHeight}, 11, colour, alignment);
    FxtLabel& l = board_.at(t);
    l.tag = tag;
    l.interaction = true;
    l.action = action;
    // Only the main title without btirbflag starts visible. For an alpha of 0 both calls below
    // leave the same record, as the alpha property is 0 by default; for 1, setAlpha raises the
    // property along with the opacity.
    const float alpha = main && !settings.btirbflag ? 1 : 0;
    if (alphaProperty) board_.setAlpha(t, alpha);
    else board_.setAlphaValue(t, 0);
    if (frame) buttonFrame(t, settings.btirbflag ? triangleTag : 0);
    const double T3 = r.width / 3, Q4 = r.width * 0.25;
    const double y0 = main ? 1 : r.y;
    // In a pane 300 wide at x 0, volume outputs 1 to 3 start at 1, 101 and 201 and the rest at
    // 301. In other panes outputs 1 and 2 share 101, 3 starts at 201, and 4 to 16 share 226 with a
    // width of 73 instead of 98.
    for (int k = 1; k <= 16; ++k) {
        double x, w = T3 - 2;
        if (volume) {
            x = r.x + std::min(k - 1, 3) * T3 + 1;
        } else if (k <= 2) {
            x = r.x + T3 + 1;
        } else if (k == 3) {
            x = r.x + 2 * T3 + 1;
        } else {
            x = r.x + 3 * Q4 + 1;
            w = Q4 - 2;
        }
        addLabel(prefix + QString::number(k), {x, y0, w, m_.titleHeight - 1}, 11, colours.zb(k - 1), 0);
    }
}

// Turns a label already on the board into a framed button, replacing its alignment and background.
// A triangleTag of 0 means no triangle.
void FxtLayout::buttonFrame(int index, int triangleTag) {
    FxtLabel& l = board_.at(index);
    l.alignment = 2;
    l.background = Qt::transparent;
    l.borderColor = colours.GGHQ4_BtnFrameColor2;
    l.clips = true;
    l.borderWidth = 0.5;
    if (!triangleTag) return;
    const int tri = addImage(QString(), triangleTag, n("KivCore"), n("lay_triangle"), index);
    FxtLabel& t = board_.at(tri);
    // Taken from the board again, since adding the triangle can move the records in memory and
    // leave l without a valid target.
    const FxtRect& f = board_.at(index).frame;
    // The triangle ends 5 points before the right edge and is centred in height: 8 by 5 in a title
    // of 80 by 17, it stands at 67, 6.
    t.frame = {f.width - t.frame.width - 5, (f.height - t.frame.height) * 0.5, t.frame.width, t.frame.height};
    board_.bring(tri);
}

// Appends up to three buttons, each as two records with one frame and one action: a nameless clear
// label and, in front of it, the named picture.
void FxtLayout::layoutButton() {
    m_bbuttonslaid = true;
    const bool vert = m_.m_bkivvertmode, dark = settings.m_nstyle != 0;
    const double side = m_jiajianheight, zqY = zqSegmentFrame.y;
    const auto button = [&](const char* name, const char* image, int tag, int labelTag, FxtAction action,
                            const FxtRect& frame) {
        FxtLabel cell;
        cell.frame = frame;
        cell.interaction = true;
        cell.action = action;
        cell.tag = labelTag;
        // This label takes the clicks at first: it draws nothing, but being clickable at opacity 1
        // it keeps its size. The picture starts at opacity 0, where it lets the mouse through to
        // the label.
        cell.opacity = 1;
        board_.add(std::move(cell));
        const int i = addImage(n(name), tag, QString(), n(image));
        FxtLabel& b = board_.at(i);
        b.frame = frame;
        b.opacity = 0;
        b.interaction = true;
        b.action = action;
    };
    if (I("psubview") < 0 && m_bvert_midzq) {
        const char* image = vert ? (dark ? "kzoomin" : "jian") : (dark ? "jian_b" : "jian");
        const double x = board_.frame("paddview").x - 29 - side;
        button("psubview", image, 735, 1123, FxtAction::OnSubView, {x, zqY, side, side});
    }
    if (I("paddview") < 0 && m_bvert_midzq) {
        const char* image = vert ? (dark ? "kzoomout" : "jia") : (dark ? "jia_b" : "jia");
        button("paddview", image, 736, 1228, FxtAction::OnAddView, {m_.viewWidth - 13 - side, zqY, side, side});
    }
    if (I("psetview") < 0 && settings.btirbflag && !vert)
        button("psetview", "zbset", 737, 1031, FxtAction::OnSetView, {0, 0, 20, 20});
}

// Recolours the records in place and adds none, so indices and stacking stay as they are and the
// widgets only take over what changed.
void FxtLayout::RelayoutLabel() {
    const FxtLabelColours& k = colours;
    const auto colour = [this](const char* name, const std::optional<QColor>& c) {
        if (FxtLabel* l = L(name)) l->textColor = c;
    };
    colour("preMa5", k.HQ_GRAPHCOLOR);
    const char* mas[] = {"pMA5", "pMA10", "pMA20", "pMA60"};
    for (int i = 0; i < 4; ++i) colour(mas[i], k.zb(i));
    colour("minDate", k.HQ_TIMECOLOR);
    colour("maxDate", k.HQ_TIMECOLOR);
    for (int tag : {23, 24})
        if (FxtLabel* l = board_.get(board_.viewWithTag(tag))) l->textColor = k.HQ_GRAPHCOLOR;
    colour("lDate", k.HQ_GRAPHCOLOR);
    colour("lZaf", k.HQ_GRAPHCOLOR);
    // at() checks no range, so both arrays may hold only indices of records now on the board;
    // after clear() they are stale until layoutLabel refills them.
    for (int i : titleArray) board_.at(i).textColor = k.HQ_GRAPHCOLOR;
    for (int i : axisArray) board_.at(i).textColor = k.HQ_TIMECOLOR;
    // Here framed is the frame setting alone and btirbflag is tested apart, unlike the framed of
    // layoutLabel, which joins the two.
    const bool tirb = settings.btirbflag, framed = settings.m_bZstFxtBtn_Frame;
    const QColor back = k.GGHQ4_LabBackColor.value_or(Qt::transparent);
    // Callers pass false for backApplies when frames are on: buttonFrame made those titles clear,
    // and a background set here would fill the button.
    const auto titled = [&](const char* name, bool backApplies) {
        if (FxtLabel* l = L(name)) {
            l->textColor = k.GGHQ4_LabTxtColor;
            if (backApplies) l->background = back;
        }
    };
    const auto outputs = [&](const QString& prefix, int last) {
        for (int j = 1; j <= last; ++j)
            if (FxtLabel* l = board_.get(prefix + QString::number(j))) l->textColor = k.zb(j - 1);
    };
    titled("prevol", !tirb && !m_bdgtlmode && !framed);
    outputs(n("vol"), 16);
    titled("prezb", !tirb && !framed);
    outputs(n("zb"), 4);
    const bool vert = m_.m_bkivvertmode;
    if (vert || (m_.m_bheriflag && !tirb)) {
        titled("mainzb", !tirb && !m_bdgtlmode && !framed);
        // Has to follow titled(), which has just set another text colour. A transparent colour
        // hides the text, whereas an absent one would draw it red.
        if (tirb && vert) colour("mainzb", QColor(Qt::transparent));
        outputs(n("mainzb"), 16);
    }
    if (!vert) return;
    const char* subs[][2] = {{"prezbf3", "zbf3_"}, {"prezbf4", "zbf4_"}, {"prezbf5", "zbf5_"}};
    for (int p = 0; p < 3; ++p) {
        // Row p needs m_nftnum of at least 3 + p: with 4, prezbf3 and prezbf4 are recoloured and
        // the loop ends at p 2, as 4 is less than 5.
        if (m_.m_nftnum < 3 + p) break;
        titled(subs[p][0], !tirb && !framed);
        outputs(n(subs[p][1]), 16);
    }
}

}  // namespace kiv::charts
