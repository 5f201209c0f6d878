#pragma once

// The controls of a band-table panel's rows, found as the user finds them:
// the row's value boxes and type list by the row they serve, the boxes from
// left to right (frequency, Q, gain), the number label by the band number it
// shows, and the bypass buttons in the order of the rows.

#include "controls/panels/peqpanelbase.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

// Ends the test as failed when a row has no such control.
template <class T>
T *PeqRowControl(T *found, const char *what, int row)
{
    if (!found) {
        ADD_FAILURE() << "no " << what << " in row " << row;
        throw std::runtime_error(std::string("no ") + what + " in row " + std::to_string(row));
    }
    return found;
}

// The panel's own controls of type T that serve `row` (each has row()), from
// left to right.
template <class T>
std::vector<T *> PeqRowControls(const QWidget *panel, int row)
{
    std::vector<T *> found;
    for (T *c : panel->findChildren<T *>(Qt::FindDirectChildrenOnly))
        if (c->row() == row)
            found.push_back(c);
    std::stable_sort(found.begin(), found.end(), [](T *a, T *b) { return a->x() < b->x(); });
    return found;
}

// The k-th value box of a row from the left: 0 frequency, 1 Q, 2 gain.
inline PeqValueBox *PeqRowBox(const QWidget *panel, int row, int k)
{
    const std::vector<PeqValueBox *> boxes = PeqRowControls<PeqValueBox>(panel, row);
    return PeqRowControl(boxes.size() == 3 ? boxes[std::size_t(k)] : nullptr, "three value boxes", row);
}
inline PeqValueBox *FreqBox(const QWidget *panel, int row)
{
    return PeqRowBox(panel, row, 0);
}
inline PeqValueBox *QBox(const QWidget *panel, int row)
{
    return PeqRowBox(panel, row, 1);
}
inline PeqValueBox *GainBox(const QWidget *panel, int row)
{
    return PeqRowBox(panel, row, 2);
}
inline PeqTypeList *TypeList(const QWidget *panel, int row)
{
    const std::vector<PeqTypeList *> lists = PeqRowControls<PeqTypeList>(panel, row);
    return PeqRowControl(lists.size() == 1 ? lists.front() : nullptr, "type list", row);
}
inline QLabel *NumberLabel(const QWidget *panel, int row)
{
    QLabel *found = nullptr;
    for (QLabel *l : panel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->text() == QString::number(row + 1))
            found = l;
    return PeqRowControl(found, "number label", row);
}
// The panel's own controls of type T in the order of the rows.
template <class T>
T *PeqRowInOrder(const QWidget *panel, int row, const char *what)
{
    const QList<T *> all = panel->findChildren<T *>(Qt::FindDirectChildrenOnly);
    return PeqRowControl(row >= 0 && row < all.size() ? all[row] : nullptr, what, row);
}
inline QPushButton *BypassButton(const QWidget *panel, int row)
{
    return PeqRowInOrder<QPushButton>(panel, row, "bypass button");
}
// The rows a panel has built, shown or not.
inline int RowsBuilt(const QWidget *panel)
{
    return int(panel->findChildren<PeqTypeList *>(Qt::FindDirectChildrenOnly).size());
}
// Whether the panel has built the row.
inline bool HasRow(const QWidget *panel, int row)
{
    return !PeqRowControls<PeqTypeList>(panel, row).empty();
}
