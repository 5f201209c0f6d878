/*
 * Lends each paint to the Paint() handlers; the painter lives only while they run.
 */
#include "editor/kit/tpaintbox.h"

#include <QPainter>

TPaintBox::TPaintBox(QWidget *parent)
    : QWidget(parent)
{
}

void TPaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    emit Paint(painter);
}
