/*
 * Joins a dictionary of field records, keyed by position, to sixteen labels tagged 0 to 15. An
 * even tag shows a record's name and the odd tag after it the value. A quote enters through
 * showBase, which rebuilds records and labels when the breed text changes and then hands the quote
 * to showlabel. initlabelEx places rows 10 high, while setFrame spreads them over the panel's
 * height.
 */
#include "quote/panels/EKivBaseInfoView_mini.h"

#include <algorithm>

#include "quote/panels/BaseInfoCore.h"
#include "quote/panels/PanelLabel.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"

namespace {

struct MiniField {
    int pos;
    const char* name;
    int id;
};
// Positions run without a gap from 7 to 14 because GetPosFromIndex computes them from the tag; a
// record at another position would not be looked up.
constexpr MiniField kMiniFields[] = {{7, "涨停", 53}, {8, "跌停", 54},  {9, "换手", 36},  {10, "总值", 39},
                                     {11, "总量", 9}, {12, "总额", 10}, {13, "市盈", 17}, {14, "市净", 110}};

}  // namespace

// m_ftop is set before the body runs, since initlabelEx places the rows from it.
EKivBaseInfoView_mini::EKivBaseInfoView_mini(const QRect& frame, BaseInfoCore* core, const QString& code,
                                             std::int64_t setcode, int defnum, int resnum, KivGgBaseDelegate* basedele)
    : EKivBaseInfoView(StateOnly{}, frame, core, code, setcode, defnum, resnum, basedele),
      m_ftop(setcode == 0 ? 14 : 0) {
    PaintBackground();
    GenPzxx();
    initlabelEx();
}

void EKivBaseInfoView_mini::GenPzxx() {
    for (const MiniField& f : kMiniFields) {
        EKivGgPzxx field;
        field.pos = f.pos;
        field.name = QString::fromUtf8(f.name);
        field.index = f.id;
        m_pzxxdict.insert(f.pos, field);
    }
}

// Both tags of a pair get the same rectangle. With width 320, height 100, edge 5 and top 0, cw is
// 152.5 and rh 25, so tags 6 and 7 (pair 3, row 1) start at x 162.5, y 25.
QRectF EKivBaseInfoView_mini::PairFrame(int tag, float width, float height, float edge, float top) {
    const float cw = (width - 2 * edge - 5) * 0.5f;
    const float rh = std::max((height - top) * 0.25f, 10.0f);
    const int pair = tag / 2;
    const int row = pair / 2;
    const float x = pair % 2 == 0 ? edge : edge + cw + 5;
    return QRectF(x, top + row * rh, cw, rh);
}

void EKivBaseInfoView_mini::initlabelEx() {
    // The labels are deleted by hand before new ones take over their tags.
    for (NSLabel* label : m_labelarr) delete label;
    m_labelarr.clear();
    const float edge = m_PosInfo->GGKPanKou_Edge();
    const float cw = (m_rect.width() - 2 * edge - 5) * 0.5f;
    const QFont font =
        kivFontOfSize(m_PosInfo->GGKPanKou_Font() - 2,
                      static_cast<int>(m_PosInfo->valueForKey(QStringLiteral("GGKPanKou_FontBold"))) != 0);
    for (int i = 0; i < 16; ++i) {
        const int pair = i / 2;
        const float x = pair % 2 == 0 ? edge : edge + cw + 5;
        kiv::baseinfo::SlotSpec spec;
        spec.frame = QRect(static_cast<int>(x), static_cast<int>(m_ftop + 10 * (pair / 2)), static_cast<int>(cw), 10);
        spec.align = i % 2 == 0 ? 0 : 1;
        NSLabel* label = AddLabel(spec, i);
        label->setFont(font);
        m_labelarr.push_back(label);
    }
}

void EKivBaseInfoView_mini::setFrame(const QRect& frame) {
    setGeometry(frame);
    m_rect = frame;
    const float edge = m_PosInfo->GGKPanKou_Edge();
    for (NSLabel* label : m_labelarr) {
        const QRectF f = PairFrame(PanelLabel::TagOf(label), frame.width(), frame.height(), edge, m_ftop);
        label->setGeometry(f.toRect());
    }
}

void EKivBaseInfoView_mini::showBase(const EKivSinHqInfo& info, const QString& gglb) {
    // changeScheme passes a reference into m_quote itself, so the copy is taken before m_quote is
    // assigned.
    const EKivSinHqInfo quote = info;
    m_quote = quote;
    if (gglb != m_breed) {
        m_breed = gglb;
        ResetPzxx();
        GenPzxx();
        initlabelEx();
    }
    showlabel(quote);
}

void EKivBaseInfoView_mini::showlabel(const EKivSinHqInfo& info) {
    ResetLabel();
    PaintBackground();
    const bool bold = static_cast<int>(m_PosInfo->valueForKey(QStringLiteral("GGKPanKou_FontBold"))) != 0;
    for (NSLabel* label : m_labelarr) {
        const int tag = PanelLabel::TagOf(label);
        const auto record = m_pzxxdict.constFind(GetPosFromIndex(tag));
        // A tag outside 0 to 15 maps to position -1, finds no record and leaves its label blank.
        if (record == m_pzxxdict.constEnd() || record->name.isEmpty()) {
            label->setText(QString());
        } else if (IsGetLableInfo(tag)) {
            const KivColour colour = m_ColourInfo->GGKPanKou_TxtColor();
            label->setTextColor(colour ? std::optional<QColor>(toQColor(*colour)) : std::nullopt);
            label->setText(record->name);
        } else {
            const KivColour colour = m_ColourInfo->GGKPanKou_VolumeColor();
            label->setTextColor(colour ? std::optional<QColor>(toQColor(*colour)) : std::nullopt);
            label->setText(showValue(*record, info));
        }
        int size = static_cast<int>(m_PosInfo->GGKPanKou_Font() - 2);
        if (size > 8) {
            // Caption and value share one frame, so each may use half of it: a label 152 wide
            // allows 74. The size drops until the text fits or reaches 8.
            const int limit = static_cast<int>(label->width() * 0.5) - 2;
            while (size > 8 && MeasureText(label->text(), size, bold) > limit) --size;
        }
        label->setFont(kivFontOfSize(size, bold));
    }
}

bool EKivBaseInfoView_mini::IsGetLableInfo(int tag) const { return tag >= 0 && tag <= 14 && tag % 2 == 0; }

// Tags 4 and 5 both give 7 + 2 = 9.
int EKivBaseInfoView_mini::GetPosFromIndex(int tag) const { return tag >= 0 && tag <= 15 ? 7 + tag / 2 : -1; }

void EKivBaseInfoView_mini::changeScheme() {
    // Passing m_breed back makes the breed comparison equal, so the labels are refilled but not
    // rebuilt. Before the first quote nothing happens.
    if (m_quote) showBase(*m_quote, m_breed);
}
