/*
 * Implements the shared band table behind several equaliser panels. Each Row keeps its values as
 * integer grid positions plus a bypass flag, and its boxes only show texts made from them. The
 * PeqBandTableKind fixes the rows built, the type names, the gain grid and the text forms. Setters
 * convert a value to a position, rewrite the text, then call Change, which repaints the bypass
 * backgrounds and passes on to PeqPanelBase::Change when OnChange is set. User actions record the
 * touched row for SetNowIndex's highlight, and layoutRows shows only the first m_rowCount rows.
 */
#include "controls/panels/peqbandtable.h"

#include "connection/protocol/constants.h"
#include "connection/protocol/conversions.h"
#include "controls/common/theme.h"
#include "controls/panels/peqvalues.h"
#include "controls/response/plot.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

void setTextColour(QWidget *w, const QColor &c)
{
    // Three roles are set so the colour holds whether the widget draws text as an edit, a button
    // or a label.
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

void setBackColour(QWidget *w, const QColor &c)
{
    // Setting a palette is costly (it is resolved against the parent's and
    // sent to every child), and every change of the table repaints all rows.
    const QPalette &now = w->palette();
    bool same = true;
    // The copy is skipped only when every colour group has Base and Button set explicitly to this
    // colour. An inherited colour that happens to match still gets set.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole r : {QPalette::Base, QPalette::Button})
            same = same && now.isBrushSet(g, r) && now.color(g, r) == c;
    if (same)
        return;
    QPalette p = now;
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
}

TColor bandColour(int row)
{
    return BandColorTable[std::size_t(row) % BandColorTable.size()];
}

} // namespace

PeqBandTable::PeqBandTable(const PeqBandTableKind &kind, QWidget *parent)
    : PeqPanelBase(parent),
      m_kind(kind)
{
    // At least one row is built, whatever the kind asks for.
    m_kind.rows = std::max(1, m_kind.rows);
    m_rowCount = m_kind.rows;
    // The built-in names are in place from the start, so that names the owner
    // stores afterwards are never replaced by them.
    m_typeNames = m_kind.typeNames;
    m_bypassCaption = QString::fromLatin1(EqTypeNames[7]);
    setTitle(QString());
    setNewSize(NewWidth, NewHeight);
    computeGrid();

    QFont numberFont = font();
    // The number font gets a pixel size converted from 12 points.
    numberFont.setPixelSize(canvas::pointsToPixels(12));

    // The vector is sized once and never resized, so each Row stays at its index for the table's
    // lifetime.
    m_rows.resize(std::size_t(m_kind.rows));
    for (int i = 0; i < m_kind.rows; ++i) {
        Row &r = m_rows[std::size_t(i)];
        r.number = new QLabel(QString::number(i + 1), this);
        r.number->setFont(numberFont);
        r.number->setAlignment(Qt::AlignCenter);
        setTextColour(r.number, canvas::toQColor(bandColour(i)));

        r.freq = new PeqValueBox(i, this);
        r.freq->setText(m_kind.newRowShowsKilohertz ? peq::FreqText(0) : QString::number(i));
        r.q = new PeqValueBox(i, this);
        r.q->setText(qText(0));
        r.gain = new PeqValueBox(i, this);
        r.gain->setText(gainTextOf(0.0, false));
        // A press in any of the three boxes goes to editMouseDown with the row and click point.
        for (PeqValueBox *box : {r.freq, r.q, r.gain})
            connect(box, &PeqValueBox::pressed, this,
                    [this](int row, Qt::MouseButton b, Qt::KeyboardModifiers s, QPoint at) {
                        editMouseDown(row, b, s, at);
                    });
        connect(r.freq, &PeqValueBox::confirmed, this, [this](int row) { frequencyConfirmed(row); });
        connect(r.q, &PeqValueBox::confirmed, this, [this](int row) { qConfirmed(row); });
        connect(r.gain, &PeqValueBox::confirmed, this, [this](int row) { gainConfirmed(row); });

        r.type = new PeqTypeList(i, this);
        r.type->setItems(m_typeNames);
        r.type->setCurrentIndex(1);
        connect(r.type, &QComboBox::activated, this, [this, i](int) { peqTypeChange(i); });
        r.type->setWheelHandler([this](PeqTypeList *list, QWheelEvent *e, bool &handled) {
            peqTypeMouseWheel(list, e, handled);
        });

        r.bypass = new QPushButton(m_bypassCaption, this);
        r.bypass->setAutoFillBackground(true);
        connect(r.bypass, &QPushButton::clicked, this, [this, i] { byPassClick(i); });

        placeRow(i);
    }
}

