/*
 * Builds a colour set from one number and gives it to a single widget or to the whole application.
 * Both ways start from the palette already in force and overwrite the roles named here, so others,
 * such as Link, pass through. Scheme 0 gives the dark colours and every other value the light
 * ones. The application-wide way settles the style first and empties the pixmap cache last.
 */
#include "app/SkinPalette.h"

#include <QApplication>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

QPalette SkinPalette(std::uint64_t scheme, QPalette palette) {
    const bool dark = scheme == 0;
    const QColor window = dark ? QColor(30, 30, 36) : QColor(240, 240, 242);
    const QColor base = dark ? QColor(18, 18, 22) : QColor(255, 255, 255);
    const QColor text = dark ? QColor(220, 220, 220) : QColor(30, 30, 30);
    const QColor button = dark ? QColor(52, 52, 60) : QColor(226, 226, 230);
    const QColor disabled = dark ? QColor(110, 110, 118) : QColor(160, 160, 165);
    const QColor highlight = dark ? QColor(58, 92, 160) : QColor(26, 92, 178);
    // Active and Inactive get the same colours, so a window keeps its look when it loses the
    // focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, QColor(255, 255, 255));
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, disabled);
        // The bevel roles derive mostly from the button colour. A dark button's highest component
        // is 60, which lighter(140) makes 84 and darker(120) makes 50; a light one's is 230, which
        // darker(115) makes 200.
        palette.setColor(group, QPalette::Light, dark ? button.lighter(140) : QColor(255, 255, 255));
        palette.setColor(group, QPalette::Midlight, dark ? button.lighter(120) : button.lighter(105));
        palette.setColor(group, QPalette::Mid, dark ? button.darker(120) : button.darker(115));
        palette.setColor(group, QPalette::Dark, dark ? base.darker(120) : button.darker(150));
        palette.setColor(group, QPalette::Shadow, dark ? QColor(0, 0, 0) : QColor(120, 120, 120));
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    // A disabled entry takes the panel colour as its base, so it does not look open for typing.
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Button, button);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return palette;
}

void ApplySkinPalette(QWidget* widget, std::uint64_t scheme) {
    if (widget == nullptr) return;
    widget->setPalette(SkinPalette(scheme, widget->palette()));
    // Without this a plain child widget would let its parent's background show through instead of
    // filling itself with the Window colour.
    widget->setAutoFillBackground(true);
}

void ApplySkinPaletteToApplication(std::uint64_t scheme) {
    // The cast gives null without an application object and for one that has no widgets; neither
    // has a style to change.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(SkinPalette(scheme, QApplication::palette()));
    // The style keeps the pieces it drew (bevels, frames, arrows) keyed by
    // the palette they were drawn with; a skin change gives every palette a
    // new key, so the old skin's pieces are never drawn again, yet they
    // would stay until the cache is full (10 MB of the program's heap).
    QPixmapCache::clear();
}
