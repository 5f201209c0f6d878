#pragma once

// The buttons of the link dialog, found by the names the dialog gives them.

#include <QAbstractButton>
#include <QChar>
#include <QString>
#include <QWidget>

// The button of row channel `row` in the column of channel `column` (0..3
// the inputs A..D, 4..7 the outputs 1..4), as rzbBLinkInA for row B, column
// A; null when the staircase has none there.
inline QAbstractButton *LinkButton(const QWidget *dialog, int row, int column)
{
    auto suffix = [](int channel) { return channel < 4 ? QChar(u'A' + channel) : QChar(u'1' + channel - 4); };
    const QString name = QStringLiteral("rzb") + suffix(row) +
                         (row < 4 ? QStringLiteral("LinkIn") : QStringLiteral("LinkOut")) + suffix(column);
    return dialog->findChild<QAbstractButton *>(name);
}
