// orbilon-procsim: a simulated processor for checking the editor's links.
//
//   orbilon-procsim --serial                 pseudo-terminal; its path is the first line of output
//   orbilon-procsim --net 127.0.0.2          UDP port 39030 and TCP port 9761 on that address
//
// Every frame received is written to standard error as one line of hex bytes.

#include "simserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <algorithm>
#include <cstdio>
#include <sys/prctl.h>

namespace {

// Writes the message to standard error after the program name and returns 2, so main can return it
// as its exit status.
int Fail(const QString &message)
{
    std::fprintf(stderr, "orbilon-procsim: %s\n", qPrintable(message));
    return 2;
}

// Parses base-10 text and accepts it only when it is a whole number within low..high inclusive;
// `*value` is left untouched on failure. For example, "251" with 1..250 is refused.
bool ReadNumber(const QString &text, long low, long high, long *value)
{
    bool ok = false;
    const long v = text.toLong(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// Text as the processor holds it: one byte per character, Latin-1, with '?'
// for a character that has none.
QByteArray OneBytePerCharacter(const QString &text)
{
    // Each UTF-16 unit below 0x100 becomes that byte and any other becomes '?'. For example, "é"
    // (U+00E9) gives 0xE9, "€" gives '?', and a character outside the BMP gives two '?'.
    QByteArray out;
    for (const QChar c : text)
        out.append(c.unicode() < 0x100 ? char(c.unicode()) : '?');
    return out;
}

// The flush means a parent reading stdout through a pipe sees the pty path at once, because stdout
// is fully buffered on a pipe.
void PrintLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

// Turns the options into SimSettings and ServeSettings, checks each one, builds the processor and
// server, opens the pty and/or the network, then runs the Qt event loop. Any bad option or failed
// open ends with status 2.
int main(int argc, char **argv)
{
    // Test equipment: end with the process that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orbilon-procsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated loudspeaker processor for testing the editor's links."));
    parser.addHelpOption();
    const QCommandLineOption serial(QStringLiteral("serial"),
                                    QStringLiteral("Serve on a new pseudo-terminal; print its path first."));
    const QCommandLineOption net(QStringLiteral("net"), QStringLiteral("Serve UDP 39030 and TCP 9761 on <address>."),
                                 QStringLiteral("address"));
    const QCommandLineOption answer(QStringLiteral("answer"),
                                    QStringLiteral("Network copy of each frame to answer: udp (default) or tcp; "
                                                   "the other copy is ignored and not logged."),
                                    QStringLiteral("udp|tcp"), QStringLiteral("udp"));
    const QCommandLineOption unit(QStringLiteral("unit"), QStringLiteral("Unit ID, 1 to 250 (default 1)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Model text (default \"ORBILON V010\")."),
                                   QStringLiteral("text"));
    const QCommandLineOption locked(QStringLiteral("locked"),
                                    QStringLiteral("Start locked with this password (up to 4 characters)."),
                                    QStringLiteral("password"));
    const QCommandLineOption lockOnGoodbye(QStringLiteral("lock-on-goodbye"),
                                           QStringLiteral("A new lock password takes effect only once a "
                                                          "disconnect request has ended its session."));
    const QCommandLineOption inputSwitch(QStringLiteral("input-switch"),
                                         QStringLiteral("Input-switch byte of the status reply (default 0)."),
                                         QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption delay(QStringLiteral("reply-delay"), QStringLiteral("Wait before each reply."),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption silent(QStringLiteral("silent-after"),
                                    QStringLiteral("Answer no frame after the first n."), QStringLiteral("n"));
    const QCommandLineOption junk(QStringLiteral("junk"), QStringLiteral("Noise bytes before each reply."));
    const QCommandLineOption split(QStringLiteral("split"), QStringLiteral("Write each reply in two pieces."));
    parser.addOptions({serial, net, answer, unit, model, locked, lockOnGoodbye, inputSwitch, delay, silent, junk, split});
    // process() itself handles --help and unknown options and exits, so the checks below only ever
    // see known options.
    parser.process(app);

    procsim::SimSettings sim;
    procsim::ServeSettings serve;
    // `value` is reused by every ReadNumber; each successful read sets it before it is used.
    long value = 0;
    // --unit has the default "1", so this check runs whether or not the option was given.
    if (!ReadNumber(parser.value(unit), 1, 250, &value))
        return Fail(QStringLiteral("--unit takes a number from 1 to 250"));
    sim.unitId = int(value);
    if (parser.isSet(model))
        sim.model = OneBytePerCharacter(parser.value(model)).toStdString();
    if (parser.isSet(locked)) {
        // Four password bytes, completed with zero bytes.
        const QByteArray bytes = OneBytePerCharacter(parser.value(locked));
        // Zero-initialised, so a short password such as "ab" becomes 61 62 00 00.
        std::array<std::uint8_t, 4> password{};
        // Bytes are counted after the Latin-1 conversion; five characters are refused.
        if (bytes.size() > qsizetype(password.size()))
            return Fail(QStringLiteral("--locked takes at most 4 characters"));
        std::copy(bytes.begin(), bytes.end(), password.begin());
        sim.password = password;
    }
    sim.lockOnGoodbye = parser.isSet(lockOnGoodbye);
    if (!ReadNumber(parser.value(inputSwitch), 0, 255, &value))
        return Fail(QStringLiteral("--input-switch takes a number from 0 to 255"));
    sim.inputSwitch = std::uint8_t(value);
    // --silent-after has no default, so sim.silentAfter is set only when the option is given. Zero
    // is accepted; the upper limit 1 << 30 is 1073741824.
    if (parser.isSet(silent)) {
        if (!ReadNumber(parser.value(silent), 0, 1L << 30, &value))
            return Fail(QStringLiteral("--silent-after takes a number of frames"));
        sim.silentAfter = value;
    }
    // The limit of 600000 ms is ten minutes.
    if (!ReadNumber(parser.value(delay), 0, 600000, &value))
        return Fail(QStringLiteral("--reply-delay takes milliseconds from 0 to 600000"));
    serve.replyDelayMs = int(value);
    serve.junk = parser.isSet(junk);
    serve.split = parser.isSet(split);
    const QString answerPath = parser.value(answer);
    // The comparison is exact, so "UDP" is refused.
    if (answerPath != QLatin1String("udp") && answerPath != QLatin1String("tcp"))
        return Fail(QStringLiteral("--answer takes udp or tcp"));
    serve.answerTcp = answerPath == QLatin1String("tcp");
    // At least one link is required; both can be given and then share one server and one
    // processor.
    if (!parser.isSet(serial) && !parser.isSet(net))
        return Fail(QStringLiteral("give --serial and/or --net ADDRESS (see --help)"));

    // The processor is declared before the server, so it is destroyed after the server.
    procsim::SimProcessor processor(sim);
    procsim::SimServer server(processor, serve);
    QString error;
    // The pty is opened before the network, so its path is the first line printed.
    if (parser.isSet(serial)) {
        QString path;
        if (!server.OpenPty(&path, &error))
            return Fail(error);
        PrintLine(path);
    }
    if (parser.isSet(net)) {
        // Text that does not parse gives a null address, and an IPv6 address fails the protocol
        // test.
        const QHostAddress address(parser.value(net));
        if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol)
            return Fail(QStringLiteral("--net takes an IPv4 address"));
        if (!server.OpenNet(address, &error))
            return Fail(error);
        PrintLine(QStringLiteral("listening ") + address.toString());
    }
    // From here on, serving happens inside the event loop; exec's return value becomes the exit
    // status.
    return app.exec();
}
