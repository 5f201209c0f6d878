#pragma once

class QObject;

// The number every control of the main window carries: the channel, band,
// page or bit it stands for. Kept as the dynamic property "Tag" so that any
// widget, the kit's own and Qt's (labels, radio buttons), can carry one.
// An object without one, or no object, has Tag 0.
int TagOf(const QObject *object);
void SetTag(QObject *object, int tag);
