/*
 * Implements the shared parts of the band-table panels: value boxes that confirm their text, type
 * lists that offer wheel turns to a handler first, and a panel base that forwards changes and lays
 * out rows when painted. Each box and list carries its row index, so one slot can serve every row.
 * The base remembers the size of the last layout; setNewSize marks a size as already laid out, and
 * takeNewSize reports a change once and then records it.
 */
#include "controls/panels/peqpanelbase.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QValidator>
#include <QWheelEvent>

namespace {

// Limits typing to a number of characters; texts set by the program are not checked.
class LengthValidator : public QValidator
{
public:
    LengthValidator(int length, QObject *parent)
        : QValidator(parent),
          m_length(length) {}
    State validate(QString &input, int &) const override
    {
        // Only typing is checked, since setText does not run the validator; a keystroke that would
        // exceed the limit is refused outright.
        return input.size() <= m_length ? Acceptable : Invalid;
    }

private:
    int m_length;
};

} // namespace

// ---------------------------------------------------------------------------

PeqValueBox::PeqValueBox(int row, QWidget *parent)
    : QLineEdit(parent),
      m_row(row)
{
    setAlignment(Qt::AlignCenter);
    setValidator(new LengthValidator(MaxTypedLength, this));
}

void PeqValueBox::keyPressEvent(QKeyEvent *event)
{
    // Enter confirms before the base handler runs, so an unchanged text is confirmed too, and
    // QLineEdit still receives the key.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter)
        emit confirmed(m_row);
    QLineEdit::keyPressEvent(event);
}

void PeqValueBox::focusOutEvent(QFocusEvent *event)
{
    // The base handler runs first, so the box has finished losing the focus before anything is
    // confirmed.
    QLineEdit::focusOutEvent(event);
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
        return; // the focus comes back to this box
    case Qt::MenuBarFocusReason:
        watchMenuBarFocus(); // Escape gives the focus back; a click elsewhere leaves
        return;
    default:
        emit confirmed(m_row);
    }
}

void PeqValueBox::watchMenuBarFocus()
{
    // Dropping any earlier watch keeps repeated trips to the menu bar from leaving more than one
    // connection.
    disconnect(m_menuBarWatch);
    m_menuBarWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || qobject_cast<QMenuBar *>(now) || qobject_cast<QMenu *>(now))
            return; // still in the menus, or in no window of the program
        disconnect(m_menuBarWatch);
        // Focus coming back to this box ends the watch without confirming; focus on any other
        // widget confirms once.
        if (now != this)
            emit confirmed(m_row);
    });
}

void PeqValueBox::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    emit pressed(m_row, event->button(), event->modifiers(), event->position().toPoint());
}

// ---------------------------------------------------------------------------

PeqTypeList::PeqTypeList(int row, QWidget *parent)
    : QComboBox(parent),
      m_row(row)
{
    setEditable(false);
    // A wheel turn must not take the focus from a value box.
    setFocusPolicy(Qt::StrongFocus);
}

void PeqTypeList::setItems(const std::vector<QString> &names)
{
    // The blocker keeps clear() and addItem() from emitting index changes. For example, index 3
    // with two new names becomes -1, while a previous -1 stays -1.
    const QSignalBlocker blocker(this);
    const int selected = currentIndex();
    clear();
    for (const QString &name : names)
        addItem(name);
    setCurrentIndex(selected < count() ? selected : -1);
}

void PeqTypeList::selectType(int type)
{
    if (type >= 0 && type < count())
        setCurrentIndex(type);
}

void PeqTypeList::wheelEvent(QWheelEvent *event)
{
    if (m_wheel) {
        bool handled = false;
        // The handler sets `handled` to claim the turn; otherwise the combo box scrolls as usual.
        m_wheel(this, event, handled);
        if (handled) {
            event->accept();
            return;
        }
    }
    QComboBox::wheelEvent(event);
}

// ---------------------------------------------------------------------------

PeqPanelBase::PeqPanelBase(QWidget *parent)
    : QGroupBox(parent)
{
}

PeqPanelBase::~PeqPanelBase()
{
    // A box that loses the focus while the panel goes away reports nothing.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

void PeqPanelBase::paintEvent(QPaintEvent *event)
{
    QGroupBox::paintEvent(event);
    // Layout runs after the frame is drawn, on every paint; layoutRows relies on takeNewSize to
    // skip unchanged sizes.
    layoutRows();
}

PeqTypeList *PeqPanelBase::typeList(int row) const
{
    const RowControls *r = rowControls(row);
    return r ? r->type : nullptr;
}

void PeqPanelBase::setNewSize(int width, int height)
{
    resize(width, height);
    m_laidWidth = width;
    m_laidHeight = height;
}

bool PeqPanelBase::takeNewSize()
{
    // For example, after a resize from 490x420 to 500x420 this returns true once, then false until
    // the size changes again.
    if (width() == m_laidWidth && height() == m_laidHeight)
        return false;
    m_laidWidth = width();
    m_laidHeight = height();
    return true;
}

void PeqPanelBase::Change()
{
    if (OnChange)
        OnChange(this);
}

int PeqPanelBase::GetTypeValue(int row) const
{
    const PeqTypeList *list = typeList(row);
    return list ? list->currentIndex() : -1;
}

void PeqPanelBase::SetTypeValue(int row, int type)
{
    PeqTypeList *list = typeList(row);
    if (!list)
        return;
    list->selectType(type);
    Change();
}

void PeqPanelBase::confirmBox(QLineEdit *box, int &position, std::optional<int> parsed,
                              const std::function<QString(int)> &text)
{
    if (parsed)
        position = *parsed;
    box->setText(text(position));
    if (!parsed)
        box->end(false);
}
