#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: product name and version (the same in every language);
// only its caption follows the language.
class TfmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfmAbout(QWidget *parent = nullptr);

    // Shows the box modally until OK, Esc or the close box.
    void ShowModal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *ProductName;
    QLabel *Version;
    QPushButton *btnOK;
};
