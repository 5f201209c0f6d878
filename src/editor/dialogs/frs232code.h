#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;

// The editor's description of the processor's command set, as rich text.
QString ProtocolHelpText();

// A protocol help window: the command reference in a scrolling window.
// Page Up/Down scroll by the window's height, the arrow keys and the mouse
// wheel by 30 pixels; closing returns the window to its normal size.
class TfmRs232Code : public QWidget
{
    Q_OBJECT
public:
    // The English window (fmRs232CodeEnglish) or its twin (fmRs232Code).
    explicit TfmRs232Code(bool english, QWidget *parent = nullptr);

    // Shows the window modally without a nested event loop.
    void ShowModal();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Left edge of the content for a window `width` pixels wide.
    static int ContentLeft(int width);
    QScrollArea *m_scroll = nullptr;
    QWidget *m_page = nullptr;
    QLabel *RTFLabel = nullptr;
    QLabel *AdvOfficeImage1 = nullptr;
    void FormResize();
    void ScrollBy(bool vertical, int pixels);
};
