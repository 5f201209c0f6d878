#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

// A value box of a band row. It confirms its text when Enter is pressed and
// whenever it loses the focus to another control of the window, also when the
// text is unchanged (focus lost to a popup or to another window does not
// count; focus lost to the menu bar counts only when it then goes on to
// another control rather than back to the box). Typing is limited to `MaxTypedLength` characters; texts set by the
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
    // After the focus went to the menu bar: confirms once the focus moves on to
    // another control, and forgets it when the focus comes back.
    void watchMenuBarFocus();

    int m_row;
    QMetaObject::Connection m_menuBarWatch;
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
    // The height the last layout gave each row.
    int GetRowHeight() const { return m_rowHeight; }
    // Fires OnChange with the panel as sender, when assigned.
    virtual void Change();

    // The type selected in a row (-1 for none or for a row not built); setting
    // it reports a change (an index outside the list keeps the selection).
    int GetTypeValue(int row) const;
    void SetTypeValue(int row, int type);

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
    // The type list of a row, or null for a row that was not built.
    PeqTypeList *typeList(int row) const;

    int m_laidWidth = 0;
    int m_laidHeight = 0;
};
