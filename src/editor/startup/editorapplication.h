#pragma once

#include <QApplication>
#include <QString>

#include <functional>

// The editor's application object. An exception that reaches the event loop
// is shown in a message box (right after the failed handler has been left)
// and the program goes on. It gives every window the program's one look (style,
// dark palette, font family).
class EditorApplication : public QApplication
{
    Q_OBJECT
public:
    // Shows the message of an exception to the user.
    using ExceptionReporter = std::function<void(const QString &message)>;

    EditorApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Replaces the message box (tests record the messages instead).
    void SetExceptionReporter(ExceptionReporter reporter);
    // The message box, the reporter at start.
    static ExceptionReporter MessageBoxReporter();

    // The text shown for an exception that is not a standard one.
    static QString UnknownExceptionText();

private:
    void Report(const QString &message);

    ExceptionReporter m_reporter;
    bool m_reporting = false;
};
