#include "editor/mainwindow/compeditor.h"

#include <QEvent>
#include <QLabel>

#include "connection/protocol/conversions.h"
#include "editor/kit/tag.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/session.h"
#include "editor/mainwindow/typedbox.h"

CompEditor::CompEditor(TfmMain &window) : W(window)
{
    tmCompDisp.setObjectName(QStringLiteral("tmCompDisp"));
    tmCompDisp.setSingleShot(true);
    tmCompDisp.setInterval(1);
    connect(&tmCompDisp, &QTimer::timeout, this, &CompEditor::tmCompDispTimer);

    using Handler = void (CompEditor::*)(QObject *);
    const std::pair<const char *, Handler> faders[] = {
        {"isCompThresholdOut", &CompEditor::isCompThresholdOut1Change},
        {"isCompAttackOut", &CompEditor::isCompAttackOut1Change},
        {"isCompReleaseOut", &CompEditor::isCompReleaseOut1Change}};
    const std::pair<const char *, Handler> boxes[] = {
        {"cvdCompThresholdOut", &CompEditor::cvdCompThresholdOut1Exit},
        {"cvdCompAttackOut", &CompEditor::cvdCompAttackOut1Exit},
        {"cvdCompReleaseOut", &CompEditor::cvdCompReleaseOut1Exit},
        {"cvdCompRatioOut", &CompEditor::cvdCompRatioOut1Exit},
        {"cvdCompKneeOut", &CompEditor::cvdCompKneeOut1Exit}};
    for (int c = 4; c <= 7; ++c) {
        for (const auto &[prefix, handler] : faders)
            if (auto *f = W.FindCh<TFader>(prefix, c)) {
                connect(f, &TFader::Changed, this, [this, f, h = handler] { (this->*h)(f); });
                connect(f, &TFader::Pressed, this, [this, f] { isCompThresholdOut1MouseDown(f); });
            }
        for (const auto &[prefix, handler] : boxes)
            if (auto *b = W.FindCh<TValueBox>(prefix, c)) {
                connect(b, &TValueBox::Committed, this, [this, b, h = handler] { (this->*h)(b); });
                connect(b, &TValueBox::Pressed, this, [this, b] { isCompThresholdOut1MouseDown(b); });
            }
        if (auto *ud = W.FindCh<TUpDown>("udCompRatioOut", c))
            connect(ud, &TUpDown::Changing, this,
                    [this, ud](int n, bool &) { udCompRatioOut1ChangingEx(ud, n); });
        if (auto *ud = W.FindCh<TUpDown>("udCompKneeOut", c))
            connect(ud, &TUpDown::Changing, this,
                    [this, ud](int n, bool &) { udCompKneeOut1ChangingEx(ud, n); });
        if (auto *l = W.FindCh<QLabel>("lbCompOut", c))
            l->installEventFilter(this);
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
    CompressorRecord comp = W.Image().GetCompressor(c);
    switch (kind) {
    case 0: {
        auto *fader = W.FindCh<TFader>("isCompThresholdOut", c);
        if (!fader)
            return;
        Connection &conn = W.Conn();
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
    if (!W.Conn().IsUpdating())
        W.Image().SetCompressor(c, comp);
}

void CompEditor::StartRedraw(int c)
{
    // A running timer is not restarted: a burst of changes draws once.
    if (!tmCompDisp.isActive())
        tmCompDisp.start();
    CompDisplayChannel = c;
    W.SetSelectedOutput(c);
}

void CompEditor::FaderChange(QObject *sender, int kind)
{
    auto *fader = qobject_cast<TFader *>(sender);
    if (W.Conn().IsUpdating() || !fader)
        return;
    const int c = TagOf(fader);
    if (c < 4 || c > 7)
        return;
    StartRedraw(c);
    const int p = fader->Position();
    SetCompParam(c, kind, p);
    W.ShowLinkedComp(c, kind, p);
}

void CompEditor::UpDownChanging(QObject *sender, int kind, int n)
{
    auto *ud = qobject_cast<TUpDown *>(sender);
    if (W.Conn().IsUpdating() || !ud || n < ud->Min() || n > ud->Max())
        return;
    const int c = TagOf(ud);
    auto *box = W.FindCh<TValueBox>(kind == 3 ? "cvdCompRatioOut" : "cvdCompKneeOut", c);
    if (c < 4 || c > 7 || !box)
        return;
    box->setText(kind == 3 ? RatioText(n) : KneeText(n));
    StartRedraw(c);
    SetCompParam(c, kind, n);
    W.ShowLinkedComp(c, kind, n);
}

void CompEditor::tmCompDispTimer()
{
    tmCompDisp.stop();
    W.DrawCompCurve(CompDisplayChannel);
    emit CurveDrawn(CompDisplayChannel);
}

void CompEditor::isCompThresholdOut1MouseDown(QObject *sender)
{
    const int c = TagOf(sender);
    if (c >= 4 && c <= 7)
        W.DrawCompCurve(c);
}

// ---------------------------------------------------------------------------
// Typed values

void CompEditor::cvdCompThresholdOut1Exit(QObject *sender)
{
    auto *box = qobject_cast<TValueBox *>(sender);
    auto *fader = box ? W.FindCh<TFader>("isCompThresholdOut", TagOf(box)) : nullptr;
    if (!fader)
        return;
    CommitThresholdBox(box, fader);
}

void CompEditor::TimeExit(QObject *sender, const char *faderPrefix)
{
    auto *box = qobject_cast<TValueBox *>(sender);
    auto *fader = box ? W.FindCh<TFader>(faderPrefix, TagOf(box)) : nullptr;
    if (!fader)
        return;
    CommitTimeBox(box, fader);
}

void CompEditor::cvdCompRatioOut1Exit(QObject *sender)
{
    auto *box = qobject_cast<TValueBox *>(sender);
    auto *ud = box ? W.FindCh<TUpDown>("udCompRatioOut", TagOf(box)) : nullptr;
    if (!ud)
        return;
    ApplyTyped(box, typed::RatioTyped(BoxBytes(box), ud->Position()), ud, RatioText);
}

void CompEditor::cvdCompKneeOut1Exit(QObject *sender)
{
    auto *box = qobject_cast<TValueBox *>(sender);
    auto *ud = box ? W.FindCh<TUpDown>("udCompKneeOut", TagOf(box)) : nullptr;
    if (!ud)
        return;
    ApplyTyped(box, typed::KneeTyped(BoxBytes(box), ud->Position()), ud, KneeText);
}
