#pragma once

#include <QColor>
#include <QWidget>

class QProgressBar;
class QPushButton;

// What the editor's dialogs share besides their messages.

// Flags of a dialog without border icons.
Qt::WindowFlags NoBorderIconFlags();

// Gives a dialog the soft background ("imBase") that sits behind its controls.
void SetDialogBackground(QWidget *dialog);

// A style sheet rule that draws the group boxes `selector` picks as raised
// panels of the theme; `more` adds declarations to the rule.
QString GroupPanelSheet(const QString &selector, const QString &more = QString());

// A push button named `name` on `parent`, placed at `geometry` unless that is
// null, that never becomes the default button on taking the focus: Enter in
// a dialog belongs to its boxes or its one default button.
QPushButton *NewDialogButton(const QString &text, const QString &name, QWidget *parent,
                             const QRect &geometry = QRect());

// Shows a window modally to the whole program without a nested event loop
// (a caller, or a test, goes on at once); nothing when it is already shown.
void ShowModalWithoutLoop(QWidget *window);

// Puts a window at the centre of its screen.
void CentreOnScreen(QWidget *window);

// A framed bar without text, empty at 0 of 100, whose filled part runs from
// `light` at the top into `dark` at the bottom.
void StyleProgressBar(QProgressBar *bar, const QColor &light, const QColor &dark);
