#pragma once

#include "editor/dialogs/dialogbase.h"

// The information box through which the editor tells the user something.
class TfmInformation : public MessageDialog
{
    Q_OBJECT
public:
    explicit TfmInformation(QWidget *parent = nullptr);

    // Shows the text of the language key modally. While the box is already
    // open, a new message replaces the one shown and no second box opens.
    void ShowInformation(const QString &key);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *lbMessage;
    QString m_messageKey;
};
