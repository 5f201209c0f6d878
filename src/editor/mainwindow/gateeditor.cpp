#include "editor/mainwindow/gateeditor.h"

#include <QEvent>
#include <QLabel>

#include "connection/protocol/conversions.h"
#include "editor/kit/tag.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/dynamicskinds.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/session.h"
#include "editor/mainwindow/typedbox.h"

GateEditor::GateEditor(TfmMain &window)
    : m_w(window)
{
    using Handler = void (GateEditor::*)(QObject *);
    const Handler changes[] = {&GateEditor::isGateThresholdInAChange, &GateEditor::isGateAttackInAChange,
                               &GateEditor::isGateReleaseInAChange, &GateEditor::isGateHoldInAChange};
    const Handler exits[] = {&GateEditor::cvdGateThresholdInAExit, &GateEditor::cvdGateAttackInAExit,
                             &GateEditor::cvdGateReleaseInAExit, &GateEditor::cvdGateHoldInAExit};
    for (const DynamicsColumn &column : m_w.Ui().Gate.Columns) {
        for (int kind = 0; kind < 4; ++kind) {
            TFader *f = GateKind(column, kind).Fader;
            TValueBox *b = GateKind(column, kind).Box;
            connect(f, &TFader::Changed, this, [this, f, h = changes[kind]] { (this->*h)(f); });
            connect(f, &TFader::Pressed, this, [this, f] { isGateThresholdInAMouseDown(f); });
            connect(b, &TValueBox::Committed, this, [this, b, h = exits[kind]] { (this->*h)(b); });
            connect(b, &TValueBox::Pressed, this, [this, b] { isGateThresholdInAMouseDown(b); });
        }
        column.Name->installEventFilter(this);
    }
}

bool GateEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        isGateThresholdInAMouseDown(watched);
    return QObject::eventFilter(watched, event);
}

void GateEditor::SetGateParam(int c, int kind, int value)
{
    GateRecord gate = m_w.Image().GetGate(c);
    switch (kind) {
    case 0: gate.Threshold = ThresholdPositionToValue(value); break;
    case 1: gate.Attack = uint16_t(value); break;
    case 2: gate.Release = uint16_t(value); break;
    case 3: gate.Hold = uint16_t(value); break;
    default: break;
    }
    if (!m_w.Conn().IsUpdating())
        m_w.Image().SetGate(c, gate);
}

void GateEditor::FaderChange(QObject *sender, int kind)
{
    auto *fader = qobject_cast<TFader *>(sender);
    if (m_w.Conn().IsUpdating() || !fader)
        return;
    const int c = TagOf(fader);
    const DynamicsColumn *column = m_w.Ui().GateColumn(c);
    if (!column)
        return;
    const int p = fader->Position();
    GateKind(*column, kind).Box->setText(kind == 0 ? ThresholdText(p) : GateTimeText(p));
    // The curve, both headings and the large meter move to this input
    // together, so that the meter never shows under another input's name.
    m_w.DrawGateCurve(c);
    SetGateParam(c, kind, p);
    m_w.ShowLinkedGate(c, kind, p);
}

void GateEditor::isGateThresholdInAMouseDown(QObject *sender)
{
    const int c = TagOf(sender);
    if (c >= 0 && c <= 3)
        m_w.DrawGateCurve(c);
}

void GateEditor::cvdGateThresholdInAExit(QObject *sender)
{
    auto *box = qobject_cast<TValueBox *>(sender);
    const DynamicsColumn *column = box ? m_w.Ui().GateColumn(TagOf(box)) : nullptr;
    if (!column)
        return;
    CommitThresholdBox(box, column->Threshold.Fader);
}

void GateEditor::TimeExit(QObject *sender, FaderControls DynamicsColumn::*kind)
{
    auto *box = qobject_cast<TValueBox *>(sender);
    const DynamicsColumn *column = box ? m_w.Ui().GateColumn(TagOf(box)) : nullptr;
    if (!column)
        return;
    CommitTimeBox(box, ((*column).*kind).Fader);
}
