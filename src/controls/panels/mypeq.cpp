/*
 * Builds a band table whose values live in up-down button pairs. Each PeqUpDown holds a clamped
 * integer position, and each click moves it by one and reports its row. TMyPEQ creates all 15 rows
 * at once. Each row has a coloured number, frequency, Q and gain boxes showing their buttons'
 * positions as text, a type list and a bypass check box. Typed text is parsed with the user's
 * decimal separator and stored back as a button position. Each user change marks the row in
 * m_nowIndex and calls Change.
 */
#include "controls/panels/mypeq.h"

#include "connection/protocol/conversions.h"
#include "controls/panels/peqvalues.h"
#include "controls/response/plot.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------

PeqUpDown::PeqUpDown(int row, int minimum, int maximum, int position, QWidget *parent)
    : QWidget(parent),
      m_row(row),
      m_minimum(minimum),
      m_maximum(maximum),
      m_position(std::clamp(position, minimum, maximum)),
      m_up(new QToolButton(this)),
      m_down(new QToolButton(this))
{
    // The pair itself takes focus on a click, which focusButton relies on. The arrows never take
    // focus, and holding one down repeats its click.
    setFocusPolicy(Qt::ClickFocus);
    for (QToolButton *b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // Each click emits clicked even at the range edge, where the position stays unchanged.
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void PeqUpDown::setPosition(int position)
{
    m_position = std::clamp(position, m_minimum, m_maximum);
}

void PeqUpDown::step(int step)
{
    setPosition(m_position + step);
    emit clicked(m_row);
}

void PeqUpDown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The down arrow gets the remainder, so a 21 px pair splits 10 and 11.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

// ---------------------------------------------------------------------------

namespace {

const char *const kTitles[] = {"EQ", "Frequency", "Q", "Gain", "Type"};
const char *const kTypes[] = {"Peak", "Low Shelf", "High Shelf"};

} // namespace

TMyPEQ::TMyPEQ(QWidget *parent)
    : PeqPanelBase(parent)
{
    setTitle(QString());
    setNewSize(NewWidth, NewHeight);
    computeGrid();

    // The titles are placed only after they exist, because placeTitles sizes each one to its text.
    for (int k = 0; k < 5; ++k)
        m_titles[std::size_t(k)] = new QLabel(QString::fromLatin1(kTitles[k]), this);
    placeTitles();

    std::vector<QString> types;
    for (const char *t : kTypes)
        types.push_back(QString::fromLatin1(t));

    const int cw = m_columnWidth;
    const int rh = m_rowHeight;
    for (int i = 0; i < MaxRows; ++i) {
        Row &r = m_rows[std::size_t(i)];
        const int top = numberTop(i);
        r.number = new QLabel(QString::number(i + 1), this);
        r.number->setAlignment(Qt::AlignCenter);
        r.number->setAutoFillBackground(true);
        QPalette p = r.number->palette();
        // Colours repeat through BandColorTable when there are more rows than entries.
        p.setColor(QPalette::Window,
                   canvas::toQColor(BandColorTable[std::size_t(i) % BandColorTable.size()]));
        r.number->setPalette(p);
        r.number->setGeometry(8, top, 20, rh - 2);

        r.freq = new PeqValueBox(i, this);
        r.freq->setText(peq::FreqText(0));
        r.freq->setGeometry(40, top, cw, rh);
        // Each arrow pair sits inside the right end of its box, 22 px from the box's right edge
        // and 20 px wide.
        r.freqButton = new PeqUpDown(i, peq::FreqPositionMin, peq::FreqPositionMax, 0, this);
        r.freqButton->setGeometry(40 + cw - 22, top + 2, 20, rh - 1);

        r.q = new PeqValueBox(i, this);
        r.q->setGeometry(52 + cw, top, cw, rh);
        r.qButton = new PeqUpDown(i, peq::QPositionMin, peq::QPositionMax, 20, this);
        r.qButton->setGeometry(52 + cw + cw - 22, top + 2, 20, rh - 1);
        // The Q text is taken from the button, so it matches the clamped start position 20.
        r.q->setText(peq::QTextShort(r.qButton->position()));

        r.gain = new PeqValueBox(i, this);
        r.gain->setText(peq::GainTextShort(0.0));
        r.gain->setGeometry(64 + 2 * cw, top, cw, rh);
        // Gain positions count half decibels, so position 5 means 2.5 dB.
        r.gainButton = new PeqUpDown(i, -peq::GainHalvesMax, peq::GainHalvesMax, 0, this);
        r.gainButton->setGeometry(64 + 2 * cw + cw - 22, top + 2, 20, rh - 1);

        r.type = new PeqTypeList(i, this);
        r.type->setItems(types);
        r.type->setCurrentIndex(1);
        r.type->setGeometry(76 + 3 * cw, top, cw, rh);

        r.bypass = new QCheckBox(QStringLiteral("ByPass"), this);
        r.bypass->setGeometry(88 + 4 * cw, top - 1, std::max(0, cw - 20), r.bypass->sizeHint().height());

        connect(r.freq, &PeqValueBox::confirmed, this, [this](int row) { frequencyConfirmed(row); });
        connect(r.q, &PeqValueBox::confirmed, this, [this](int row) { qConfirmed(row); });
        connect(r.gain, &PeqValueBox::confirmed, this, [this](int row) { gainConfirmed(row); });
        connect(r.freqButton, &PeqUpDown::clicked, this, [this](int row) { frequencyUpDownClick(row); });
        connect(r.qButton, &PeqUpDown::clicked, this, [this](int row) { qfactorUpDownClick(row); });
        connect(r.gainButton, &PeqUpDown::clicked, this, [this](int row) { gainUpDownClick(row); });
        // The type list and the check box capture i, whereas the boxes and buttons pass their own
        // stored row.
        connect(r.type, &QComboBox::activated, this, [this, i](int) { rowAction(i); });
        // Also a change made by the program runs the click handling.
        connect(r.bypass, &QCheckBox::toggled, this, [this, i](bool) { rowAction(i); });
    }
}

const PeqPanelBase::RowControls *TMyPEQ::rowControls(int row) const
{
    return validRow(row) ? &m_rows[std::size_t(row)] : nullptr;
}

// --- values -----------------------------------------------------------------

double TMyPEQ::GetQValue(int row) const
{
    // The Q position is used directly as an index into QfactorTable.
    return validRow(row) ? QfactorTable[std::size_t(m_rows[std::size_t(row)].qButton->position())] : 0.0;
}

double TMyPEQ::GetFreqValue(int row) const
{
    return validRow(row) ? peq::PositionToFreq(m_rows[std::size_t(row)].freqButton->position()) : 0.0;
}

double TMyPEQ::GetGainValue(int row) const
{
    return validRow(row) ? m_rows[std::size_t(row)].gainButton->position() * 0.5 : 0.0;
}

bool TMyPEQ::GetBypassValue(int row) const
{
    return validRow(row) && m_rows[std::size_t(row)].bypass->isChecked();
}

void TMyPEQ::SetQValue(int row, float qIndex)
{
    if (!validRow(row))
        return;
    Row &r = m_rows[std::size_t(row)];
    // Only the box text and the position change here; m_nowIndex keeps the last row the user
    // touched.
    r.qButton->setPosition(peq::QPosition(double(qIndex)));
    r.q->setText(peq::QTextShort(r.qButton->position()));
    Change();
}

void TMyPEQ::SetFreqValue(int row, float hz)
{
    if (!validRow(row))
        return;
    Row &r = m_rows[std::size_t(row)];
    r.freqButton->setPosition(peq::GeneralFreqPosition(double(hz)));
    r.freq->setText(peq::FreqText(r.freqButton->position()));
    Change();
}

void TMyPEQ::SetGainValue(int row, float db)
{
    if (!validRow(row))
        return;
    Row &r = m_rows[std::size_t(row)];
    r.gainButton->setPosition(peq::GainHalves(double(db)));
    // A finite value is shown as given, while the stored position snaps to the half-dB grid. A
    // non-finite value shows the snapped value instead.
    r.gain->setText(std::isfinite(db) ? peq::GainTextShort(db)
                                      : peq::GainTextShort(r.gainButton->position() * 0.5));
    Change();
}

void TMyPEQ::SetBypassValue(int row, bool bypass)
{
    if (!validRow(row))
        return;
    // A change of state runs the check box's click handling first.
    m_rows[std::size_t(row)].bypass->setChecked(bypass);
    Change();
}

void TMyPEQ::SetChannelNumber(int v)
{
    if (v == m_rowCount)
        return;
    // At least one row: the layout divides by the count.
    m_rowCount = std::clamp(v, 1, MaxRows);
    update();
}

void TMyPEQ::SetColor(int row, TColor colour)
{
    if (!validRow(row))
        return;
    const Row &r = m_rows[std::size_t(row)];
    const QColor c = canvas::toQColor(colour);
    // Only the value boxes and the check box change colour. The number label keeps its band
    // colour.
    for (QWidget *w : {static_cast<QWidget *>(r.gain), static_cast<QWidget *>(r.q),
                       static_cast<QWidget *>(r.freq), static_cast<QWidget *>(r.bypass)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Text, c);
        p.setColor(QPalette::WindowText, c);
        w->setPalette(p);
    }
}

// --- layout -----------------------------------------------------------------

int TMyPEQ::numberTop(int i) const
{
    // Row 0 starts one row height plus 17 px down, below the titles. With a row height of 10, rows
    // 0 and 1 start at 27 and 39.
    return m_rowHeight * (i + 1) + 2 * i + 17;
}

void TMyPEQ::computeGrid()
{
    // The titles take one row's share of the height. At 220 × 490 with 15 rows: (220 - 15 - 30) /
    // 16 = 10 px rows and (490 - 84) / 5 = 81 px columns.
    m_rowHeight = (height() - m_rowCount - 30) / (m_rowCount + 1);
    m_columnWidth = (width() - 84) / 5;
}

void TMyPEQ::placeTitles()
{
    for (int k = 0; k < 5; ++k) {
        QLabel *l = m_titles[std::size_t(k)];
        // For k = 1 this gives 45 and for k = 2 it gives 57 + cw, so each title starts 5 px right
        // of its box column at 40, 52 + cw and so on.
        const int left = k == 0 ? 8 : 12 * k + (k - 1) * m_columnWidth + 33;
        // Sized to the text.
        l->setGeometry(left, 15, l->sizeHint().width(), l->sizeHint().height());
    }
}

void TMyPEQ::layoutRows()
{
    // Nothing is laid out unless takeNewSize() reports true.
    if (!takeNewSize())
        return;
    computeGrid();
    placeTitles();
    const int cw = m_columnWidth;
    const int rh = m_rowHeight;
    // Above four rows the number labels and buttons follow the row height. Up to four rows they
    // are a fixed 18 px high.
    const int small = m_rowCount > 4 ? -1 : 18;
    for (int i = 0; i < MaxRows; ++i) {
        Row &r = m_rows[std::size_t(i)];
        const QList<QWidget *> controls = {r.number, r.freq, r.q, r.gain,
                                           r.freqButton, r.qButton, r.gainButton, r.type,
                                           r.bypass};
        if (i >= m_rowCount) {
            for (QWidget *w : controls) {
                w->setVisible(false);
                // Hidden rows are also moved to y 10000, keeping their x.
                w->move(w->x(), 10000);
            }
            continue;
        }
        const int top = numberTop(i);
        r.number->setGeometry(8, top, 20, small < 0 ? std::max(0, rh - 2) : small);
        const int buttonHeight = small < 0 ? std::max(0, rh - 1) : small;
        const int lefts[] = {40, 52 + cw, 64 + 2 * cw};
        PeqValueBox *boxes[] = {r.freq, r.q, r.gain};
        PeqUpDown *buttons[] = {r.freqButton, r.qButton, r.gainButton};
        for (int k = 0; k < 3; ++k) {
            boxes[k]->setGeometry(lefts[k], top, std::max(0, cw), std::max(0, rh));
            buttons[k]->setGeometry(lefts[k] + cw - 22, top + 2, 20, buttonHeight);
        }
        r.type->setGeometry(76 + 3 * cw, top, std::max(0, cw), std::max(0, rh));
        // The check box is only moved; it keeps the size set in the constructor.
        r.bypass->move(88 + 4 * cw, top - 1);
        for (QWidget *w : controls)
            w->setVisible(true);
    }
}

// --- user actions -------------------------------------------------------------

void TMyPEQ::frequencyConfirmed(int row)
{
    Row &r = m_rows[std::size_t(row)];
    // A grid index of FreqIndex1k becomes position 0, so positions count from that entry.
    // Unreadable text leaves the parsed value empty.
    const std::optional<int> index = peq::TypedFreqIndex(r.freq->text(), peq::Reading::Regional);
    int position = r.freqButton->position();
    std::optional<int> parsed;
    if (index)
        parsed = *index - FreqIndex1k;
    confirmBox(r.freq, position, parsed, [](int p) { return peq::FreqText(p); });
    // Whatever position confirmBox leaves is stored in the button, which clamps it to its range.
    r.freqButton->setPosition(position);
    rowAction(row);
}

void TMyPEQ::qConfirmed(int row)
{
    Row &r = m_rows[std::size_t(row)];
    int position = r.qButton->position();
    confirmBox(r.q, position, peq::TypedQIndex(r.q->text(), peq::Reading::Regional),
               [](int p) { return peq::QTextShort(p); });
    r.qButton->setPosition(position);
    rowAction(row);
}

void TMyPEQ::gainConfirmed(int row)
{
    Row &r = m_rows[std::size_t(row)];
    int position = r.gainButton->position();
    confirmBox(r.gain, position, peq::TypedGainHalves(r.gain->text(), peq::Reading::Regional),
               [](int p) { return peq::GainTextShort(p * 0.5); });
    r.gainButton->setPosition(position);
    rowAction(row);
}

void TMyPEQ::focusButton(PeqUpDown *button)
{
    // Buttons of hidden rows are not focused.
    if (button->isVisible())
        button->setFocus(Qt::OtherFocusReason);
}

void TMyPEQ::frequencyUpDownClick(int row)
{
    Row &r = m_rows[std::size_t(row)];
    // The button has already moved in step(), so only its text and the row mark are left to
    // update.
    r.freq->setText(peq::FreqText(r.freqButton->position()));
    rowAction(row);
    focusButton(r.freqButton);
}

void TMyPEQ::qfactorUpDownClick(int row)
{
    Row &r = m_rows[std::size_t(row)];
    r.q->setText(peq::QTextShort(r.qButton->position()));
    rowAction(row);
    focusButton(r.qButton);
}

void TMyPEQ::gainUpDownClick(int row)
{
    Row &r = m_rows[std::size_t(row)];
    r.gain->setText(peq::GainTextShort(r.gainButton->position() * 0.5));
    rowAction(row);
    focusButton(r.gainButton);
}

void TMyPEQ::rowAction(int row)
{
    // The row is set before Change, so handlers of the change can read which row acted.
    m_nowIndex = row;
    Change();
}
