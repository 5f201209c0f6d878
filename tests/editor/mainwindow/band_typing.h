#pragma once

// A frequency typed into the band table as the user types it.

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <vector>

#include "controls/panels/mypeqallpass.h"
#include "controls/panels/peqpanelbase.h"

namespace wintest {

// Clicks band row `row`'s frequency box (the leftmost of the row's boxes),
// types `text` over what it shows and presses Enter; false when the row
// shows no box.
inline bool TypeBandFrequency(TMyPEQAllpass *peq, int row, const QString &text)
{
    std::vector<QLineEdit *> boxes;
    for (PeqValueBox *b : peq->findChildren<PeqValueBox *>())
        if (b->row() == row && b->isVisible())
            boxes.push_back(b);
    if (boxes.empty())
        return false;
    QLineEdit *box =
        *std::min_element(boxes.begin(), boxes.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    return true;
}

} // namespace wintest
