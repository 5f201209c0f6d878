#pragma once

// The main window on a real serial link to the simulated processor program on
// a pseudo-terminal; the program's log shows the frames that reached it.

#include <QStringView>

#include "connection/links/connectionlinks.h"
#include "connection/links/trafficlog.h"
#include "simframes.h"
#include "support/simprogram.h"
#include "support/testbytes.h"
#include "window_fixture.h"

#ifdef ORBILON_PROCSIM_PATH

namespace wintest {

// Command codes as the processor's log writes them.
inline constexpr char LevelsCode[] = "40";
inline constexpr char PollCode[] = "12";
inline constexpr char ReadAllCode[] = "22";

// The command code of a logged frame: 10 02 00 unit LEN code ...
inline QString CodeOf(const QString &frame)
{
    return frame.mid(15, 2);
}

inline QStringList CodesOf(const QStringList &frames)
{
    QStringList out;
    for (const QString &f : frames)
        out << CodeOf(f);
    return out;
}

// A frame written as the processor's log writes it.
inline QString HexOf(const ByteVector &frame)
{
    return QString::fromStdString(procsim::HexLine(frame));
}

// A request frame to unit 1 as the processor receives it.
inline QString RequestHex(uint8_t code, const ByteVector &payload)
{
    return HexOf(HandFrame(0x00, 0x01, code, payload));
}

// The connect request waits for its reply this long instead of 100 ms: on a
// loaded machine the simulated processor, a process of its own, may take
// longer to answer, and a connect given up ends the search for good.
inline void QuietForALoadedMachine(Connection &c)
{
    ConnectionTimings t = c.GetTimings();
    t.ShortReply = 3000;
    c.SetTimings(t);
}

class SimWindowTest : public ::testing::Test
{
protected:
    ProcLinkFactory links{nullptr, nullptr};
    // The links' traffic lines, once LogTraffic is called; the log outlives
    // the window whose serial link writes to it.
    TrafficLog traffic;
    QStringList logged;
    std::unique_ptr<SimProgram> sim;
    std::unique_ptr<TfmMain> w;
    // The conversation the window handed its dialogs, once it is built.
    Connection *conversation = nullptr;

    Connection &Conn() { return *conversation; }
    LUnitControl &Image() { return Conn().GetUnitControl(); }

    // Logs the traffic of the links the window opens from now on.
    void LogTraffic()
    {
        traffic.SetEnabled(true);
        QObject::connect(&traffic, &TrafficLog::LineAdded, [this](const QString &line) { logged << line; });
        links.SetTrafficLog(&traffic);
    }

    // Starts the processor program with `options` and builds the window; the
    // serial port list holds only the processor. The form is not created yet.
    void Build(const QStringList &options = {})
    {
        sim = std::make_unique<SimProgram>(options);
        ASSERT_FALSE(sim->Path.isEmpty());
        conversation = &BuildWindow(w, std::make_unique<RecordingDialogs>(), links);
        QuietForALoadedMachine(Conn());
        const QString path = sim->Path;
        Conn().Scan().SetPortLister([path] { return QStringList{path}; });
    }
    // Builds the window and creates its form, which starts the search.
    void Open(const QStringList &options = {})
    {
        ASSERT_NO_FATAL_FAILURE(Build(options));
        CreateAtDesignSize(*w);
    }
    // Opens the window and waits until it is online with the levels polled.
    void OpenOnline()
    {
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_TRUE(WaitPolling());
    }

    // Online, and since frame `from` the levels were asked for; with
    // `afterReadAll`, only after the request for everything (the full read).
    bool Polling(int from, bool afterReadAll)
    {
        if (!Conn().IsOnline())
            return false;
        bool readAll = !afterReadAll;
        for (const QString &f : sim->Frames().mid(from)) {
            const QString code = CodeOf(f);
            if (code == QLatin1String(ReadAllCode))
                readAll = true;
            else if (readAll && code == QLatin1String(LevelsCode))
                return true;
        }
        return false;
    }
    bool WaitPolling(int from = 0, bool afterReadAll = false, int ms = 20000)
    {
        return QTest::qWaitFor([&] { return Polling(from, afterReadAll); }, ms);
    }

    // The frames the processor took since frame `from` whose code `keep` accepts.
    template <class Keep>
    QStringList FramesSince(int from, Keep keep)
    {
        QStringList out;
        for (const QString &f : sim->Frames().mid(from))
            if (keep(CodeOf(f)))
                out << f;
        return out;
    }
    // Waits until `count` has not changed over one step of `stepMs`, for at
    // most `rounds` steps.
    template <class Count>
    static void UntilSteady(Count count, int rounds, int stepMs)
    {
        qsizetype last = -1;
        for (int i = 0; i < rounds; ++i) {
            const qsizetype n = count();
            if (n == last)
                return;
            last = n;
            QTest::qWait(stepMs);
        }
    }
};

} // namespace wintest

#endif
