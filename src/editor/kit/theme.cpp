/*
 * Sets the colour roles of a widget's palette to the dark theme, starting from its current palette
 * so unlisted roles keep their values.
 */
#include "editor/kit/theme.h"

#include <QPalette>
#include <QWidget>

namespace theme {

void ApplyDarkPalette(QWidget *widget)
{
    if (!widget)
        return;
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, Window);
    p.setColor(QPalette::WindowText, Text);
    p.setColor(QPalette::Base, Well);
    p.setColor(QPalette::AlternateBase, Panel);
    p.setColor(QPalette::Text, Text);
    p.setColor(QPalette::Button, Panel);
    p.setColor(QPalette::ButtonText, Text);
    p.setColor(QPalette::Highlight, Accent);
    p.setColor(QPalette::HighlightedText, Well);
    p.setColor(QPalette::ToolTipBase, Panel);
    p.setColor(QPalette::ToolTipText, Text);
    p.setColor(QPalette::Light, Frame.lighter(140));
    p.setColor(QPalette::Midlight, Frame);
    p.setColor(QPalette::Mid, Frame.darker(130));
    p.setColor(QPalette::Dark, Well);
    p.setColor(QPalette::Shadow, Qt::black);
    // Disabled text roles use a darker shade of the dimmed text.
    p.setColor(QPalette::Disabled, QPalette::WindowText, DimText.darker(140));
    p.setColor(QPalette::Disabled, QPalette::Text, DimText.darker(140));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, DimText.darker(140));
    widget->setPalette(p);
    // Without auto-fill the widget would not paint its Window colour, and would keep showing what
    // lies behind it.
    widget->setAutoFillBackground(true);
}

} // namespace theme
