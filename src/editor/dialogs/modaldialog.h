#pragma once

#include <QDialog>

// A dialog the main window opens from its menu or its labels: shown modally
// without a nested event loop (the caller goes on at once), closing only
// through its own way out, which Esc and the close box take as well.
class ModalDialog : public QDialog
{
    Q_OBJECT
public:
    // A window named `name` with its title and fixed client size over the
    // dialogs' background; `closeBox` puts a close box in its title bar.
    ModalDialog(QWidget *parent, const QString &name, const QString &title, QSize size, bool closeBox);

    // Shows the dialog; nothing when it is already shown.
    void ShowModal();

public slots:
    // Esc and the close box: the dialog's own Cancel or Exit.
    void reject() final;

protected:
    // The dialog's Cancel or Exit; by default it only closes.
    virtual void WayOut() { Close(); }
    // Hides the dialog as rejected.
    void Close() { QDialog::reject(); }
};
