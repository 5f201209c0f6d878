#pragma once

#include "controls/common/canvas.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

// A value box of a band row. It confirms its text when Enter is pressed and
// whenever it loses the focus to another control of the window, also when the
// text is unchanged (focus lost to a popup or to another window does not
// count). Typing is limited to `MaxTypedLength` characters; texts set by the
// program may be longer.
class PeqValueBox : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int MaxTypedLength = 7;

    PeqValueBox(int row, QWidget *parent);
    int row() const { return m_row; }

signals:
    void confirmed(int row);
    void pressed(int row, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_row;
};

// A type list of a band row: a drop-down list without typing. Only the user's
// choice is reported (setting the selection by program reports nothing). A
// mouse wheel turn is offered to the wheel handler first; the list scrolls
// only when the handler leaves it unhandled.
class PeqTypeList : public QComboBox
{
    Q_OBJECT
public:
    using WheelHandler = std::function<void(PeqTypeList *list, QWheelEvent *event, bool &handled)>;

    PeqTypeList(int row, QWidget *parent);
    int row() const { return m_row; }
    void setWheelHandler(WheelHandler handler) { m_wheel = std::move(handler); }
    // Replaces the items, keeping the selected index.
    void setItems(const std::vector<QString> &names);
    // Selects an item; an index outside the list keeps the selection.
    void selectType(int type);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_row;
    WheelHandler m_wheel;
};

// What the band-table panels share: the change event, the now index, the
// controls every row has, the grid of the layout and the confirmation of a
// typed value.
class PeqPanelBase : public QGroupBox
{
    Q_OBJECT
public:
    using ChangeEvent = std::function<void(QObject *sender)>;

    explicit PeqPanelBase(QWidget *parent);
    ~PeqPanelBase() override;

    ChangeEvent OnChange;

    int GetNowIndex() const { return m_nowIndex; }
    // Fires OnChange with the panel as sender, when assigned.
    virtual void Change();

    // The controls of a row, for the owner's focus handling and for tests;
    // null for a row that was not built.
    QLabel *NumberLabel(int row) const;
    PeqValueBox *FreqBox(int row) const;
    PeqValueBox *QBox(int row) const;
    PeqValueBox *GainBox(int row) const;
    PeqTypeList *TypeList(int row) const;
    int ColumnWidth() const { return m_columnWidth; }
    int RowHeight() const { return m_rowHeight; }

protected:
    // The controls that every band row has.
    struct RowControls
    {
        QLabel *number = nullptr;
        PeqValueBox *freq = nullptr;
        PeqValueBox *q = nullptr;
        PeqValueBox *gain = nullptr;
        PeqTypeList *type = nullptr;
    };
    // The controls of a built row, or null.
    virtual const RowControls *rowControls(int row) const = 0;
    template<typename T>
    T *rowControl(int row, T *RowControls::*control) const;

    // Gives the panel the size of a new one, which counts as laid out.
    void setNewSize(int width, int height);
    // True when the size differs from the one of the last layout, which it
    // then becomes.
    bool takeNewSize();
    // A confirmed box: a parsed position replaces `position`; in every case the
    // box shows the text of the position that holds, and after an invalid text
    // the caret goes to the end.
    void confirmBox(QLineEdit *box, int &position, std::optional<int> parsed,
                    const std::function<QString(int)> &text);
    // Places the rows for the current size; does nothing while the size is the
    // one of the last layout. Run when the panel is painted, so that settings
    // made after a resize and before the next paint are part of the layout.
    virtual void layoutRows() = 0;
    void paintEvent(QPaintEvent *event) override;

    int m_nowIndex = 0;
    int m_columnWidth = 0;
    int m_rowHeight = 0;

private:
    int m_laidWidth = 0;
    int m_laidHeight = 0;
};

// The kind of a band table: what differs between the panels of the set.
struct PeqBandTableKind
{
    int rows;                           // rows built, the largest ChannelNumber
    std::vector<QString> typeNames;     // built-in names of the types 0 upward
    bool halfDbGain;                    // gain on the 0.5 dB grid (else 0.1 dB)
    bool shortTexts;                    // general float texts and the 3-digit Q form
    bool newRowShowsKilohertz;          // a new row's frequency text is "1.00KHz"
    bool channelNumberRepaints;         // SetChannelNumber repaints instead of Change()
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
    static constexpr int NewWidth = 490;
    static constexpr int NewHeight = 420;

    EditMouseDownEvent OnEditMouseDown;
    PeqTypeMouseWheelEvent OnPeqTypeMouseWheel;

    double GetQValue(int row) const;
    double GetFreqValue(int row) const;
    double GetGainValue(int row) const;
    int GetTypeValue(int row) const;
    bool GetBypassValue(int row) const;

    void SetQValue(int row, double qIndex);
    void SetFreqValue(int row, double hz);
    void SetGainValue(int row, double db);
    void SetTypeValue(int row, int type);
    void SetBypassValue(int row, bool bypass);
    void SetEqParamValue(int row, double hz, double qIndex, double db, int type, bool bypass);

    void SetNowIndex(int row);
    int GetPreviousIndex() const { return m_previousIndex; }
    void SetColor(int row, TColor colour);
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

    int RowsBuilt() const { return int(m_rows.size()); }
    QPushButton *BypassButton(int row) const;

protected:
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
    template<typename T>
    void setLayoutProperty(T &field, T value);
    void placeRow(int i);
    void touchRow(int row);
    void colourRow(int row, const QColor &colour);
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
    QColor m_normalFontColor;
};

// The band table of an output's equaliser: up to 50 rows, seven types
// (Peak, Low Shelf, High Shelf, Low Cut, High Cut, Allpass 1, Allpass 2),
// gain on the 0.1 dB grid.
class TMyPEQAllpass : public PeqBandTable
{
    Q_OBJECT
public:
    explicit TMyPEQAllpass(QWidget *parent = nullptr);

    // The type names and bypass caption of the window's current language. A
    // panel created afterwards starts with them in place of its built-in
    // names, so the language chosen before it existed holds for it too. An
    // empty list of names brings back the built-in names for new panels.
    static void SetLanguageTexts(const std::vector<QString> &typeNames, const QString &bypass);
};
