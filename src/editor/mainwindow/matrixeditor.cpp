/*
 * Ties the matrix page's controls to the unit image. A routing button's click sets or clears one
 * bit in that output's input mask and repaints the lines box. An event filter on the block labels
 * turns a left-button release into a page switch. The paint box draws the lines from MatrixLines,
 * using the masks in the image and the labels' current positions; FitLinesBox has to run again
 * after each layout so the box still spans the gap.
 */
#include "editor/mainwindow/matrixeditor.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "connection/protocol/lunitcontrol.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tpaintbox.h"
#include "editor/mainwindow/matrixlines.h"

MatrixEditor::MatrixEditor(const MatrixPageControls &page, LUnitControl &image, Window &window)
    : m_page(page),
      m_image(image),
      m_window(window)
{
    // k is the output and j the input: Routes[k][j] is output k's button for input j.
    for (int k = 0; k < 4; ++k) {
        const OutputChannel out(k);
        for (int j = 0; j < 4; ++j) {
            const InputChannel in(j);
            connect(m_page.Routes[size_t(k)][size_t(j)], &TToggleButton::Clicked, this,
                    [this, out, in] { rzbAMatrixOut1Click(out, in); });
        }
        const MatrixRowControls &i = m_page.Rows[size_t(k)];
        const MatrixRowControls &o = m_page.Rows[size_t(out.Channel())];
        const std::function<void()> ownPage = [this, out] { lbMatrixHpLpInAClick(out); };
        // Each label with its handler; the ownPage entries lead to that output's own page.
        const std::pair<QLabel *, std::function<void()>> blocks[] = {
            {i.Gain, [this] { lbMatrixGainInAClick(); }},
            {i.Phase, [this] { lbMatrixGainInAClick(); }},
            {i.Mute, [this] { lbMatrixMuteInAClick(); }},
            {o.Delay, [this] { lbMatrixMuteInAClick(); }},
            {i.Gate, [this] { lbMatrixGateInAClick(); }},
            {o.Comp, [this] { lbMatrixCompOut1Click(); }},
            {o.Xover, ownPage},
            {o.Peq, ownPage},
            {o.Gain, ownPage},
            {o.Phase, ownPage},
            {o.Mute, ownPage},
        };
        for (const auto &[label, click] : blocks) {
            // Keyed by the label as a QObject, so that eventFilter finds the entry from `watched`;
            // inserting the same label again replaces its earlier entry.
            m_blockClicks.insert(label, {label, click});
            label->installEventFilter(this);
        }
    }
    connect(m_page.Lines, &TPaintBox::Paint, this, &MatrixEditor::DrawMatrixLines);
    // The box reaches over the rows' ends, above them, and takes no clicks.
    m_page.Lines->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_page.Lines->raise();
    FitLinesBox();
}

bool MatrixEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A click: the left button let go over the label it went down on.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *e = static_cast<QMouseEvent *>(event);
        // Releases on objects that are not block labels, and releases of other buttons, fall
        // through without a click.
        const auto block = m_blockClicks.constFind(watched);
        if (block != m_blockClicks.constEnd() && e->button() == Qt::LeftButton &&
            block->Label->rect().contains(e->position().toPoint()))
            block->Click();
    }
    // The event is always passed on: the filter never consumes it.
    return QObject::eventFilter(watched, event);
}

void MatrixEditor::DrawMatrixLines(QPainter &painter)
{
    std::array<uint16_t, 4> masks{};
    for (int j = 0; j < 4; ++j)
        masks[size_t(j)] = m_image.GetMatrix(OutputChannel(j).Channel());
    // Where the lines meet the rows, read from the blocks as they stand.
    const QWidget *ground = m_page.Lines->parentWidget();
    const QPoint box = m_page.Lines->pos();
    std::array<QPoint, 4> from{}, to{};
    for (int k = 0; k < 4; ++k) {
        const QLabel *in = LastInputBlock(k);
        const QLabel *out = FirstOutputBlock(k);
        // The right edge of the input's last block, at half its height, mapped into the parent and
        // then shifted into the box's own coordinates; `to` uses the pixel just left of the
        // output's first block.
        from[size_t(k)] = in->mapTo(ground, QPoint(in->width(), in->height() / 2)) - box;
        to[size_t(k)] = out->mapTo(ground, QPoint(-1, out->height() / 2)) - box;
    }
    for (const MatrixLine &l : MatrixLines(masks, from, to)) {
        painter.setPen(QPen(QColor(QRgb(l.Rgb)), 2));
        painter.drawLine(l.X1, l.Y1, l.X2, l.Y2);
    }
}

void MatrixEditor::FitLinesBox()
{
    TPaintBox *box = m_page.Lines;
    const QWidget *ground = box->parentWidget();
    // left ends at the rightmost right edge of the input blocks and right at the leftmost pixel
    // before an output block, so the box spans the gap common to all four rows.
    int left = 0, right = ground->width();
    for (int k = 0; k < 4; ++k) {
        const QLabel *in = LastInputBlock(k);
        const QLabel *out = FirstOutputBlock(k);
        left = std::max(left, in->mapTo(ground, QPoint(in->width(), 0)).x());
        right = std::min(right, out->mapTo(ground, QPoint(-1, 0)).x());
    }
    // When the blocks overlap, the box keeps its geometry; the width counts both end pixels, so
    // left 300 and right 399 give 100.
    if (left <= right)
        box->setGeometry(left, box->y(), right - left + 1, box->height());
}

void MatrixEditor::rzbAMatrixOut1Click(OutputChannel output, InputChannel input)
{
    const TToggleButton *button = m_page.Routes[size_t(output.Index())][size_t(input.Index())];
    uint16_t mask = m_image.GetMatrix(output.Channel());
    // Input index 2 gives bit 0x4.
    const uint16_t bit = uint16_t(1u << input.Index());
    // The button's state after the click sets or clears the bit, so the mask follows the button
    // rather than toggling.
    mask = button->Down() ? uint16_t(mask | bit) : uint16_t(mask & ~bit);
    m_image.SetMatrix(output.Channel(), mask);
    // The repaint clears the box and draws the lines of the new routing.
    m_page.Lines->update();
}

void MatrixEditor::ShowPage(Page page)
{
    TPageButton *target = m_window.PageButton(page);
    // A page with no button does nothing.
    if (!target)
        return;
    target->click(); // as the user's click: shows the page
    target->setChecked(true);
    // The matrix button is unchecked unless it is the target itself.
    if (TPageButton *matrix = m_window.PageButton(Page::Matrix); matrix != target)
        matrix->setChecked(false);
}
