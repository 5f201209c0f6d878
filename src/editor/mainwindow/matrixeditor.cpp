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

MatrixEditor::MatrixEditor(TfmMain &window)
    : m_w(window)
{
    const MatrixPageControls &matrix = m_w.Ui().Matrix;
    for (int k = 0; k < 4; ++k) {
        const int out = 4 + k;
        for (TToggleButton *b : matrix.Routes[size_t(k)])
            connect(b, &TToggleButton::Clicked, this, [this, b, out] { rzbAMatrixOut1Click(b, out); });
        const MatrixRowControls &in = matrix.Rows[size_t(k)];
        const MatrixRowControls &o = matrix.Rows[size_t(out)];
        const std::pair<QLabel *, Click> blocks[] = {
            {in.Gain, &MatrixEditor::lbMatrixGainInAClick},
            {in.Phase, &MatrixEditor::lbMatrixGainInAClick},
            {in.Mute, &MatrixEditor::lbMatrixMuteInAClick},
            {o.Delay, &MatrixEditor::lbMatrixMuteInAClick},
            {in.Gate, &MatrixEditor::lbMatrixGateInAClick},
            {o.Comp, &MatrixEditor::lbMatrixCompOut1Click},
            {o.Xover, &MatrixEditor::lbMatrixHpLpInAClick},
            {o.Peq, &MatrixEditor::lbMatrixHpLpInAClick},
            {o.Gain, &MatrixEditor::lbMatrixHpLpInAClick},
            {o.Phase, &MatrixEditor::lbMatrixHpLpInAClick},
            {o.Mute, &MatrixEditor::lbMatrixHpLpInAClick},
        };
        for (const auto &[label, click] : blocks) {
            m_blockClicks.insert(label, click);
            label->installEventFilter(this);
        }
    }
    connect(matrix.Lines, &TPaintBox::Paint, this, &MatrixEditor::DrawMatrixLines);
}

bool MatrixEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A click: the left button let go over the label it went down on.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *e = static_cast<QMouseEvent *>(event);
        auto *label = qobject_cast<QLabel *>(watched);
        const Click click = m_blockClicks.value(watched, nullptr);
        if (label && e->button() == Qt::LeftButton && label->rect().contains(e->position().toPoint()) && click)
            (this->*click)(watched);
    }
    return QObject::eventFilter(watched, event);
}

void MatrixEditor::DrawMatrixLines(QPainter &painter)
{
    const TPaintBox *box = m_w.Ui().Matrix.Lines;
    std::array<uint16_t, 4> masks{};
    for (int j = 0; j < 4; ++j)
        masks[size_t(j)] = m_w.Image().GetMatrix(4 + j);
    for (const MatrixLine &l : MatrixLines(masks, box->width(), m_w.GetExtraHeight())) {
        painter.setPen(QPen(QColor(QRgb(l.Rgb)), 2));
        painter.drawLine(l.X1, l.Y1, l.X2, l.Y2);
    }
}

void MatrixEditor::rzbAMatrixOut1Click(QObject *sender, int channel)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    uint16_t mask = m_w.Image().GetMatrix(channel);
    const uint16_t bit = uint16_t(1u << (TagOf(button) & 3));
    mask = button->Down() ? uint16_t(mask | bit) : uint16_t(mask & ~bit);
    m_w.Image().SetMatrix(channel, mask);
    // The repaint clears the box and draws the lines of the new routing.
    m_w.Ui().Matrix.Lines->update();
}

void MatrixEditor::lbMatrixHpLpInAClick(QObject *sender)
{
    const int c = TagOf(sender);
    if (c < 4 || c > 7)
        return;
    ShowPage(c);
}

void MatrixEditor::ShowPage(int page)
{
    const std::optional<Page> shown = PageOf(page);
    TPageButton *target = shown ? m_w.Bar().PageButton(*shown) : nullptr;
    if (!target)
        return;
    target->click(); // as the user's click: shows the page
    target->setChecked(true);
    if (TPageButton *matrix = m_w.Bar().PageButton(Page::Matrix); matrix != target)
        matrix->setChecked(false);
}
