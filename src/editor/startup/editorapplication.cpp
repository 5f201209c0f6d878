/*
 * Sets up the application's names, icon and theme, and catches any exception that escapes an event
 * handler. The exception is logged and then shown through a replaceable reporter once the failed
 * handler has returned. A flag lets only one report be queued or shown at a time; exceptions that
 * arrive meanwhile go to the log only.
 */
#include "editor/startup/editorapplication.h"

#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

#include <exception>

#include "connection/protocol/constants.h"
#include "controls/common/theme.h"
#include "editor/startup/programicon.h"
#include "editor/startup/startuplog.h"

EditorApplication::EditorApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("orbilon-editor"));
    setApplicationDisplayName(QString::fromLatin1(ProgramTitle) + QLatin1Char(' ') +
                              QString::fromLatin1(ProgramVersion));
    setApplicationVersion(QString::fromLatin1(ProgramVersion));
    setDesktopFileName(QStringLiteral("orbilon-editor"));
    setWindowIcon(ProgramIcon());
    theme::ApplyToApplication();
    // The message box is the reporter from the start; SetExceptionReporter can replace it
    // afterwards.
    m_reporter = MessageBoxReporter();
}

EditorApplication::ExceptionReporter EditorApplication::MessageBoxReporter()
{
    return [](const QString &message) {
        // The box is parented to whatever window is active when it appears, which may be none.
        QMessageBox::critical(activeWindow(), applicationDisplayName(), message);
    };
}

QString EditorApplication::UnknownExceptionText()
{
    return QStringLiteral("An unexpected error occurred.");
}

void EditorApplication::SetExceptionReporter(ExceptionReporter reporter)
{
    m_reporter = std::move(reporter);
}

bool EditorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        const QString text = QString::fromLocal8Bit(e.what());
        // An exception whose what() text is empty is reported with the generic text instead.
        Report(text.isEmpty() ? UnknownExceptionText() : text);
    } catch (...) {
        Report(UnknownExceptionText());
    }
    // After an exception the event counts as not handled, and the program carries on.
    return false;
}

void EditorApplication::Report(const QString &message)
{
    // Every exception goes to the log; one box at a time shows it.
    qCCritical(lcStartup).noquote() << QStringLiteral("an event handler ended with an exception: %1").arg(message);
    // While a report is queued or on screen, or when the reporter has been set empty, later
    // exceptions are only logged.
    if (m_reporting || !m_reporter)
        return;
    m_reporting = true;
    // The box comes up once the failed event handler is left, so that its
    // loop never runs inside a paint or a half-finished handler.
    QTimer::singleShot(0, this, [this, message] {
        // The scope guard clears the flag even if the reporter throws, so later exceptions can be
        // shown again.
        const auto done = qScopeGuard([this] { m_reporting = false; });
        // The reporter is checked again because it may have been replaced with an empty one before
        // the timer fired.
        if (m_reporter)
            m_reporter(message);
    });
}
