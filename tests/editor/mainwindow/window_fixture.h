#pragma once

// A main window over recording links and recording dialogs: no network, no
// USB, no serial port of the machine.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "connection/conversation/connection_fakes.h"
#include "connection/conversation/leveldecoding.h"
#include "controls/meter/lprogressbar.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/editordialogs.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/session.h"
#include "support/screenprobe.h"

namespace wintest {

// Creates the form and gives the window its design size: the test screen is
// smaller than that, and the window opens within the screen's room.
inline void CreateAtDesignSize(TfmMain &w)
{
    w.FormCreate();
    w.resize(1124, 727);
}

// Dialogs `Base` that keep the conversation the window hands them, as the
// program's dialogs do (the connect dialog scans and connects through it): the
// tests reach the conversation and its parameter image that way.
template <class Base>
class Keeping : public Base
{
public:
    using Base::Base;
    void Attach(QWidget *window, Connection *connection, TfmMemo *memo, TfmHidData *hidData) override
    {
        Conversation = connection;
        Base::Attach(window, connection, memo, hidData);
    }
    Connection *Conversation = nullptr;
};

// Builds `w` over `dialogs` (further arguments go to the window) and returns
// the conversation the window handed the dialogs.
template <class D, class... Args>
Connection &BuildWindow(std::unique_ptr<TfmMain> &w, std::unique_ptr<D> dialogs, Args &&...args)
{
    D *kept = dialogs.get();
    w = std::make_unique<TfmMain>(std::move(dialogs), std::forward<Args>(args)...);
    if (!kept->Conversation)
        throw std::runtime_error("the window handed its dialogs no conversation");
    return *kept->Conversation;
}

class RecordingDialogsBase : public EditorDialogs
{
public:
    bool ConfirmExit() override
    {
        Calls << "exit";
        return ExitAnswer;
    }
    bool ConfirmFactoryDefault() override
    {
        Calls << "factory";
        return FactoryAnswer;
    }
    void ShowInformation(const QString &key) override { Calls << "info " + key; }
    void SetProgressText(const QString &) override {}
    void SetProgressMaximum(int) override {}
    void SetProgressPosition(int) override {}
    void ShowProgress(bool) override { Calls << "progress"; }
    void CloseProgress() override {}
    void ShowConnectDialog() override
    {
        Calls << "connect dialog";
        ConnectVisible = true;
    }
    void HideConnectDialog() override { ConnectVisible = false; }
    void OnConnectDialogClosed(const std::function<void()> &closed) override { ConnectClosed = closed; }
    // The connect dialog closes as its window would.
    void CloseConnectDialog()
    {
        ConnectVisible = false;
        if (ConnectClosed)
            ConnectClosed();
    }
    bool IsConnectDialogVisible() const override { return ConnectVisible; }
    void ResetScanProgress() override {}
    QString ChooseSaveFile(FileKind) override { return {}; }
    QString ChooseOpenFile(FileKind) override { return OpenFile; }
    void ShowMemo() override { Calls << "memo"; }
    void ShowHidData() override { Calls << "hid data"; }
    void ShowAbout() override { Calls << "about"; }
    bool ConfirmPeqReset(int channel) override
    {
        Calls << QStringLiteral("peq reset %1").arg(channel);
        return PeqResetAnswer;
    }

    bool ExitAnswer = false;
    bool FactoryAnswer = false;
    bool PeqResetAnswer = false;
    bool ConnectVisible = false;
    // What the file chooser for opening a file picks (nothing when empty).
    QString OpenFile;
    QStringList Calls;
    std::function<void()> ConnectClosed;
};
using RecordingDialogs = Keeping<RecordingDialogsBase>;

class WindowTest : public ::testing::Test
{
protected:
    convtest::FakeFactory links;
    RecordingDialogs *dialogs = nullptr;
    std::unique_ptr<TfmMain> w;
    int StartConnectMs = 60000;
    // How long a curve's redraw waits after a change: none (the event loop
    // only, see Settle) unless a test asks for the window's own delay.
    int CurveRedrawMs = 0;

    void SetUp() override { Make(); }

    // A window over the recording dialogs, or over dialogs `D` (then
    // `dialogs` stays null).
    template <class D = RecordingDialogs>
    void Make()
    {
        auto d = std::make_unique<D>();
        if constexpr (std::is_same_v<D, RecordingDialogs>)
            dialogs = d.get();
        else
            dialogs = nullptr;
        EditorTimings timings;
        timings.CurveRedraw = CurveRedrawMs;
        m_conversation = &BuildWindow(w, std::move(d), links, timings);
        // No serial port of this machine is tried.
        Conn().Scan().SetPortLister([] { return QStringList(); });
        // The start-up search for a processor waits this long (a test that
        // opens its own link keeps it out of the way).
        ConnectionTimings t = Conn().GetTimings();
        t.StartConnect = StartConnectMs;
        Conn().SetTimings(t);
        CreateAtDesignSize(*w);
    }

    // The conversation the window handed its dialogs, and its parameter image.
    Connection &Conn() { return *m_conversation; }
    LUnitControl &Image() { return Conn().GetUnitControl(); }

    // The window shows the parameter image anew, as the conversation has it
    // do when no processor is online to be read again.
    void Refill()
    {
        ASSERT_FALSE(Conn().IsOnline()) << "online, the conversation reads the processor instead";
        Conn().RereadAfterLink();
    }

    // Opens a recording serial link, as a found processor would be.
    convtest::FakeLink *Link()
    {
        if (!links.Last()) {
            Conn().SetComPortName(QStringLiteral("/dev/fake"));
            Conn().ConnectCom();
        }
        return links.Last();
    }