// Starting from the widget before the first row's frequency box, each row i, up to the shorter of
// the two lists, is chained as lead, freq, q, gain, type, bypass. Null leads are skipped. With two
// leads, only rows 0 and 1 are reordered.
void PeqBandTable::LeadRowsInTabChain(const std::vector<QWidget *> &leads)
{
    if (m_rows.empty() || leads.empty())
        return;
    // Each call moves its second control to just after its first.
    QWidget *previous = m_rows.front().freq->previousInFocusChain();
    for (std::size_t i = 0; i < leads.size() && i < m_rows.size(); ++i) {
        const Row &r = m_rows[i];
        for (QWidget *next : {leads[i], static_cast<QWidget *>(r.freq), static_cast<QWidget *>(r.q),
                              static_cast<QWidget *>(r.gain), static_cast<QWidget *>(r.type),
                              static_cast<QWidget *>(r.bypass)}) {
            if (!next)
                continue;
            setTabOrder(previous, next);
            previous = next;
        }
    }
}

const PeqPanelBase::RowControls *PeqBandTable::rowControls(int row) const
{
    return validRow(row) ? &m_rows[std::size_t(row)] : nullptr;
}

// --- texts ------------------------------------------------------------------

QString PeqBandTable::qText(int position) const
{
    return m_kind.shortTexts ? peq::QTextShort(position) : peq::QText(position);
}

QString PeqBandTable::gainText(int position) const
{
    // Half-dB positions use 0.5 and the others 0.1, so position 25 reads 12.5 dB or 2.5 dB.
    if (m_kind.halfDbGain)
        return peq::GainTextShort(position * 0.5);
    if (m_kind.shortTexts)
        return peq::GainTextShort(position / 10.0);
    return peq::GainTextOneDecimal(position / 10.0);
}

QString PeqBandTable::gainTextOf(double db, bool single) const
{
    // A non-finite value is shown as the text of its grid position. A finite value is shown as
    // given, not snapped, so the text may differ from the stored position.
    if (!std::isfinite(db))
        return gainText(m_kind.halfDbGain ? peq::GainHalves(db) : peq::GainTenths(db));
    if (m_kind.halfDbGain || m_kind.shortTexts)
        return single ? peq::GainTextShort(float(db)) : peq::GainTextShort(db);
    return peq::GainTextOneDecimal(db);
}

// --- values -----------------------------------------------------------------

double PeqBandTable::GetQValue(int row) const
{
    if (!validRow(row))
        return 0.0;
    // qPosition indexes QfactorTable directly.
    return QfactorTable[std::size_t(m_rows[std::size_t(row)].qPosition)];
}

double PeqBandTable::GetFreqValue(int row) const
{
    return validRow(row) ? peq::PositionToFreq(m_rows[std::size_t(row)].freqPosition) : 0.0;
}

double PeqBandTable::GetGainValue(int row) const
{
    if (!validRow(row))
        return 0.0;
    const int p = m_rows[std::size_t(row)].gainPosition;
    return m_kind.halfDbGain ? p * 0.5 : p * 0.1;
}

bool PeqBandTable::GetBypassValue(int row) const
{
    return validRow(row) && m_rows[std::size_t(row)].bypassed;
}

// setQ, setFreq and setGain write only the position and the text; the public setters add the
// Change call.
void PeqBandTable::setQ(int row, double qIndex)
{
    if (!validRow(row))
        return;
    Row &r = m_rows[std::size_t(row)];
    r.qPosition = peq::QPosition(qIndex);
    r.q->setText(qText(r.qPosition));
}

void PeqBandTable::setFreq(int row, double hz)
{
    if (!validRow(row))
        return;
    Row &r = m_rows[std::size_t(row)];
    // The frequency grid conversion depends on the kind's short-text flag.
    r.freqPosition = m_kind.shortTexts ? peq::ShortFreqPosition(hz) : peq::EqParamFreqPosition(hz);
    r.freq->setText(peq::FreqText(r.freqPosition));
}

