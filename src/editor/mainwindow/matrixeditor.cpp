#include "editor/mainwindow/matrixeditor.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "editor/kit/buttons.h"
#include "editor/kit/tag.h"
#include "editor/kit/tpaintbox.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/matrixlines.h"
#include "editor/mainwindow/session.h"

namespace {

using Click = void (MatrixEditor::*)(QObject *);

struct BlockLabels
{
    const char *Prefix;
    bool Output;
    Click Handler;
};

const BlockLabels Blocks[] = {
    {"lbMatrixGainIn", false, &MatrixEditor::lbMatrixGainInAClick},
    {"lbMatrixPhaseIn", false, &MatrixEditor::lbMatrixGainInAClick},
    {"lbMatrixMuteIn", false, &MatrixEditor::lbMatrixMuteInAClick},
    {"lbMatrixDelayOut", true, &MatrixEditor::lbMatrixMuteInAClick},
    {"lbMatrixGateIn", false, &MatrixEditor::lbMatrixGateInAClick},
    {"lbMatrixCompOut", true, &MatrixEditor::lbMatrixCompOut1Click},
    {"lbMatrixXoverOut", true, &MatrixEditor::lbMatrixHpLpInAClick},
    {"lbMatrixPeqOut", true, &MatrixEditor::lbMatrixHpLpInAClick},
    {"lbMatrixGainOut", true, &MatrixEditor::lbMatrixHpLpInAClick},
    {"lbMatrixPhaseOut", true, &MatrixEditor::lbMatrixHpLpInAClick},
    {"lbMatrixMuteOut", true, &MatrixEditor::lbMatrixHpLpInAClick},
};

} // namespace

MatrixEditor::MatrixEditor(TfmMain &window) : W(window)
{
    for (int k = 0; k < 4; ++k) {
        const int out = 4 + k;
        for (int j = 0; j < 4; ++j)
            if (auto *b = W.FindCh<TToggleButton>((QByteArray("rzb") + char('A' + j) + "MatrixOut").constData(), out))
                connect(b, &TToggleButton::Clicked, this, [this, b, out] { rzbAMatrixOut1Click(b, out); });
        for (const BlockLabels &block : Blocks)
            if (auto *l = W.FindCh<QLabel>(block.Prefix, block.Output ? out : k)) {
                l->setProperty("matrixBlock", int(&block - Blocks));
                l->installEventFilter(this);
            }
    }
    if (auto *box = W.Find<TPaintBox>(QStringLiteral("pbMatrix")))
        connect(box, &TPaintBox::Paint, this, &MatrixEditor::DrawMatrixLines);
}

bool MatrixEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A click: the left button let go over the label it went down on.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *e = static_cast<QMouseEvent *>(event);
        auto *label = qobject_cast<QLabel *>(watched);
        const QVariant block = watched->property("matrixBlock");
        if (label && e->button() == Qt::LeftButton && label->rect().contains(e->position().toPoint()) &&
            block.isValid() && block.toInt() >= 0 && block.toInt() < int(std::size(Blocks)))
            (this->*Blocks[block.toInt()].Handler)(watched);
    }
    return QObject::eventFilter(watched, event);
}

void MatrixEditor::DrawMatrixLines(QPainter &painter)
{
    auto *box = W.Find<TPaintBox>(QStringLiteral("pbMatrix"));
    if (!box)
        return;
    std::array<uint16_t, 4> masks{};
    for (int j = 0; j < 4; ++j)
        masks[size_t(j)] = W.Image().GetMatrix(4 + j);
    for (const MatrixLine &l : MatrixLines(masks, box->width(), W.GetExtraHeight())) {
        painter.setPen(QPen(QColor(QRgb(l.Rgb)), 2));
        painter.drawLine(l.X1, l.Y1, l.X2, l.Y2);
    }
}

void MatrixEditor::rzbAMatrixOut1Click(QObject *sender, int channel)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    uint16_t mask = W.Image().GetMatrix(channel);
    const uint16_t bit = uint16_t(1u << (TagOf(button) & 3));
    mask = button->Down() ? uint16_t(mask | bit) : uint16_t(mask & ~bit);
    W.Image().SetMatrix(channel, mask);
    // The repaint clears the box and draws the lines of the new routing.
    if (auto *box = W.Find<QWidget>(QStringLiteral("pbMatrix")))
        box->update();
}

void MatrixEditor::lbMatrixHpLpInAClick(QObject *sender)
{
    const int c = TagOf(sender);
    if (c < 4 || c > 7)
        return;
    ShowPage(sender, QByteArray("rzbMenuOut" + QByteArray::number(c - 3)).constData());
}

void MatrixEditor::ShowPage(QObject *, const char *buttonName)
{
    auto *target = W.Find<TPageButton>(QLatin1String(buttonName));
    if (!target)
        return;
    target->click(); // as the user's click: shows the page
    target->setChecked(true);
    if (auto *matrix = W.Find<TPageButton>(QStringLiteral("rzbMenuMatrix")))
        if (matrix != target)
            matrix->setChecked(false);
}