    // The processor answers the connect and model requests over the link:
    // the window is online.
    convtest::FakeLink *Handshake()
    {
        convtest::FakeLink *l = Link();
        const QByteArray model("ORBILON V010");
        l->Answer(convtest::ReplyFrame(1, MCS_CONNECT));
        l->Answer(convtest::ReplyFrame(1, MCS_GET_MODEL, ByteVector(model.begin(), model.end())));
        EXPECT_TRUE(Conn().IsOnline());
        return l;
    }
    // The processor answers the status request, saying whether input C has a
    // source to choose, and then sends its levels: the window shows the
    // choice in place of the input's name, or the name.
    void StatusThenLevels(bool inputSwitch)
    {
        convtest::FakeLink *l = Link();
        l->Answer(convtest::ReplyFrame(1, MCS_GET_STATUS, {0, 0, 0, 0, 0, 0, uint8_t(inputSwitch ? 1 : 0)}));
        ByteVector levels(24, 0xFF); // no level on any channel
        levels.push_back(0);
        l->Deliver(HandFrame(1, 0x00, 0x40, levels), -1);
    }

    // How many frames the link has been handed so far (none without a link).
    size_t Mark() { return links.Last() ? links.Last()->Log.size() : 0; }

    // Frames of one command code the link was handed since `from`.
    std::vector<convtest::Sent> FramesOf(uint8_t code, size_t from = 0)
    {
        std::vector<convtest::Sent> out;
        if (auto *l = links.Last())
            for (size_t i = from; i < l->Log.size(); ++i)
                if (l->Log[i].Code() == code)
                    out.push_back(l->Log[i]);
        return out;
    }

    // Every frame the link was handed since `from`, as its bytes.
    std::vector<ByteVector> FramesSince(size_t from)
    {
        std::vector<ByteVector> out;
        if (auto *l = links.Last())
            for (size_t i = from; i < l->Log.size(); ++i)
                out.push_back(l->Log[i].Frame);
        return out;
    }

    // The parameter image as its 430 bytes.
    ByteVector ImageBytes()
    {
        const auto &img = Image().Image();
        return ByteVector(img.begin(), img.end());
    }

    // Changes the parameter image without sending anything.
    template <class F>
    void Offline(F change)
    {
        Conn().SetUpdating(true);
        change(Image());
        Conn().SetUpdating(false);
    }

    template <class T>
    T *Get(const QString &name)
    {
        T *c = w->findChild<T *>(name);
        if (!c) // ends the test as failed rather than touching a null control
            throw std::runtime_error("no control " + name.toStdString());
        return c;
    }
    QString TextOf(const QString &name)
    {
        if (auto *b = w->findChild<QLineEdit *>(name))
            return b->text();
        if (auto *l = w->findChild<QLabel *>(name))
            return l->text();
        ADD_FAILURE() << "no text control " << name.toStdString();
        return {};
    }

    // The object name of the page button that is down, lettered as the
    // shown page's while every other one is lettered white; empty (and the
    // test fails) when the bar shows no such single button.
    QString PageDown()
    {
        QStringList down, lime;
        for (TPageButton *b : Get<QWidget>("rzgFunction")->findChildren<TPageButton *>()) {
            if (b->isChecked())
                down << b->objectName();
            const QColor lettering = screenprobe::Lettering(b);
            if (lettering != QColor(Qt::white))
                lime << b->objectName() + ":" + lettering.name();
        }
        if (down.size() == 1 && lime == QStringList{down[0] + ":#00ff00"})
            return down[0];
        ADD_FAILURE() << "down: " << down.join(' ').toStdString() << "; lettered: " << lime.join(' ').toStdString();
        return {};
    }

    // The channel whose level the large meter of the compressor page (for
    // the outputs) or of the gate page (for the inputs) follows, as its
    // suffix ("Out3", "InC"): every channel is given a level of its own and
    // the large meter is matched against the channels' meters on that page.
    QString MeteredOutput() { return Metered("Comp", "Out", {"1", "2", "3", "4"}); }
    QString MeteredInput() { return Metered("Gate", "In", {"A", "B", "C", "D"}); }

    // Lets the pending curve redraws run, and the repaints they ask for.
    void Settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

private:
    Connection *m_conversation = nullptr;

    QString Metered(const char *page, const QString &side, const QStringList &channels)
    {
        const QString large = QStringLiteral("pbLevel") + QLatin1String(page) + side;
        // A level reply through the link (opened when there is none): about
        // -63, -53, -36 and -30 dB on channels 1 to 4 of either side, which
        // light a different number of segments on each.
        const ByteVector level[4] = {{0x01, 0x00, 0x73}, {0x04, 0x00, 0x95}, {0x20, 0x00, 0x75}, {0x40, 0x00, 0xC3}};
        ByteVector data;
        for (size_t c = 0; c < 8; ++c)
            data.insert(data.end(), level[c % 4].begin(), level[c % 4].end());
        data.push_back(0); // no limiter lamp
        Link()->Deliver(HandFrame(1, 0x00, 0x40, data), -1);
        QStringList matching;
        for (const QString &c : channels)
            if (Get<LProgressBar>(large + c)->GetPosition() == Get<LProgressBar>(large)->GetPosition())
                matching << side + c;
        if (matching.size() == 1)
            return matching[0];
        ADD_FAILURE() << large.toStdString() << " matches " << matching.join(' ').toStdString();
        return {};
    }
};

// A window online over its recording link, counting frames from `from`
// (set past what the connect sent).
class OnlineWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(Link(), nullptr);
        QTest::qWait(10);
        from = Mark();
    }
    size_t from = 0;
};

} // namespace wintest
