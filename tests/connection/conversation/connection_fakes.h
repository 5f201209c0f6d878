#pragma once

// Test doubles for the connection: a recording window and links that the
// test answers by hand (or through a simulated processor).

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <deque>
#include <ostream>
#include <functional>
#include <memory>
#include <vector>

#include "connection/conversation/connection.h"
#include "connection/links/lnet.h"
#include "support/testbytes.h"

// Readable failure messages for texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace convtest {

// A reply frame as the processor sends it: its unit ID in byte 2.
inline ByteVector ReplyFrame(uint8_t unit, uint8_t code, const ByteVector &data = {})
{
    return HandFrame(unit, 0x00, code, data);
}

// A request frame as the editor packs it.
inline ByteVector RequestFrame(uint8_t unit, uint8_t code, const ByteVector &data = {})
{
    LCmd r(unit, code);
    r.Data = data;
    return LCmd::Pack(r, true);
}

inline QString Hex(const ByteVector &bytes)
{
    QString s;
    for (uint8_t b : bytes)
        s += QString::asprintf("%02X ", b);
    return s.trimmed();
}

struct Sent
{
    ByteVector Frame;
    bool NoMerge = false;
    uint8_t Code() const { return Frame.size() > 5 ? Frame[5] : 0; }
    uint8_t Unit() const { return Frame.size() > 3 ? Frame[3] : 0; }
    ByteVector Data() const
    {
        return Frame.size() >= 9 ? ByteVector(Frame.begin() + 6, Frame.end() - 3) : ByteVector{};
    }
};

// How the connection ended a link: not at all yet, Close (what was handed
// over is delivered first) or Abort (dropped at once).
enum class LinkEnding { Open,
                        Closed,
                        Aborted };

inline const char *EndingName(LinkEnding e)
{
    switch (e) {
    case LinkEnding::Open:
        return "open";
    case LinkEnding::Closed:
        return "Close";
    case LinkEnding::Aborted:
        return "Abort";
    }
    return "?";
}

class FakeLink : public ConnectionLink
{
public:
    FakeLink(LinkKind kind, quint64 serial, LinkEvents &events)
        : Kind(kind),
          Serial(serial),
          Events(events)
    {
    }
    ~FakeLink() override
    {
        if (Alive)
            *Alive = false;
    }

    bool Open(const LinkTarget &target) override
    {
        Target = target;
        if (const auto *serial = std::get_if<SerialTarget>(&target))
            OpenedWith = serial->Path;
        else if (const auto *net = std::get_if<NetTarget>(&target))
            OpenedWith = IpText(net->Ip);
        return OpenResult;
    }
    void Close() override
    {
        Closed = true;
        *EndPtr = LinkEnding::Closed;
    }
    void Abort() override
    {
        Closed = true;
        Aborted = true;
        *EndPtr = LinkEnding::Aborted;
    }
    void Transmit(const ByteVector &frame, bool noMerge) override { Log.push_back({frame, noMerge}); }
    void SetTimeout(int ms) override { Timeouts.push_back(ms); }
    void SetRetries(int count) override { Retries.push_back(count); }
    void SetUncountedResends(int count) override { Uncounted = count; }
    void SetPollPaused(bool paused) override { PollPaused = paused; }
    void SetPollUnitId(int unit) override { PollUnit = unit; }

    // Answers the oldest unanswered request, as the link's one-outstanding
    // rule would: the reply goes to the connection with that request's code.
    void Answer(const ByteVector &reply)
    {
        const int code = Answered < Log.size() ? Log[Answered].Code() : -1;
        ++Answered;
        Events.FrameFromLink(Serial, reply, 0, code);
    }
    void Deliver(const ByteVector &reply, int requestCode) { Events.FrameFromLink(Serial, reply, 0, requestCode); }
    void Status(int code) { Events.StatusFromLink(Serial, code, 0); }
    size_t Unanswered() const { return Log.size() - Answered; }

    LinkKind Kind;
    quint64 Serial;
    LinkEvents &Events;
    bool OpenResult = true;
    LinkTarget Target;
    QString OpenedWith; // the path or the address as text

    bool Closed = false;
    bool Aborted = false; // ended without delivering what it held
    // How the link was ended, kept after the link object is gone.
    std::shared_ptr<LinkEnding> EndPtr = std::make_shared<LinkEnding>(LinkEnding::Open);
    // Kept after the link object is gone.
    std::shared_ptr<std::vector<Sent>> LogPtr = std::make_shared<std::vector<Sent>>();
    std::vector<Sent> &Log = *LogPtr;
    size_t Answered = 0;
    std::vector<int> Timeouts;
    std::vector<int> Retries;
    int Uncounted = 0;
    bool PollPaused = false;
    int PollUnit = 0;
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
};

class FakeFactory : public LinkFactory
{
public:
    std::unique_ptr<ConnectionLink> CreateLink(LinkKind kind, quint64 serial, LinkEvents &events) override
    {
        auto link = std::make_unique<FakeLink>(kind, serial, events);
        link->OpenResult = NextOpenResult;
        Created.push_back(link.get());
        Alive.push_back(link->Alive);
        return link;
    }
    bool HasUsbDevice() const override { return Usb; }
    void RefreshUsbDevices() override { ++Refreshes; }
    void ReopenUsbDevice() override { ++Reopens; }
    void SetDeviceAddress(quint32 ip) override { Address = ip; }

    // The newest link, while it still exists.
    FakeLink *Last() const
    {
        return Created.empty() || !*Alive.back() ? nullptr : Created.back();
    }

