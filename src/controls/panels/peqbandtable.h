#pragma once

#include "controls/common/canvas.h"
#include "controls/panels/peqpanelbase.h"

#include <QString>

#include <initializer_list>
#include <vector>

class QLabel;
class QPushButton;

// The kind of a band table: what differs between the panels of the set.
struct PeqBandTableKind
{
    int rows;                       // rows built, the largest ChannelNumber
    std::vector<QString> typeNames; // built-in names of the types 0 upward
    bool halfDbGain;                // gain on the 0.5 dB grid (else 0.1 dB)
    bool shortTexts;                // general float texts and the 3-digit Q form
    bool newRowShowsKilohertz;      // a new row's frequency text is "1.00KHz"
    bool channelNumberRepaints;     // SetChannelNumber repaints instead of Change()
};

// A band table: one row per band with a number label, frequency, Q and gain
// boxes, a type list and a bypass button. Rows hold integer positions on the
// processor's grids (frequency index - 170, Q index, gain in grid steps) and
// every text is derived from a position.
class PeqBandTable : public PeqPanelBase
{
    Q_OBJECT
public:
    using EditMouseDownEvent = std::function<void(QObject *sender, Qt::MouseButton button,
                                                  Qt::KeyboardModifiers shift, int x, int y)>;
    using PeqTypeMouseWheelEvent =
        std::function<void(QObject *sender, Qt::KeyboardModifiers shift, int wheelDelta,
                           QPoint mousePos, bool &handled)>;

    static constexpr TColor HighlightColor = 45056;  // green 176
    static constexpr TColor BypassedColor = 8421631; // red 255, green 128, blue 128
    static constexpr int TitleHeight = 13;
    static constexpr int BoxHeight = 21;
    // The least room between the type lists of two rows.
    static constexpr int ListGap = 2;
    static constexpr int NewWidth = 490;
    static constexpr int NewHeight = 420;

    EditMouseDownEvent OnEditMouseDown;
    PeqTypeMouseWheelEvent OnPeqTypeMouseWheel;

    double GetQValue(int row) const;
    double GetFreqValue(int row) const;
    double GetGainValue(int row) const;
    bool GetBypassValue(int row) const;

    void SetQValue(int row, double qIndex);
    void SetFreqValue(int row, double hz);
    void SetGainValue(int row, double db);
    void SetBypassValue(int row, bool bypass);
    void SetEqParamValue(int row, double hz, double qIndex, double db, int type, bool bypass);

    void SetNowIndex(int row);
    void SetColor(int row, TColor colour);
    // Puts leads[i] (a control of the owner's, a child of this panel) just
    // before row i in the Tab chain: lead 1, row 1, lead 2, row 2, ...
    void LeadRowsInTabChain(const std::vector<QWidget *> &leads);
    void SetEqTypeString(const QString &text, int i);
    void SetBypassString(const QString &text);
    void ChangeLanguage();

    int GetChannelNumber() const { return m_rowCount; }
    void SetChannelNumber(int v);
    bool GetUpdownVisable() const { return m_updownVisible; }
    void SetUpdownVisable(bool v);
    bool GetTitleVisable() const { return m_titleVisible; }
    void SetTitleVisable(bool v);
    int GetTopBottomSpace() const { return m_topSpace; }
    void SetTopBottomSpace(int v) { m_topSpace = v; }
    TColor GetLabelColor() const { return m_labelColor; }
    void SetLabelColor(TColor c);
    TColor GetEditBackColor() const { return m_editBackColor; }
    void SetEditBackColor(TColor c);
    TColor GetBypassBackColor() const { return m_bypassBackColor; }
    void SetBypassBackColor(TColor c);

    void Change() override;

protected:
    int RowsBuilt() const { return int(m_rows.size()); }
    PeqBandTable(const PeqBandTableKind &kind, QWidget *parent);
    static std::vector<QString> Names(std::initializer_list<const char *> names);
    // The first `count` type names of the header's equaliser type names.
    static std::vector<QString> FirstTypeNames(std::size_t count);

    // Setters with single-precision arguments show their numbers as such.
    void setQ(int row, double qIndex);
    void setFreq(int row, double hz);
    void setGain(int row, double db, bool single);
    void setEqParams(int row, double hz, double qIndex, double db, int type, bool bypass, bool single);

    void layoutRows() override;
    const RowControls *rowControls(int row) const override;

private:
    struct Row : RowControls
    {
        QPushButton *bypass = nullptr;
        int freqPosition = 0;
        int qPosition = 0;
        int gainPosition = 0;
        bool bypassed = false;
    };

    bool validRow(int row) const { return row >= 0 && row < int(m_rows.size()); }
    bool shownRow(int row) const { return row >= 0 && row < m_rowCount; }
    int numberTop(int i) const;
    void computeGrid();
    // Stores a property that the layout reads, then lays out.
    template <typename T>
    void setLayoutProperty(T &field, T value);
    void placeRow(int i);
    void touchRow(int row);
    // Gives the row's three boxes lettering of `colour`, shaded as far as
    // their ground needs for it to read.
    void colourRow(int row, const QColor &colour);
    // The lettering of a row that is not highlighted: the panel's own.
    QColor normalFontColour() const;
    void paintBypass(int row, TColor colour);
    QString qText(int position) const;
    QString gainText(int position) const;
    QString gainTextOf(double db, bool single) const;

    void frequencyConfirmed(int row);
    void qConfirmed(int row);
    void gainConfirmed(int row);
    void editMouseDown(int row, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);
    void peqTypeChange(int row);
    void byPassClick(int row);
    void peqTypeMouseWheel(PeqTypeList *list, QWheelEvent *event, bool &handled);

    PeqBandTableKind m_kind;
    std::vector<Row> m_rows;
    std::vector<QString> m_typeNames;
    QString m_bypassCaption;
    bool m_titleVisible = false;
    bool m_updownVisible = false;
    int m_topSpace = 15;
    int m_rowCount = 0;
    TColor m_labelColor = 0;
    TColor m_editBackColor = 0;
    TColor m_bypassBackColor = 0;
    int m_previousIndex = 0;
};
