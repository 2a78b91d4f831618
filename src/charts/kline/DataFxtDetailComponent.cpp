/*
 * Draws the detail box and keeps repaints small by comparing snapshots. look() gathers the rows,
 * colours and font into one value; lookChanged() compares it with the last one marked and asks for
 * the differing areas, and paintEvent() builds a fresh look and draws the texts those areas touch.
 * Two memos, one for the rows and one for laid-out texts, save repeated work. setCurrInfo and
 * setShowType only store their value, so a showDetail or setAnalyseInfo has to follow to mark the
 * change.
 */
#include "charts/kline/DataFxtDetailComponent.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"

using kiv::charts::DetailColour;

namespace {

// A colour the scheme does not set falls back to the given one.
QColor orDefault(const KivColour& colour, const QColor& fallback) { return colour ? toQColor(*colour) : fallback; }

}  // namespace

DataFxtDetailComponent::DataFxtDetailComponent(const QRect& frame, KIVCoreSDKDelegateios* sdk, QWidget* parent)
    : QWidget(parent) {
    setGeometry(frame);
    // Without a core both pointers stay null, which look(), rows() and colourOf() test for.
    if (sdk) {
        m_ColourInfo = sdk->GetColorInfo();
        m_custom = sdk->GetCustomSetting();
    }
}

void DataFxtDetailComponent::showDetail(const Analyse_Unit& bar, const Analyse_Unit& preInfo) {
    m_analyseInfo = bar;
    m_analyseInfoEx = preInfo;
    lookChanged();
}

// Keeps the preceding bar of the last showDetail, so the new bar is worked out against that one.
void DataFxtDetailComponent::setAnalyseInfo(const Analyse_Unit& bar) {
    m_analyseInfo = bar;
    lookChanged();
}

DataFxtDetailComponent::Look DataFxtDetailComponent::look() const {
    Look l;
    l.bar = m_analyseInfo.has_value();
    l.back = m_ColourInfo ? orDefault(m_ColourInfo->GGHQ4_LabBackColor(), Qt::white) : QColor(Qt::white);
    // The other fields keep their defaults here; a paint without a bar returns before reading
    // them.
    if (!l.bar) return l;
    l.rows = rows();
    for (int i = 0; i < kiv::charts::kDetailRowCount; ++i) l.colours[i] = colourOf(l.rows[i].colour);
    l.title = colourOf(DetailColour::Text);
    l.border =
        toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"), QStringLiteral("GGDivideColor")));
    l.font = kivFontOfSize(12, false);
    return l;
}

QRectF DataFxtDetailComponent::titleRect(int row) { return QRectF(5, kRowHeight * row, 50, kRowHeight); }

// Overlaps the title's rectangle: in a box 150 wide the title has x 5 to 55 and the value 5 to
// 145, set to the right.
QRectF DataFxtDetailComponent::valueRect(int row) const {
    return QRectF(5, kRowHeight * row, width() - 10.0, kRowHeight);
}

void DataFxtDetailComponent::lookChanged() {
    Look now = look();
    // An opaque box hides what lies under it: a repaint of its values
    // leaves the chart and the labels beneath unpainted.
    setAttribute(Qt::WA_OpaquePaintEvent, now.back.alpha() == 255);
    const Look* was = m_marked ? &*m_marked : nullptr;
    // These affect every row, so no part of the box can be kept; the first call has nothing to
    // compare with and also lands here.
    if (!was || was->bar != now.bar || was->back != now.back || was->title != now.title || was->border != now.border ||
        was->font != now.font) {
        update();
    } else {
        // Each text is drawn clipped to its rectangle. A value stands at the
        // right end of its own: a new value repaints from the left end of
        // the wider of the two (its glyphs may reach a few pixels past
        // their advance) to the box's edge.
        constexpr double kBearing = 4;
        QRegion dirty;
        for (int i = 0; i < kiv::charts::kDetailRowCount; ++i) {
            const kiv::charts::DetailRow& a = was->rows[i];
            const kiv::charts::DetailRow& b = now.rows[i];
            if (a.title != b.title) {
                // The whole row is marked, since title and value may both have changed.
                dirty += QRect(0, kRowHeight * i, width(), kRowHeight);
            } else if (a.value != b.value || was->colours[i] != now.colours[i]) {
                const QRectF v = valueRect(i);
                const double wider = std::max(sizeWithMyFont2(a.value, now.font, 0).width(),
                                              sizeWithMyFont2(b.value, now.font, 0).width());
                // With a width of 150 the value ends at 145; if the wider text takes 40, the strip
                // runs from 145 - 40 - 4 = 101 to 150.
                const double left = std::max(0.0, v.right() - wider - kBearing);
                dirty += QRectF(left, v.y(), width() - left, v.height()).toAlignedRect();
            }
        }
        if (!dirty.isEmpty()) update(dirty);
    }
    // Holds the look last marked, not last painted. Qt joins pending update areas, so when two
    // bars arrive before one paint, the differences of both steps are repainted.
    m_marked = std::move(now);
}

