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

// The simulated processor program; the first line it writes says where it
// serves (a pseudo-terminal's path, or "listening" and its address).
class SimProgram
{
public:
    // On a new pseudo-terminal, with `options`.
    explicit SimProgram(const QStringList &options)
        : SimProgram(QStringList{QStringLiteral(ORBILON_PROCSIM_PATH), QStringLiteral("--serial")} + options, 0)
    {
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
    QString Path; // the first line, trimmed: the pseudo-terminal's path
    QByteArray Err;

protected:
    // Runs `command` (a program and its arguments, e.g. the processor
    // program run in another network namespace).
    SimProgram(const QStringList &command, int)
    {
        Process.setProgram(command.first());
        Process.setArguments(command.mid(1));
        Process.start();
        if (!Process.waitForStarted(5000))
            return;
        if (!QTest::qWaitFor([&] { return Process.canReadLine(); }, 5000))
            return;
        Path = QString::fromLocal8Bit(Process.readLine()).trimmed();
    }
};

// The simulated processor program on the network, started by `command` (its
// program and arguments, e.g. run in another network namespace).
class SimNetProgram : public SimProgram
{
public:
    explicit SimNetProgram(const QStringList &command)
        : SimProgram(command, 0),
          Listening(Path.startsWith(QLatin1String("listening")))
    {
    }

    const bool Listening;
};

#endif
