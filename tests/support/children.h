#pragma once

// Reaching the controls of a window as the user does: by the object names
// the program gives them, and through keys and timer ticks.

#include <QCoreApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// The child (at any depth) of `parent` that has type T and the object name
// `name`. When there is none the test fails with the name and ends, rather
// than going on with a null control.
template <class T>
T *Child(const QObject *parent, const QString &name)
{
    T *c = parent->findChild<T *>(name);
    if (!c) {
        ADD_FAILURE() << "no control named " << name.toStdString();
        throw std::runtime_error("no control named " + name.toStdString());
    }
    return c;
}

// The children named `names`, in that order (each as Child finds it).
template <class T>
std::vector<T *> Children(const QObject *parent, const QStringList &names)
{
    std::vector<T *> found;
    for (const QString &name : names)
        found.push_back(Child<T>(parent, name));
    return found;
}

// Chooses a row of a table as the user does: scrolled into view, a click
// on its first cell.
inline void ChooseRow(QTableWidget *table, int row)
{
    QTableWidgetItem *cell = table->item(row, 0);
    if (!cell) {
        ADD_FAILURE() << "no row " << row << " in " << table->objectName().toStdString();
        return;
    }
    table->scrollToItem(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(cell).center());
}

// One tick of a running timer, delivered now rather than after its interval.
// A timer that is not running does not tick; the test fails.
inline void Tick(QTimer &timer)
{
    if (!timer.isActive()) {
        ADD_FAILURE() << "timer " << timer.objectName().toStdString() << " is not running";
        return;
    }
    QTimerEvent tick(timer.timerId());
    QCoreApplication::sendEvent(&timer, &tick);
}

// The timer of `parent` that has the object name `name` (as Child finds it).
inline QTimer &Timer(const QObject *parent, const char *name)
{
    return *Child<QTimer>(parent, QLatin1String(name));
}

// The message box that `parent` shows at the moment, or null.
inline QMessageBox *OpenMessageBox(const QObject *parent)
{
    for (QMessageBox *box : parent->findChildren<QMessageBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}
