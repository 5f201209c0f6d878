#pragma once

// The simulated processor program on a new pseudo-terminal, for tests that
// talk to it over a real serial link.

#include <QProcess>
#include <QStringList>
#include <QTest>

// The frames in what the processor program wrote on standard error, one
// hex line each.
inline QStringList SimFrameLines(const QByteArray &err)
{
    QStringList lines;
    for (const QByteArray &line : err.split('\n'))
        if (line.startsWith("10 02"))
            lines << QString::fromLatin1(line.trimmed());
    return lines;
}

#ifdef ORBILON_PROCSIM_PATH

class SimProgram
{
public:
    explicit SimProgram(const QStringList &options)
    {
        Process.setProgram(QStringLiteral(ORBILON_PROCSIM_PATH));
        Process.setArguments(QStringList{"--serial"} + options);
        Process.start();
        if (!Process.waitForStarted(5000))
            return;
        if (!QTest::qWaitFor([&] { return Process.canReadLine(); }, 5000))
            return;
        Path = QString::fromLocal8Bit(Process.readLine()).trimmed();
    }
    ~SimProgram()
    {
        Process.kill();
        Process.waitForFinished(2000);
    }

    // Every frame the processor received so far, one hex line each.
    QStringList Frames()
    {
        Err += Process.readAllStandardError();
        return SimFrameLines(Err);
    }
    // Frames received after the first `from`, once `count` of them are in.
    QStringList FramesFrom(int from, int count)
    {
        (void)QTest::qWaitFor([&] { return Frames().size() >= from + count; }, 5000);
        return Frames().mid(from);
    }

    QProcess Process;
    QString Path;
    QByteArray Err;
};

// The simulated processor program on the network, started by `command`
// (its program and arguments, e.g. run in another network namespace); it
// logs every frame it takes in.
class SimNetProgram
{
public:
    explicit SimNetProgram(const QStringList &command)
    {
        m_process.start(command.first(), command.mid(1));
        Listening = m_process.waitForStarted(5000) && QTest::qWaitFor([&] { return m_process.canReadLine(); }, 5000) &&
                    m_process.readLine().startsWith("listening");
    }
    ~SimNetProgram()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }

    // The frames taken in so far, one hex line each.
    QStringList Frames()
    {
        m_err += m_process.readAllStandardError();
        return SimFrameLines(m_err);
    }

    bool Listening = false;

private:
    QProcess m_process;
    QByteArray m_err;
};

#endif
