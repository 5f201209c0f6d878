#pragma once

#include "controls/common/canvas.h"
#include "controls/panels/peqpanelbase.h"

#include <array>

class QCheckBox;
class QLabel;
class QToolButton;

// An up-down button pair holding an integer position within a range. A click
// on an arrow moves the position by one (held down, it repeats) and reports
// `clicked`; the pair takes the focus when clicked.
class PeqUpDown : public QWidget
{
    Q_OBJECT
public:
    PeqUpDown(int row, int minimum, int maximum, int position, QWidget *parent);

    int row() const { return m_row; }
    int position() const { return m_position; }
    void setPosition(int position);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    // Moves by `step` within the range and reports the click, as an arrow click does.
    void step(int step);

signals:
    void clicked(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_row;
    int m_minimum;
    int m_maximum;
    int m_position;
    QToolButton *m_up;
    QToolButton *m_down;
};

// The simple band table: up to 15 rows, each with a coloured band number,
// frequency, Q and gain boxes with working up-down buttons, a type list of
// three types (Peak, Low Shelf, High Shelf) and a "ByPass" check box, under a
// header row. Frequency and Q use the grids of the other band tables, the gain
// a 0.5 dB grid (-12..12 dB). Numbers are read and the general number texts
// written with the user's decimal separator.
class TMyPEQ : public PeqPanelBase
{
    Q_OBJECT
public:
    static constexpr int MaxRows = 15;
    static constexpr int NewWidth = 490;
    static constexpr int NewHeight = 220;

    explicit TMyPEQ(QWidget *parent = nullptr);

    double GetQValue(int row) const;
    double GetFreqValue(int row) const;
    double GetGainValue(int row) const;
    bool GetBypassValue(int row) const;

    void SetQValue(int row, float qIndex);
    void SetFreqValue(int row, float hz);
    void SetGainValue(int row, float db);
    void SetBypassValue(int row, bool bypass);

    int GetChannelNumber() const { return m_rowCount; }
    void SetChannelNumber(int v);
    void SetColor(int row, TColor colour);

protected:
    void layoutRows() override;
    const RowControls *rowControls(int row) const override;

private:
    struct Row : RowControls
    {
        PeqUpDown *freqButton = nullptr;
        PeqUpDown *qButton = nullptr;
        PeqUpDown *gainButton = nullptr;
        QCheckBox *bypass = nullptr;
    };

    bool validRow(int row) const { return row >= 0 && row < MaxRows; }
    int numberTop(int i) const;
    void computeGrid();
    void placeTitles();

    void frequencyConfirmed(int row);
    void qConfirmed(int row);
    void gainConfirmed(int row);
    void frequencyUpDownClick(int row);
    void qfactorUpDownClick(int row);
    void gainUpDownClick(int row);
    void rowAction(int row);
    void focusButton(PeqUpDown *button);

    std::array<QLabel *, 5> m_titles{};
    std::array<Row, MaxRows> m_rows{};
    int m_rowCount = MaxRows;
};
