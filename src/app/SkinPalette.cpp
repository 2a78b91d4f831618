#include "app/SkinPalette.h"

#include <QPalette>
#include <QWidget>

void ApplySkinPalette(QWidget* widget, std::uint64_t scheme) {
    if (widget == nullptr) return;
    const bool dark = scheme == 0;
    QPalette palette = widget->palette();
    const QColor window = dark ? QColor(30, 30, 36) : QColor(240, 240, 242);
    const QColor base = dark ? QColor(18, 18, 22) : QColor(255, 255, 255);
    const QColor text = dark ? QColor(220, 220, 220) : QColor(30, 30, 30);
    const QColor button = dark ? QColor(52, 52, 60) : QColor(226, 226, 230);
    const QColor disabled = dark ? QColor(110, 110, 118) : QColor(160, 160, 165);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Button, button);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
