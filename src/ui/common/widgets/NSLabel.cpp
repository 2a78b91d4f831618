/*
 * Lays out a label's text once and draws it over an optional fill. The setters drop the label's
 * own layout when a value it depends on changes, and the text, font and colour setters ask for a
 * repaint. laidOut() rebuilds the layout on demand, looking first in a memo shared between labels,
 * and both paintEvent() and textRect() read the result, so the rectangle can be asked for before
 * the first paint.
 */
#include "ui/common/widgets/NSLabel.h"

#include <algorithm>
#include <unordered_map>

#include <QHashFunctions>
#include <QPainter>

NSLabel::NSLabel(QWidget* parent) : KivClickableView(parent) {}

NSLabel::NSLabel(const QRect& frame, QWidget* parent) : KivClickableView(parent) { setGeometry(frame); }

void NSLabel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    m_laidOut.reset();
    changed();
}

void NSLabel::setFont(const QFont& font) {
    if (m_font && *m_font == font) return;
    m_font = font;
    m_laidOut.reset();
    changed();
}

void NSLabel::setTextColor(const std::optional<QColor>& color) {
    // The colour is no part of the layout: it is applied when drawing, so m_laidOut stays.
    if (color == m_textColor) return;
    m_textColor = color;
    changed();
}

void NSLabel::setBackgroundColor(const QColor& color) {
    if (color == m_backgroundColor) return;
    m_backgroundColor = color;
    changed();
}

void NSLabel::setFrame(const QRect& frame) {
    // A move or resize repaints what it uncovers and the label itself.
    if (frame != geometry()) {
        setGeometry(frame);
    } else if (m_placementChanged) {
        changed();
    }
}

namespace {

// What a label's laid-out text depends on.
struct LayoutKey {
    QString text;
    QFont font;
    QSize size;
    qint64 alignment;
    quint64 mode;
    bool big;
    bool top;
    bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& k) const {
        return qHashMulti(0, k.text, k.font, k.size.width(), k.size.height(), k.alignment, k.mode, k.big, k.top);
    }
};

// The texts kept: past this many the memo starts afresh.
constexpr std::size_t kKeptTexts = 2048;

}  // namespace

const NSLabel::LaidOut& NSLabel::laidOut() const {
    // A resize needs no reset, as the size the layout was made for is compared here.
    if (m_laidOut && m_laidOutSize == size()) return *m_laidOut;
    // Labels are widgets of the main thread.
    static std::unordered_map<LayoutKey, std::shared_ptr<const LaidOut>, LayoutKeyHash> kept;
    LayoutKey key{m_text, m_font.value_or(QFont()), size(), m_alignment, m_lineBreakMode, m_bbiglabel, m_btopflag};
    m_laidOutSize = size();
    // Labels with nothing to draw share one empty layout, whose place is a null rectangle and
    // whose text is absent.
    if (m_text.isEmpty() || !m_font) {
        static const auto none = std::make_shared<const LaidOut>();
        m_laidOut = none;
        return *m_laidOut;
    }
    if (const auto it = kept.find(key); it != kept.end()) {
        m_laidOut = it->second;
        return *m_laidOut;
    }
    // The placement is computed in single precision, as the screens'
    // other views compute theirs, so labels line up with them.
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    const QSizeF measured =
        m_bbiglabel ? sizeWithMyFont3(m_text, *m_font, kVersion, w) : sizeWithMyFont2(m_text, *m_font, kVersion);
    const float tw = static_cast<float>(measured.width());
    const float th = static_cast<float>(measured.height());
    float x = 0;
    float drawWidth = tw;
    // With a width of 100 and a text 40 wide, alignment 1 gives x = 100 - 40 - 1 = 59 and centring
    // gives 30. A text 120 wide starts at 1 when right-aligned, so its beginning stays inside, but
    // at -10 when centred.
    switch (m_alignment) {
        case 0:
            x = 1;
            drawWidth = w;
            break;
        case 1: x = std::max(1.0f, w - tw - 1); break;
        default: x = (w - tw) / 2; break;
    }
    const float y = m_btopflag ? 5.0f : (h - th) / 2;
    auto laid = std::make_shared<LaidOut>();
    laid->place = QRectF(x, y, drawWidth, th);
    laid->text.emplace(m_text, laid->place, *m_font, m_lineBreakMode, m_alignment);
    // Clearing the memo frees no layout a label still uses, as the label holds its own share of
    // it.
    if (kept.size() >= kKeptTexts) kept.clear();
    kept.emplace(std::move(key), laid);
    m_laidOut = std::move(laid);
    return *m_laidOut;
}

QRectF NSLabel::textRect() const { return laidOut().place; }

void NSLabel::paintEvent(QPaintEvent*) {
    // Cleared even when nothing is drawn below, as this paint already reflects the placement
    // settings.
    m_placementChanged = false;
    // A clear label without text shows nothing of its own.
    if (m_backgroundColor.alpha() == 0 && (m_text.isEmpty() || !m_font)) return;
    QPainter painter(this);
    if (m_backgroundColor.alpha() != 0) painter.fillRect(rect(), m_backgroundColor);
    const LaidOut& laid = laidOut();
    if (!laid.text) return;
    laid.text->draw(painter, m_textColor.value_or(QColor(Qt::red)));
}
