/*
 * Builds the routing matrix page. In the graph group, each of four rows holds an input RowPanel on
 * the left with its name block and GAIN, GATE, PHASE and MUTE blocks. On its right is an output
 * RowPanel with its processing blocks and its name block at the far end. A TPaintBox fills the gap
 * between the two sides. nameBlock registers each name frame with its RowPanel, which draws the
 * path line from that frame. The parameter group has one column per output with a toggle button
 * for each input, and all handles are stored in m_controls.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include "controls/common/theme.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tpaintbox.h"
#include "editor/pages/pagebuild.h"
#include "editor/pages/simplepages.h"

using namespace pages;

namespace {

constexpr int RowHeight = 40;

// The colour of an input's routing line.
QColor inputColour(int input)
{
    // input & 3 keeps the index inside the four colours, so for example input 5 gets colours[1].
    static const QColor colours[] = {QColor(128, 0, 128), QColor(128, 128, 0), QColor(0, 128, 128),
                                     QColor(128, 0, 0)};
    return colours[input & 3];
}

// A row of blocks: a panel that draws the signal path through its middle,
// from its name block to its far end (inputs) or from its start to the name
// block (outputs), wherever the window layout has put the blocks.
class RowPanel : public QFrame
{
public:
    RowPanel(QWidget *parent, const QString &name, int channel, const QRect &geometry)
        : QFrame(parent),
          m_channel(channel)
    {
        setObjectName(name);
        setGeometry(geometry);
        setAutoFillBackground(true);
        QPalette p;
        p.setColor(QPalette::Window, theme::Panel);
        setPalette(p);
    }

    // The frame of the row's name block, where the path starts or ends.
    void SetNameFrame(QWidget *frame) { m_name = frame; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The QPointer is null before SetNameFrame is called and after the frame is destroyed, and
        // then nothing is drawn.
        const QWidget *name = m_name;
        if (!name)
            return;
        QPainter p(this);
        p.setPen(theme::Frame.lighter(120));
        const int y = height() / 2;
        // Channels below 4 are inputs: the line runs from just past the name frame to the right
        // edge, e.g. from 58 to 339 in a 340 px row whose frame ends at 57. Outputs draw from the
        // left edge up to just before the frame.
        if (m_channel < 4)
            p.drawLine(name->geometry().right() + 1, y, width() - 1, y);
        else
            p.drawLine(0, y, name->geometry().left() - 1, y);
    }

private:
    int m_channel;
    QPointer<QWidget> m_name;
};

// One block of a row: its frame and its clickable label over it; gives the
// label.
QLabel *block(QWidget *row, const QString &part, int channel, const QString &caption, int left,
              int width, bool framed = true)
{
    // Unframed blocks get only the label. Framed ones get a lighter box behind it.
    if (framed) {
        auto *frame = new QFrame(row);
        frame->setObjectName(ChannelName(QStringLiteral("spMatrix") + part, channel));
        // At y 4 with height RowHeight - 8 = 32, the block is centred vertically in the 40 px row.
        frame->setGeometry(left, 4, width, RowHeight - 8);
        frame->setFrameShape(QFrame::Box);
        frame->setAutoFillBackground(true);
        QPalette p;
        p.setColor(QPalette::Window, theme::Panel.lighter(125));
        p.setColor(QPalette::WindowText, theme::Frame.lighter(150));
        frame->setPalette(p);
    }
    QLabel *label = MakeLabel(row, ChannelName(QStringLiteral("lbMatrix") + part, channel), caption,
                              QRect(left, 4, width, RowHeight - 8));
    SetLettering(label, theme::Text, true, 10);
    return label;
}

// The name block of a row: the channel and its user name, in a frame; gives
// the user name's label.
QLabel *nameBlock(RowPanel *row, int channel, int labelLeft, int labelWidth, int frameLeft,
                  int frameWidth, const QColor &lettering)
{
    auto *frame = new QFrame(row);
    frame->setObjectName(ChannelName(QStringLiteral("spMatrixName"), channel));
    frame->setGeometry(frameLeft, 1, frameWidth, RowHeight - 2);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    QPalette fp;
    fp.setColor(QPalette::Window, theme::Well);
    fp.setColor(QPalette::WindowText, lettering.darker(130));
    frame->setPalette(fp);
    row->SetNameFrame(frame);
    // The labels are wider than the frame; their texts are centred on it.
    const int inset = frameLeft - labelLeft;
    const int overhang = labelLeft + labelWidth - (frameLeft + frameWidth);
    QLabel *name = MakeLabel(row, ChannelName(QStringLiteral("lbMatrixName"), channel),
                             ChannelSuffix(channel), QRect(labelLeft, 3, labelWidth, 17));
    // The user-name label starts out with the channel suffix as its text.
    QLabel *user = MakeLabel(row, ChannelName(QStringLiteral("lbMatrixChName"), channel),
                             ChannelSuffix(channel), QRect(labelLeft, 20, labelWidth, 17));
    for (QLabel *l : {name, user})
        l->setContentsMargins(inset, 0, overhang, 0);
    SetLettering(name, lettering, true, 11);
    SetLettering(user, theme::Value, false);
    return user;
}

} // namespace

TMatrixPage::TMatrixPage(QWidget *rzgMain)
    : TPage(rzgMain, QStringLiteral("Matrix"))
{
    QGroupBox *g = Graph();
    for (int k = 0; k < 4; ++k) {
        // The rows are 61 px apart, at tops 35, 96, 157 and 218.
        const int top = 61 * k + 35;
        auto *in = new RowPanel(g, ChannelName(QStringLiteral("plMatrix"), k), k,
                                QRect(50, top, 340, RowHeight));
        MatrixRowControls &inRow = m_controls.Rows[size_t(k)];
        inRow.UserName = nameBlock(in, k, 0, 70, 0, 58,
                                   theme::Readable(inputColour(k).lighter(170), theme::Well, theme::GlyphContrast));
        inRow.Gain = block(in, QStringLiteral("Gain"), k, QStringLiteral("GAIN"), 80, 60);
        inRow.Gate = block(in, QStringLiteral("Gate"), k, QStringLiteral("GATE"), 146, 60);
        inRow.Phase = block(in, QStringLiteral("Phase"), k, QStringLiteral("PHASE"), 213, 60);
        inRow.Mute = block(in, QStringLiteral("Mute"), k, QStringLiteral("MUTE"), 280, 60);

        const int c = 4 + k;
        auto *out = new RowPanel(g, ChannelName(QStringLiteral("plMatrix"), c), c,
                                 QRect(510, top, 560, RowHeight));
        // Rows is indexed by channel, so inputs fill 0 to 3 and outputs fill 4 to 7.
        MatrixRowControls &outRow = m_controls.Rows[size_t(c)];
        outRow.Xover = block(out, QStringLiteral("Xover"), c, QStringLiteral("XOVER"), 2, 60);
        outRow.Peq = block(out, QStringLiteral("Peq"), c, QStringLiteral("PEQ"), 68, 60);
        outRow.Gain = block(out, QStringLiteral("Gain"), c, QStringLiteral("GAIN"), 134, 60);
        outRow.Comp = block(out, QStringLiteral("Comp"), c, QStringLiteral("COMP"), 201, 60);
        outRow.Phase = block(out, QStringLiteral("Phase"), c, QStringLiteral("PHASE"), 267, 60);
        outRow.Delay = block(out, QStringLiteral("Delay"), c, QStringLiteral("DELAY"), 333, 60);
        outRow.Mute = block(out, QStringLiteral("Mute"), c, QStringLiteral("MUTE"), 400, 60);
        outRow.UserName = nameBlock(out, c, 470, 80, 480, 64, OutputLettering(c));
    }
    m_lines = new TPaintBox(g);
    m_lines->setObjectName(QStringLiteral("pbMatrix"));
    // The paint box spans 390 to 510, exactly the gap between the input rows' right edge (50 +
    // 340) and the output rows' left edge.
    m_lines->setGeometry(390, 41, 120, 210);

    QGroupBox *p = Param();
    for (int k = 0; k < 4; ++k) {
        const int c = 4 + k;
        QFrame *column = MakePanel(p, QString(), QRect(8 + 264 * k, 8, 258, 266));
        SetLettering(MakeLabel(column, QString(), ChannelSuffix(c), QRect(4, 4, 250, 20)),
                     OutputLettering(c), true, 13);
        for (int j = 0; j < 4; ++j) {
            auto *b = new TToggleButton(column);
            // j = 0 to 3 gives the letters A to D in the object name.
            b->setObjectName(QStringLiteral("rzb%1Matrix").arg(QChar(u'A' + j)) + ChannelSuffix(c));
            b->SetCaption(ChannelSuffix(j));
            // Light enough that the dark lettering of a key that is down reads.
            b->SetDownColor(theme::Readable(inputColour(j).lighter(190), QColor(0x12, 0x12, 0x12),
                                            theme::GlyphContrast));
            b->setGeometry(24, 32 + 58 * j, 210, 46);
            // Routes is indexed first by output column k, then by input j.
            m_controls.Routes[size_t(k)][size_t(j)] = b;
        }
    }
    m_controls.GraphGroup = g;
    m_controls.ParamGroup = p;
    m_controls.Lines = m_lines;
}
