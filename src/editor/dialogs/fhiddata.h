#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;
class TrafficLog;

// "Hid Data": the traffic lines of the active link, one line per frame. The
// log builds lines only while this window is visible. The list keeps its
// newest MaxLines lines.
class TfmHidData : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxLines = 5000;

    explicit TfmHidData(TrafficLog *log, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Appends a line and selects it, so that the newest line shows.
    void AddLine(const QString &line);
    void bnClearClick();

    QListWidget *hbHidData;
    QPushButton *bnClear;
    TrafficLog *m_log;
};
