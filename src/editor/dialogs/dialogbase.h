#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;

// The look every small dialog of the editor shares: a soft background behind
// the controls, the message in a grey group box with an icon on its left, and
// OK (the default button, so Enter answers it) with an optional Cancel below.
// Esc and the close box answer as Cancel does.
// The texts are language keys, looked up each time the dialog is shown.
class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Icon { Question,
                      Information };

    struct Names
    {
        QString Form;    // object name of the dialog
        QString Message; // object name of the message label
        QString Cancel;  // object name of the Cancel button; empty for none
        QString Text;    // the message of the form design, before any show
    };

    MessageDialog(const Names &names, const QSize &clientSize, Icon icon, QWidget *parent);

    // Shows the dialog modally; true when the user chose OK. Asked again
    // while it is already open, it gives false at once (no second loop).
    bool Confirm();

protected:
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *m_cancel = nullptr;

    // Keys of the caption, the message and the buttons.
    void SetTextKeys(const QString &caption, const QString &message, const QString &ok,
                     const QString &cancel = QString());
    void showEvent(QShowEvent *event) override;

private:
    void PlaceButtons();

    QString m_captionKey, m_messageKey, m_okKey, m_cancelKey;
};
