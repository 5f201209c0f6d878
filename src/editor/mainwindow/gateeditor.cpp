/*
 * Binds the four inputs' gate faders, typed boxes and name labels to GateEditor's handlers, and
 * turns their values into the parameter image's gate records. A fader move writes its text into
 * the box, redraws that input's curve through the Window interface, stores the value in the image
 * and passes it to the link group. Typed commits go to the shared commit helpers, and presses only
 * plot the input. The Connection's updating flag stops fader handling and image writes while it is
 * set.
 */
#include "editor/mainwindow/gateeditor.h"

#include <QEvent>
#include <QLabel>

#include "connection/conversation/connection.h"
#include "connection/protocol/conversions.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/dynamicskinds.h"
#include "editor/mainwindow/typedbox.h"

GateEditor::GateEditor(const DynamicsPageControls &page, LUnitControl &image, Connection &conversation,
                       Window &window)
    : m_page(page),
      m_image(image),
      m_conv(conversation),
      m_window(window)
{
    using Handler = void (GateEditor::*)(InputChannel);
    // Both tables follow the kind order 0 threshold, 1 attack, 2 release, 3 hold, so one `kind`
    // index picks both the handler and GateKind's fader and box. Each lambda captures its own
    // member pointer.
    const Handler changes[] = {&GateEditor::isGateThresholdInAChange, &GateEditor::isGateAttackInAChange,
                               &GateEditor::isGateReleaseInAChange, &GateEditor::isGateHoldInAChange};
    const Handler exits[] = {&GateEditor::cvdGateThresholdInAExit, &GateEditor::cvdGateAttackInAExit,
                             &GateEditor::cvdGateReleaseInAExit, &GateEditor::cvdGateHoldInAExit};
    for (int k = 0; k < 4; ++k) {
        const InputChannel in(k);
        const DynamicsColumn &column = Column(in);
        for (int kind = 0; kind < 4; ++kind) {
            TFader *f = GateKind(column, kind).Fader;
            TValueBox *b = GateKind(column, kind).Box;
            connect(f, &TFader::Changed, this, [this, in, h = changes[kind]] { (this->*h)(in); });
            // A press on any kind's fader or box plots the input through the threshold press
            // handler.
            connect(f, &TFader::Pressed, this, [this, in] { isGateThresholdInAMouseDown(in); });
            connect(b, &TValueBox::Committed, this, [this, in, h = exits[kind]] { (this->*h)(in); });
            connect(b, &TValueBox::Pressed, this, [this, in] { isGateThresholdInAMouseDown(in); });
        }
        // The name label gets this object as its event filter, so a press on it reaches
        // eventFilter.
        column.Name->installEventFilter(this);
    }
}

bool GateEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The name label pressed plots its input.
        for (int k = 0; k < 4; ++k)
            if (Column(InputChannel(k)).Name == watched)
                isGateThresholdInAMouseDown(InputChannel(k));
    }
    // The base call returns false, so the event still goes on to the label.
    return QObject::eventFilter(watched, event);
}

void GateEditor::SetGateParam(InputChannel input, int kind, int value)
{
    const int c = input.Channel();
    // The record is read whole and only one field is replaced, so the other three keep their image
    // values. An unknown kind leaves it unchanged. For example, kind 2 with value 30 sets Release
    // to 30.
    GateRecord gate = m_image.GetGate(c);
    switch (kind) {
    case 0: gate.Threshold = ThresholdPositionToValue(value); break;
    case 1: gate.Attack = uint16_t(value); break;
    case 2: gate.Release = uint16_t(value); break;
    case 3: gate.Hold = uint16_t(value); break;
    default: break;
    }
    // While the connection is updating, the changed record is not written.
    if (!m_conv.IsUpdating())
        m_image.SetGate(c, gate);
}

void GateEditor::FaderChange(InputChannel input, int kind)
{
    // Fader changes that arrive while the connection is updating are ignored entirely: no text, no
    // redraw and no store.
    if (m_conv.IsUpdating())
        return;
    const FaderControls &f = GateKind(Column(input), kind);
    const int p = f.Fader->Position();
    // A threshold position is shown as threshold text, and the three times are shown as gate time
    // text.
    f.Box->setText(kind == 0 ? ThresholdText(p) : GateTimeText(p));
    // The curve, both headings and the large meter move to this input
    // together, so that the meter never shows under another input's name.
    m_window.DrawGateCurve(input);
    SetGateParam(input, kind, p);
    m_window.ShowLinkedGate(input, kind, p);
}

void GateEditor::cvdGateThresholdInAExit(InputChannel input)
{
    CommitThresholdBox(Column(input).Threshold);
}

void GateEditor::TimeExit(InputChannel input, FaderControls DynamicsColumn::*kind)
{
    // The member pointer selects the attack, release or hold controls of the column, and all three
    // commit through one helper.
    CommitTimeBox(Column(input).*kind);
}