void PeqBandTable::setGain(int row, double db, bool single)
{
    if (!validRow(row))
        return;
    Row &r = m_rows[std::size_t(row)];
    r.gainPosition = m_kind.halfDbGain ? peq::GainHalves(db) : peq::GainTenths(db);
    r.gain->setText(gainTextOf(db, single));
}

void PeqBandTable::setEqParams(int row, double hz, double qIndex, double db, int type, bool bypass,
                               bool single)
{
    if (!validRow(row))
        return;
    setFreq(row, hz);
    Row &r = m_rows[std::size_t(row)];
    // This path converts gain with EqParamGainTenths, unlike setGain's GainTenths.
    r.gainPosition = m_kind.halfDbGain ? peq::GainHalves(db) : peq::EqParamGainTenths(db);
    r.gain->setText(gainTextOf(db, single));
    r.type->selectType(type);
    // The bypass flag is only stored; its background is repainted by the Change below.
    r.bypassed = bypass;
    setQ(row, qIndex);
    // All six values are set before a single Change.
    Change();
}

void PeqBandTable::SetQValue(int row, double qIndex)
{
    if (!validRow(row))
        return;
    setQ(row, qIndex);
    Change();
}

void PeqBandTable::SetFreqValue(int row, double hz)
{
    if (!validRow(row))
        return;
    setFreq(row, hz);
    Change();
}

void PeqBandTable::SetGainValue(int row, double db)
{
    if (!validRow(row))
        return;
    setGain(row, db, false);
    Change();
}

void PeqBandTable::SetBypassValue(int row, bool bypass)
{
    if (!validRow(row))
        return;
    m_rows[std::size_t(row)].bypassed = bypass;
    Change();
}

void PeqBandTable::SetEqParamValue(int row, double hz, double qIndex, double db, int type, bool bypass)
{
    setEqParams(row, hz, qIndex, db, type, bypass, false);
}

// --- highlight, colours, language ---------------------------------------------

void PeqBandTable::colourRow(int row, const QColor &colour)
{
    if (!shownRow(row))
        return;
    const Row &r = m_rows[std::size_t(row)];
    for (QWidget *w : {static_cast<QWidget *>(r.freq), static_cast<QWidget *>(r.q),
                       static_cast<QWidget *>(r.gain)}) {
        QPalette p = w->palette();
        // theme::Readable adjusts the colour against the box's background for contrast.
        p.setColor(QPalette::Text, theme::Readable(colour, p.color(QPalette::Base), theme::GlyphContrast));
        w->setPalette(p);
    }
}

QColor PeqBandTable::normalFontColour() const
{
    return palette().color(QPalette::Text);
}

void PeqBandTable::SetNowIndex(int row)
{
    // -1 removes the highlight but keeps m_nowIndex.
    if (row == -1) {
        colourRow(m_nowIndex, normalFontColour());
        return;
    }
    if (!validRow(row))
        return;
    const QColor highlight = canvas::toQColor(HighlightColor);
    if (row != m_nowIndex) {
        colourRow(m_nowIndex, normalFontColour());
        m_nowIndex = row;
        colourRow(m_nowIndex, highlight);
    } else if (m_previousIndex != m_nowIndex) {
        colourRow(m_previousIndex, normalFontColour());
        m_previousIndex = m_nowIndex;
        colourRow(m_nowIndex, highlight);
    }
}

void PeqBandTable::SetColor(int row, TColor colour)
{
    colourRow(row, canvas::toQColor(colour));
}

void PeqBandTable::SetEqTypeString(const QString &text, int i)
{
    // Out-of-range indices are ignored. Stored names reach the lists on ChangeLanguage or
    // layoutRows.
    if (i >= 0 && i < int(m_typeNames.size()))
        m_typeNames[std::size_t(i)] = text;
}

void PeqBandTable::SetBypassString(const QString &text)
{
    m_bypassCaption = text;
}

void PeqBandTable::ChangeLanguage()
{
    // Only shown rows are updated here. Rows that become shown get the names in layoutRows.
    for (int i = 0; i < m_rowCount; ++i) {
        Row &r = m_rows[std::size_t(i)];
        r.type->setItems(m_typeNames);
        r.bypass->setText(m_bypassCaption);
    }
}

