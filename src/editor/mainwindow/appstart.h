#pragma once

#include <QApplication>
#include <QObject>

class QLocalServer;

// The application object: an exception that reaches the event loop is shown
// in a message box and the program goes on.
class EditorApplication : public QApplication
{
public:
    EditorApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// One editor per user: the first start listens on a local socket; a second
// start asks it to come forward and ends before it makes any window or link.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;
    // True when this process is the first; false after asking the first to
    // come forward.
    bool TryBecomePrimary();

signals:
    void RaiseRequested();

private:
    QString Name;
    QLocalServer *Server = nullptr;
};

// The name of the local socket of the current user.
QString SingleInstanceName();
