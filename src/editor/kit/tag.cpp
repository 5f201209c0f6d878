/*
 * Keeps a control's number in a dynamic property: a missing or non-integer property reads as 0,
 * and a null object is ignored.
 */
#include "editor/kit/tag.h"

#include <QObject>
#include <QVariant>

namespace {
constexpr char TagProperty[] = "Tag";
}

int TagOf(const QObject *object)
{
    if (!object)
        return 0;
    bool ok = false;
    const int tag = object->property(TagProperty).toInt(&ok);
    return ok ? tag : 0;
}

void SetTag(QObject *object, int tag)
{
    if (object)
        object->setProperty(TagProperty, tag);
}