void PeqBandTable::paintBypass(int row, TColor colour)
{
    setBackColour(m_rows[std::size_t(row)].bypass, canvas::toQColor(colour));
}

void PeqBandTable::Change()
{
    // Without an OnChange handler nothing happens, not even the bypass repaint.
    if (!OnChange)
        return;
    for (int i = 0; i < m_rowCount; ++i)
        paintBypass(i, m_rows[std::size_t(i)].bypassed ? BypassedColor : m_bypassBackColor);
    PeqPanelBase::Change();
}

// --- properties -------------------------------------------------------------

void PeqBandTable::SetChannelNumber(int v)
{
    if (v == m_rowCount)
        return;
    // At least one row: the row height divides by the count.
    m_rowCount = std::clamp(v, 1, m_kind.rows);
    if (m_kind.channelNumberRepaints)
        update();
    else
        Change();
}

template <typename T>
void PeqBandTable::setLayoutProperty(T &field, T value)
{
    // Storing and re-laying out happen only for a real change.
    if (value == field)
        return;
    field = value;
    layoutRows();
}

void PeqBandTable::SetUpdownVisable(bool v)
{
    setLayoutProperty(m_updownVisible, v);
}

void PeqBandTable::SetTitleVisable(bool v)
{
    setLayoutProperty(m_titleVisible, v);
}

void PeqBandTable::SetLabelColor(TColor c)
{
    setLayoutProperty(m_labelColor, c);
}

void PeqBandTable::SetEditBackColor(TColor c)
{
    if (c == m_editBackColor)
        return;
    m_editBackColor = c;
    const QColor colour = canvas::toQColor(c);
    // The edit colour goes to the first m_rowCount rows' boxes and type lists.
    for (int i = 0; i < m_rowCount; ++i) {
        const Row &r = m_rows[std::size_t(i)];
        for (QWidget *w : {static_cast<QWidget *>(r.gain), static_cast<QWidget *>(r.q),
                           static_cast<QWidget *>(r.freq), static_cast<QWidget *>(r.type)})
            setBackColour(w, colour);
    }
    layoutRows();
}

void PeqBandTable::SetBypassBackColor(TColor c)
{
    if (c == m_bypassBackColor)
        return;
    m_bypassBackColor = c;
    for (int i = 0; i < m_rowCount; ++i)
        paintBypass(i, c);
    layoutRows();
}

// --- layout -----------------------------------------------------------------

int PeqBandTable::numberTop(int i) const
{
    // The top of row i is the top space, plus the title height when titles are shown, plus i row
    // heights plus 8 px.
    return m_topSpace + (m_titleVisible ? TitleHeight : 0) + m_rowHeight * i + 8;
}

void PeqBandTable::computeGrid()
{
    const int titleHeight = m_titleVisible ? TitleHeight : 0;
    m_columnWidth = (width() - 68) / 5;
    // For example, 200 px left after the top space and title, with 10 rows, gives (200 - 16) / 10
    // = 18 px per row.
    m_rowHeight = (height() - m_topSpace - titleHeight - 16) / std::max(1, m_rowCount);
}

void PeqBandTable::placeRow(int i)
{
    Row &r = m_rows[std::size_t(i)];
    const int cw = m_columnWidth;
    const int top = numberTop(i);
    r.number->setGeometry(12, top, 20, r.number->fontMetrics().height());
    // Showing the up-down arrows takes 20 px off each box.
    const int boxWidth = std::max(0, m_updownVisible ? cw - 20 : cw);
    r.freq->setGeometry(40, top - 1, boxWidth, BoxHeight);
    r.q->setGeometry(48 + cw, top - 1, boxWidth, BoxHeight);
    r.gain->setGeometry(56 + 2 * cw, top - 1, boxWidth, BoxHeight);
    // The type list is as high as its style draws it (as are the boxes), never
    // higher than its row less a gap to the next row's list, and sits on the
    // boxes' middle, so that its text stands on the same line as theirs.
    const int listHeight =
        std::min(std::max(BoxHeight, r.type->sizeHint().height()), std::max(0, m_rowHeight - ListGap));
    r.type->setGeometry(64 + 3 * cw, top - 1 + (BoxHeight - listHeight) / 2, std::max(0, cw + 8), listHeight);
    // The bypass button takes the gain box's current height.
    r.bypass->setGeometry(78 + 4 * cw, top - 1, std::max(0, cw - 14), r.gain->height());
}