    bool NextOpenResult = true;
    bool Usb = false;
    int Refreshes = 0;
    int Reopens = 0;
    quint32 Address = 0;
    std::vector<FakeLink *> Created;
    std::vector<std::shared_ptr<bool>> Alive;
};

// Records what the connection asks of the window, its dialogs and, once
// given to it, its device dialogs.
class RecorderHost : public ConnectionHost, public ConnectionDialogs, public DeviceDialogs
{
public:
    void ShowInformation(const QString &key) override
    {
        Calls << "info " + key;
        Infos << key;
        if (WhileInformationShown)
            WhileInformationShown(key);
    }
    // Runs while the information box is "open" (it is modal: the caller
    // waits for it to close).
    std::function<void(const QString &)> WhileInformationShown;
    void SetProgressText(const QString &key) override { ProgressText = key; }
    void SetProgressMaximum(int maximum) override { ProgressMax = maximum; }
    void SetProgressPosition(int position) override
    {
        ProgressPos = position;
        Positions.push_back(position);
    }
    void ShowProgress(bool modal) override
    {
        Calls << (modal ? "progress modal" : "progress shown");
        ProgressOpen = true;
    }
    void CloseProgress() override
    {
        Calls << "progress closed";
        ProgressOpen = false;
    }
    void ShowUnlockPrompt() override { Calls << "unlock prompt"; }
    void SetUnlockCheckResult(uint8_t result) override { CheckResults.push_back(result); }
    void ShowUnitParameters() override { ++Refills; }
    void ShowLevels(const LevelReading &levels) override { Levels.push_back(levels); }
    void ClearLevels() override { ++LevelClears; }
    void ShowInputSwitch(bool selectable) override { InputSwitch.push_back(selectable); }
    QString ChooseSaveFile(FileKind kind) override
    {
        Calls << (kind == FileKind::Unit ? "unit file chooser" : "preset file chooser");
        return SaveName;
    }
    QString ChooseOpenFile(FileKind) override { return OpenName; }
    void ResetBandSelection() override { Calls << "band selection reset"; }
    void ShowOnline(const QString &linkText) override
    {
        Calls << "online " + linkText;
        LinkText = linkText;
    }
    void ShowOffline() override
    {
        Calls << "offline";
        LinkText = "Disconnected";
    }
    void SetAddressListEnabled(bool enabled) override { AddressListEnabled = enabled; }
    void SetLinkButtonEnabled(bool enabled) override { LinkButtonEnabled = enabled; }
    void SetConnectCaption(bool connected) override { ConnectCaption = connected; }
    void SetMainWindowEnabled(bool enabled) override { WindowEnabled = enabled; }
    void ShowUnitId(int unitId) override { ShownUnitId = unitId; }
    void ShowPresetLabels(int presetNumber, const QByteArray &name) override
    {
        PresetLabel = QString::asprintf("U%02d ", presetNumber) + QString::fromLatin1(name);
    }
    void InvalidateOverlays(int) override {}
    void SetRecallPresetName(int row, const ByteVector &name) override { RecallRows[row] = name; }
    void SetStorePresetName(int row, const ByteVector &name) override { StoreRows[row] = name; }
    void ShowConnectDialog() override
    {
        Calls << "connect dialog";
        DialogVisible = true;
    }
    void HideConnectDialog() override
    {
        Calls << "connect dialog hidden";
        DialogVisible = false;
    }
    bool IsConnectDialogVisible() const override { return DialogVisible; }
    void ResetScanProgress() override { Calls << "scan progress 0"; }

    QStringList Calls;
    QStringList Infos;
    QString ProgressText;
    int ProgressMax = -1;
    int ProgressPos = -1;
    std::vector<int> Positions;
    bool ProgressOpen = false;
    std::vector<uint8_t> CheckResults;
    int Refills = 0;
    std::vector<LevelReading> Levels;
    int LevelClears = 0;
    std::vector<bool> InputSwitch;
    QString SaveName, OpenName;
    QString LinkText;
    bool AddressListEnabled = true;
    bool LinkButtonEnabled = true;
    bool ConnectCaption = false;
    bool WindowEnabled = true;
    int ShownUnitId = 0;
    QString PresetLabel;
    std::map<int, ByteVector> RecallRows, StoreRows;
    bool DialogVisible = true;
};

// Timings that let a test run in milliseconds.
inline ConnectionTimings FastTimings()
{
    ConnectionTimings t;
    t.LevelInterval = 60000; // started by hand where a test wants levels
    t.ProcessShow = 5;
    t.Disconnect = 5;
    t.LinkBroken = 5;
    t.Unlock = 5;
    t.Upload = 5;
    t.UploadWait = 5;
    t.ComScan = 1;
    t.StartConnect = 1;
    return t;
}

// FastTimings with reply time-outs long enough for a loaded machine, for a
// conversation over a real link.
inline ConnectionTimings PatientTimings()
{
    ConnectionTimings t = FastTimings();
    t.ShortReply = 5000;
    t.NetReply = 5000;
    t.LongReply = 5000;
    t.StatusReply = 5000;
    t.TransferReply = 5000;
    return t;
}

inline ScanTimings FastScanTimings()
{
    return {1, 1, 1, 60000, 60000};
}

// Runs the event loop for ms and once more after, so that every timer that
// was due within ms has fired however slow the machine: a test that then sees
// nothing happen has given each of them its chance.
inline void Spin(int ms = 20)
{
    QTest::qWait(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs the event loop until `done` holds, at most two seconds: for what a
// timer must bring about, however loaded the machine is.
template <typename F>
bool Until(F done)
{
    return QTest::qWaitFor(done, 2000);
}

} // namespace convtest
