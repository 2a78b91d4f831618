// The painters of a formula's marks in an indicator pane: icons and buy or
// sell signals from the skin's images, texts and numbers at a value, one
// text or number at a fraction of the pane's height, and bitmap
// backgrounds.
#include <algorithm>
#include <array>
#include <cmath>

#include "charts/timeshare/ZstLabels.h"
#include "charts/timeshare/ZstPaint.h"
#include "formula/gbk_text.h"

namespace kiv::charts {

namespace {

const QString kIconFolder = QStringLiteral("ZbIcons");
constexpr float kMarkFont = 8;
constexpr int kMaxImageName = 64;

// Going through c_str() cuts the text at its first zero byte, so anything behind the terminator is
// not converted.
QString decoded(const std::string& gbk) { return QString::fromStdString(GbkToUtf8(std::string(gbk.c_str()))); }

}  // namespace

// Accepts a name whole or not at all; nothing is trimmed or replaced. "up-1" passes, while "a.png"
// or "x/y" gives an empty string, so a name from a formula cannot carry a path or an extension
// into the skin lookup.
QString zstImageName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxImageName) return {};
    for (const QChar ch : name) {
        const char16_t u = ch.unicode();
        const bool plain =
            (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
        if (!plain) return {};
    }
    return name;
}

// The table is indexed by kind - 12, so its order must follow the kinds: 12 gives exp_up and 19
// gives exp_closeallk. It has to change together with the cases in zbKind().
QString zstSignalImage(int kind) {
    static const std::array<const char*, 8> names = {"exp_up",  "exp_down_empty", "exp_down",      "exp_up_empty",
                                                     "exp_bpk", "exp_spk",        "exp_closealld", "exp_closeallk"};
    if (kind < 12 || kind > 19) return {};
    return QString::fromLatin1(names[static_cast<std::size_t>(kind - 12)]);
}

// A refused name and a missing loader both give a null image, which callers must test for before
// drawing.
QImage ZstPainter::skinImage(const QString& name) const {
    const QString plain = zstImageName(name);
    if (plain.isEmpty() || !style_.skinImage) return {};
    return style_.skinImage(kIconFolder, plain);
}

QString ZstPainter::priceText(float v) const {
    const int decimals = std::clamp(m_.currInfo ? static_cast<int>(m_.currInfo->xsflag) : 2, 0, 6);
    return QString::number(static_cast<double>(v), 'f', decimals);
}

// Kind 3 reads the icon fields, and its picture can differ from bar to bar; every other kind reads
// the buy or sell fields and uses one picture for all bars. A bar whose picture is missing is
// skipped and the rest go on.
void ZstPainter::zbIcons(const ZbPane& z, int n, int kind) {
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (!u) continue;
        const bool icon = kind == 3;
        if (!(icon ? u->GetIconValue_has(n) : u->GetBuySell_has(n))) continue;
        const double x = z.x0 + std::max(1.0, i * z.step);
        const double y = z.map.y(icon ? u->GetIconValue(n) : u->GetBuySellValue(n));
        if (std::isnan(y) || !zstUsablePoint(x, y)) continue;
        // The type is padded to two digits, so type 7 asks for zb_icon_07.
        const QImage image =
            skinImage(icon ? QStringLiteral("zb_icon_%1").arg(u->GetIconValue_type(n), 2, 10, QLatin1Char('0'))
                           : zstSignalImage(kind));
        if (image.isNull()) continue;
        // The mark stands centred on its value, at the image's own size.
        const QSizeF size = image.deviceIndependentSize();
        c_.drawImage(image, QRectF(x - size.width() / 2, y - size.height() / 2, size.width(), size.height()),
                     QRectF(z.rect.x, z.rect.y, z.rect.width, z.rect.height));
    }
}

// The text takes the current stroke colour, so the caller must have set it beforehand.
void ZstPainter::zbText(const ZbPane& z, const QString& text, double x, double y) {
    static const ZstMemoMeasurer metrics;
    const ZstTextMeasurer& measurer = style_.measurer ? *style_.measurer : metrics;
    const QSizeF size = measurer.measure(text, kMarkFont);
    // Keeps the text inside the pane. With the pane's top at 100, B1 at 200 and a height of 12, y
    // = 195 moves up to 187 and y = 90 down to 102. The upper limit is applied last, so it wins in
    // a pane too low for the text.
    const double top = std::max<double>(z.rect.y + 2, std::min<double>(y, z.B1 - size.height() - 1));
    c_.drawText(text, QRectF(x, top, size.width() + 1, size.height()), c_.state().stroke, kMarkFont);
}

// Each bar with a value gets its own mark, with y as the text's top edge. Numbers are set 2 units
// further right than texts.
void ZstPainter::zbTexts(const ZbPane& z, int n, bool numbers) {
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (!u || !(numbers ? u->GetNumValue_has(n) : u->GetTextValue_has(n))) continue;
        const double x = z.x0 + std::max(1.0, i * z.step);
        const double y = z.map.y(numbers ? u->GetNumValue(n) : u->GetTextValue(n));
        if (std::isnan(y) || !zstUsablePoint(x, y)) continue;
        const QString t = numbers ? priceText(u->GetNum(n)) : decoded(u->GetTextString(n));
        if (t.isEmpty()) continue;
        zbText(z, t, numbers ? x + 2 : x, y);
    }
}

// Draws one mark only, for the first bar that yields a usable position and a non-empty text. The
// height is a fraction of the pane and does not depend on the value scale: 0.25 in a pane from 100
// with height 200 gives 150. The x position still follows the bar.
void ZstPainter::zbFixedText(const ZbPane& z, int n, bool number) {
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (!u || !(number ? u->GetNumValue_has_Fix(n) : u->GetTextValue_has_Fix(n))) continue;
        const double x = z.x0 + std::max(1.0, i * z.step);
        const float fraction = number ? u->GetNumValue_Fix(n, 2) : u->GetTextValue_Fix(n, 2);
        const double y = z.rect.y + z.rect.height * fraction;
        if (std::isnan(y) || !zstUsablePoint(x, y)) continue;
        const QString t = number ? priceText(u->GetNum_Fix(n)) : decoded(u->GetTextString_Fix(n));
        if (t.isEmpty()) continue;
        zbText(z, t, x, y);
        return;
    }
}

// Reached from zbBackground() when both colours are zero. The first flagged bar decides: if its
// picture cannot be loaded, later bars are not tried. The flag is a float, hence the comparison
// with a tolerance.
void ZstPainter::zbBitmap(const ZbPane& z, int n) {
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (!u || std::fabs(u->GetGBK_HasText(n) - 1) > 0.00001f) continue;
        const QImage image = skinImage(decoded(u->GetGBK_Text(n)));
        if (image.isNull()) return;
        const QRectF pane(z.rect.x, z.rect.y, z.rect.width, z.rect.height);
        // Type 0 stretches the picture over the pane when their sizes
        // differ; any other type sets it at its own size in the pane's top
        // left corner.
        const QSizeF size = image.deviceIndependentSize();
        const QRectF target = u->GetGBK_BmpType(n) == 0 ? pane : QRectF(pane.topLeft(), size);
        c_.drawImage(image, target, pane);
        return;
    }
}

}  // namespace kiv::charts