void PeqBandTable::layoutRows()
{
    // Nothing is laid out with no rows, or unless takeNewSize() reports true.
    if (m_rows.empty() || !takeNewSize())
        return;
    computeGrid();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        Row &r = m_rows[std::size_t(i)];
        const QList<QWidget *> controls = {r.number, r.freq, r.q, r.gain, r.type, r.bypass};
        if (i < m_rowCount) {
            // Shown rows are renumbered and given the current names and caption.
            r.number->setText(QString::number(i + 1));
            placeRow(i);
            r.type->setItems(m_typeNames);
            r.bypass->setText(m_bypassCaption);
            for (QWidget *w : controls)
                w->setVisible(true);
        } else {
            for (QWidget *w : controls) {
                w->setVisible(false);
                w->move(w->x(), 10000);
            }
        }
    }
}

// --- user actions -------------------------------------------------------------

void PeqBandTable::touchRow(int row)
{
    // The previous row is kept for SetNowIndex's catch-up branch.
    m_previousIndex = m_nowIndex;
    m_nowIndex = row;
}

void PeqBandTable::frequencyConfirmed(int row)
{
    Row &r = m_rows[std::size_t(row)];
    // Decimal points are read as a point here, not in the user's form.
    const std::optional<int> index = peq::TypedFreqIndex(r.freq->text(), peq::Reading::Point);
    std::optional<int> position;
    if (index)
        position = *index - FreqIndex1k;
    // The row's own position field goes to confirmBox with the parsed position, which is empty for
    // unreadable text.
    confirmBox(r.freq, r.freqPosition, position, [](int p) { return peq::FreqText(p); });
    touchRow(row);
    Change();
}

void PeqBandTable::qConfirmed(int row)
{
    Row &r = m_rows[std::size_t(row)];
    confirmBox(r.q, r.qPosition, peq::TypedQIndex(r.q->text(), peq::Reading::Point),
               [this](int p) { return qText(p); });
    touchRow(row);
    Change();
}

void PeqBandTable::gainConfirmed(int row)
{
    Row &r = m_rows[std::size_t(row)];
    const QString text = r.gain->text();
    // Half-dB tables parse to halves; the others parse to tenths.
    const std::optional<int> position = m_kind.halfDbGain
                                            ? peq::TypedGainHalves(text, peq::Reading::Point)
                                            : peq::TypedGainTenths(text);
    confirmBox(r.gain, r.gainPosition, position, [this](int p) { return gainText(p); });
    touchRow(row);
    Change();
}

void PeqBandTable::editMouseDown(int row, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                 QPoint at)
{
    touchRow(row);
    if (OnEditMouseDown)
        OnEditMouseDown(this, button, shift, at.x(), at.y());
}

void PeqBandTable::peqTypeChange(int row)
{
    touchRow(row);
    Change();
}

void PeqBandTable::byPassClick(int row)
{
    touchRow(row);
    Row &r = m_rows[std::size_t(row)];
    r.bypassed = !r.bypassed;
    // The button is repainted at once. Change repaints all shown rows again when OnChange is set.
    paintBypass(row, r.bypassed ? BypassedColor : m_bypassBackColor);
    Change();
}

void PeqBandTable::peqTypeMouseWheel(PeqTypeList *list, QWheelEvent *event, bool &handled)
{
    // The vertical wheel delta and the global point are passed on, and the callback may set
    // handled.
    if (OnPeqTypeMouseWheel)
        OnPeqTypeMouseWheel(list, event->modifiers(), event->angleDelta().y(),
                            event->globalPosition().toPoint(), handled);
}

// ---------------------------------------------------------------------------

std::vector<QString> PeqBandTable::Names(std::initializer_list<const char *> names)
{
    std::vector<QString> out;
    for (const char *n : names)
        out.push_back(QString::fromLatin1(n));
    return out;
}

std::vector<QString> PeqBandTable::FirstTypeNames(std::size_t count)
{
    std::vector<QString> out;
    // The last EqTypeNames entry is never returned, so seven names need at least eight entries.
    for (std::size_t i = 0; i < count && i + 1 < EqTypeNames.size(); ++i)
        out.push_back(QString::fromLatin1(EqTypeNames[i]));
    return out;
}
