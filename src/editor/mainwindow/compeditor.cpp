#include "editor/mainwindow/compeditor.h"

#include <QEvent>
#include <QLabel>

#include "connection/protocol/conversions.h"
#include "editor/kit/tag.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/editortimings.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/session.h"
#include "editor/mainwindow/typedbox.h"

CompEditor::CompEditor(TfmMain &window, const EditorTimings &timings)
    : m_w(window)
{
    tmCompDisp.setSingleShot(true);
    tmCompDisp.setInterval(timings.CurveRedraw);
    connect(&tmCompDisp, &QTimer::timeout, this, &CompEditor::tmCompDispTimer);

    using Handler = void (CompEditor::*)(QObject *);
    for (const DynamicsColumn &column : m_w.Ui().Comp.Columns) {
        const std::pair<TFader *, Handler> faders[] = {
            {column.Threshold.Fader, &CompEditor::isCompThresholdOut1Change},
            {column.Attack.Fader, &CompEditor::isCompAttackOut1Change},
            {column.Release.Fader, &CompEditor::isCompReleaseOut1Change}};
        const std::pair<TValueBox *, Handler> boxes[] = {
            {column.Threshold.Box, &CompEditor::cvdCompThresholdOut1Exit},
            {column.Attack.Box, &CompEditor::cvdCompAttackOut1Exit},
            {column.Release.Box, &CompEditor::cvdCompReleaseOut1Exit},
            {column.Ratio.Box, &CompEditor::cvdCompRatioOut1Exit},
            {column.Knee.Box, &CompEditor::cvdCompKneeOut1Exit}};
        for (const auto &fader : faders) {
            TFader *f = fader.first;
            const Handler handler = fader.second;
            connect(f, &TFader::Changed, this, [this, f, h = handler] { (this->*h)(f); });
            connect(f, &TFader::Pressed, this, [this, f] { isCompThresholdOut1MouseDown(f); });
        }
        for (const auto &box : boxes) {
            TValueBox *b = box.first;
            const Handler handler = box.second;
            connect(b, &TValueBox::Committed, this, [this, b, h = handler] { (this->*h)(b); });
            connect(b, &TValueBox::Pressed, this, [this, b] { isCompThresholdOut1MouseDown(b); });
        }
        TUpDown *ratio = column.Ratio.UpDown;
        TUpDown *knee = column.Knee.UpDown;
        connect(ratio, &TUpDown::Changing, this,
                [this, ratio](int n, bool &) { udCompRatioOut1ChangingEx(ratio, n); });
        connect(knee, &TUpDown::Changing, this,
                [this, knee](int n, bool &) { udCompKneeOut1ChangingEx(knee, n); });
        column.Name->installEventFilter(this);
    }
}

bool CompEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        isCompThresholdOut1MouseDown(watched);
    return QObject::eventFilter(watched, event);
}

void CompEditor::SetCompParam(int c, int kind, int value)
{
    CompressorRecord comp = m_w.Image().GetCompressor(c);
    switch (kind) {
    case 0: {
        const DynamicsColumn *column = m_w.Ui().CompColumn(c);
        if (!column)
            return;
        TFader *fader = column->Threshold.Fader;
        Connection &conn = m_w.Conn();
        const bool was = conn.IsUpdating();
        conn.SetUpdating(true);
        fader->SetPosition(value);
        conn.SetUpdating(was);
        comp.Threshold = ThresholdPositionToValue(value);
        break;
    }
    case 1: comp.Attack = uint16_t(value); break;
    case 2: comp.Release = uint16_t(value); break;
    case 3: comp.Ratio = uint8_t(value); break;
    case 4: comp.Knee = uint8_t(value); break;
    default: break;
    }
    if (!m_w.Conn().IsUpdating())
        m_w.Image().SetCompressor(c, comp);
}

void CompEditor::StartRedraw(int c)
{
    // A running timer is not restarted: a burst of changes draws once.
    if (!tmCompDisp.isActive())
        tmCompDisp.start();
    CompDisplayChannel = c;
    m_w.SetSelectedOutput(c);
}

void CompEditor::FaderChange(QObject *sender, int kind)
{
    auto *fader = qobject_cast<TFader *>(sender);
    if (m_w.Conn().IsUpdating() || !fader)
        return;
    const int c = TagOf(fader);
    if (c < 4 || c > 7)
        return;
    StartRedraw(c);
    const int p = fader->Position();
    SetCompParam(c, kind, p);
    m_w.ShowLinkedComp(c, kind, p);
}

void CompEditor::UpDownChanging(QObject *sender, int kind, int n)
{
    auto *ud = qobject_cast<TUpDown *>(sender);
    if (m_w.Conn().IsUpdating() || !ud || n < ud->Min() || n > ud->Max())
        return;
    const int c = TagOf(ud);
    const DynamicsColumn *column = m_w.Ui().CompColumn(c);
    if (!column)
        return;
    (kind == 3 ? column->Ratio : column->Knee).Box->setText(kind == 3 ? RatioText(n) : KneeText(n));
    StartRedraw(c);
    SetCompParam(c, kind, n);
    m_w.ShowLinkedComp(c, kind, n);
}

void CompEditor::tmCompDispTimer()
{
    tmCompDisp.stop();
    m_w.DrawCompCurve(CompDisplayChannel);
}

void CompEditor::isCompThresholdOut1MouseDown(QObject *sender)
{
    const int c = TagOf(sender);
    if (c >= 4 && c <= 7)
        m_w.DrawCompCurve(c);
}

// ---------------------------------------------------------------------------
// Typed values

void CompEditor::cvdCompThresholdOut1Exit(QObject *sender)
{
    auto *box = qobject_cast<TValueBox *>(sender);
    const DynamicsColumn *column = box ? m_w.Ui().CompColumn(TagOf(box)) : nullptr;
    if (!column)
        return;
    CommitThresholdBox(box, column->Threshold.Fader);
}

void CompEditor::TimeExit(QObject *sender, FaderControls DynamicsColumn::*kind)
{
    auto *box = qobject_cast<TValueBox *>(sender);
    const DynamicsColumn *column = box ? m_w.Ui().CompColumn(TagOf(box)) : nullptr;
    if (!column)
        return;
    CommitTimeBox(box, ((*column).*kind).Fader);
}

void CompEditor::cvdCompRatioOut1Exit(QObject *sender)
{
    auto *box = qobject_cast<TValueBox *>(sender);
    const DynamicsColumn *column = box ? m_w.Ui().CompColumn(TagOf(box)) : nullptr;
    if (!column)
        return;
    TUpDown *ud = column->Ratio.UpDown;
    ApplyTyped(box, typed::RatioTyped(BoxBytes(box), ud->Position()), ud, RatioText);
}

void CompEditor::cvdCompKneeOut1Exit(QObject *sender)
{
    auto *box = qobject_cast<TValueBox *>(sender);
    const DynamicsColumn *column = box ? m_w.Ui().CompColumn(TagOf(box)) : nullptr;
    if (!column)
        return;
    TUpDown *ud = column->Knee.UpDown;
    ApplyTyped(box, typed::KneeTyped(BoxBytes(box), ud->Position()), ud, KneeText);
}
