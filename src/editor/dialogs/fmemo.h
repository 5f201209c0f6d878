#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// "Message List": a text pad with a Clear button.
class TfmMemo : public QWidget
{
    Q_OBJECT
public:
    explicit TfmMemo(QWidget *parent = nullptr);

    QPlainTextEdit *Memo;

private:
    void bnClearMemoClick();

    QPushButton *bnClearMemo;
};