kiv::charts::DetailRows DataFxtDetailComponent::rows() const {
    if (!m_analyseInfo) {
        // The titles come from the same function as real rows, worked out from empty bars whose
        // values are then blanked.
        kiv::charts::DetailRows titles = kiv::charts::detailRows({}, {}, m_currInfo, m_showType, false);
        for (auto& row : titles) row.value.clear();
        return titles;
    }
    const bool adjusted = m_custom && m_custom->bvolTQ() != 0;
    // Every move of the crosshair asks again; most find the bar they found
    // before.
    static_assert(std::is_trivially_copyable_v<Analyse_Unit> && sizeof(Analyse_Unit) == 15 * 4,
                  "a bar is compared byte by byte");
    // Equal bytes mean an equal bar. A difference in bytes that means nothing costs only a new
    // calculation, never stale rows.
    const auto same = [](const Analyse_Unit& a, const Analyse_Unit& b) {
        return std::memcmp(&a, &b, sizeof(Analyse_Unit)) == 0;
    };
    const std::optional<RowsFor>& f = m_rowsFor;
    // The key has to hold every argument of detailRows; an input left out of it would let old rows
    // be returned after that input changed.
    if (f && same(f->bar, *m_analyseInfo) && same(f->pre, m_analyseInfoEx) && f->showType == m_showType &&
        f->adjusted == adjusted && f->info == m_currInfo)
        return f->rows;
    m_rowsFor = RowsFor{
        *m_analyseInfo, m_analyseInfoEx,
        m_currInfo,     m_showType,
        adjusted,       kiv::charts::detailRows(*m_analyseInfo, m_analyseInfoEx, m_currInfo, m_showType, adjusted)};
    return m_rowsFor->rows;
}

// Without a scheme every colour is black. Level leaves the switch and takes the last return.
QColor DataFxtDetailComponent::colourOf(DetailColour colour) const {
    if (!m_ColourInfo) return Qt::black;
    switch (colour) {
        case DetailColour::Text: return orDefault(m_ColourInfo->GGHQ4_LabTxtColor(), Qt::black);
        case DetailColour::Up: return orDefault(m_ColourInfo->GGK_Up(), Qt::red);
        case DetailColour::Down: return orDefault(m_ColourInfo->GGK_Down(), Qt::darkGreen);
        case DetailColour::Volume: return orDefault(m_ColourInfo->GGKPanKou_VolumeColor(), Qt::black);
        case DetailColour::Level: break;
    }
    return orDefault(m_ColourInfo->GGK_Level(), Qt::black);
}

void DataFxtDetailComponent::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRectF r = rect();
    const Look shown = look();
    // Qt clips painting to the event's region, so this clears just the marked area. With the
    // opaque attribute set, nothing else would erase the old glyphs there.
    painter.fillRect(r, shown.back);
    if (!shown.bar) return;

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(shown.border, 0.5));
    painter.setBrush(Qt::NoBrush);
    // One less in width and height, because the outline's right and bottom lines would otherwise
    // fall just outside the widget.
    painter.drawRect(QRectF(r.x(), r.y(), r.width() - 1, r.height() - 1));
    painter.setRenderHint(QPainter::Antialiasing, true);

    // A text the paint does not reach keeps its pixels.
    const QRegion& dirty = event->region();
    for (int i = 0; i < kiv::charts::kDetailRowCount; ++i) {
        // A strip starting at 101 misses the title at 5 to 55, so the title is skipped; a long
        // value's strip that reaches it has cleared part of it, and the title is drawn again.
        if (dirty.intersects(titleRect(i).toAlignedRect()))
            laidOut(i, false, shown.rows[i].title, shown.font).draw(painter, shown.title);
        if (dirty.intersects(valueRect(i).toAlignedRect()))
            laidOut(i, true, shown.rows[i].value, shown.font).draw(painter, shown.colours[i]);
    }
}

// The reference lasts until the memo is next cleared, which a later call may do, so the caller
// draws from it at once.
const KivLaidOutText& DataFxtDetailComponent::laidOut(int row, bool value, const QString& text, const QFont& font) {
    constexpr std::size_t kKept = 2048;
    // Width and font shape every layout but are not in the key, so a change of either drops all
    // entries. Colour is given at drawing time and needs no entry of its own.
    if (m_laidWidth != width() || m_laidFont != font || m_laid.size() >= kKept) {
        m_laid.clear();
        m_laidWidth = width();
        m_laidFont = font;
    }
    LaidKey key{row, value, text};
    if (const auto it = m_laid.find(key); it != m_laid.end()) return it->second;
    KivLaidOutText laid =
        value ? KivLaidOutText(text, valueRect(row), font, KivLineBreak::TruncatingTail, KivTextAlign::Right)
              : KivLaidOutText(text, titleRect(row), font, KivLineBreak::TruncatingTail, KivTextAlign::Left);
    return m_laid.emplace(std::move(key), std::move(laid)).first->second;
}
