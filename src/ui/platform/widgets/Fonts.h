// Fonts of the screens. A point of the screens' sizes is one logical pixel,
// so every font is set by pixel size, never by point size; the families the
// screens name ("Arial", "STHeitiSC-Light", "Effra", the system font ...) map to the
// installed CJK font, which carries Latin letters and digits as well, so
// every screen measures with one set of metrics. Text is measured with
// QFontMetricsF.
//
// Thread-safety: QFont is for the main thread (and for QImage painting on
// others); the family table may be read anywhere.
#pragma once

#include <QFont>
#include <QString>

namespace kiv::platform {

// The pinned CJK family (Debian's fonts-wqy-microhei) and its monospaced face.
inline constexpr char kCjkFontFamily[] = "WenQuanYi Micro Hei";
inline constexpr char kCjkMonoFontFamily[] = "WenQuanYi Micro Hei Mono";
// A face of Debian's fonts-wqy-zenhei whose CJK glyphs (box lines too) are
// exactly two Latin cells wide: the micro-hei monospaced face's CJK glyphs
// are not, so text laid out in a terminal's columns would drift in it.
inline constexpr char kColumnFontFamily[] = "WenQuanYi Zen Hei Mono";

// The installed family for a font name a screen asks for: monospaced names
// ("Menlo", "Monaco", "Courier", "Courier New") give the monospaced face,
// every other name (empty for the system font) the CJK family.
QString fontFamilyFor(const QString& partFontName);

// The font named partFontName at size points (rounded to whole pixels,
// at least 1), bold when asked.
QFont kivFont(const QString& partFontName, qreal points, bool bold = false);
// The system font (systemFontOfSize: and boldSystemFontOfSize: of the screens).
QFont systemFont(qreal points, bool bold = false);
// The font for text laid out in a terminal's columns (a full-width
// character two columns, any other one), at size points in whole pixels;
// falls back to the monospaced face when the column face is missing.
QFont columnFont(qreal points);

// True when the pinned family is installed. Needs a QGuiApplication.
bool cjkFontInstalled();

}  // namespace kiv::platform
