// The conversation with faulty replies in every state: a simulated processor
// answers each request, and the input decides per reply whether it comes
// whole, short, with another unit byte, twice, after a stale or a made-up
// frame, and which transfer the user starts next. Checked throughout: every
// request is a well-formed frame to the current unit ID; a full read that
// completes leaves the processor's image in the editor (but for the bytes of
// blocks that came short, which are cleared); the slot flags are those the
// reply carried. At the end a clean connect brings the editor online with the
// processor's image, whatever went before.

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>

#include <bitset>
#include <deque>

#include "connection/conversation/connection_fakes.h"
#include "connection/links/linkengine.h"
#include "fuzzsupport.h"
#include "simprocessor.h"

namespace {

using convtest::RecorderHost;

class Harness;

class FuzzLink : public ConnectionLink
{
public:
    FuzzLink(Harness &h, quint64 serial, LinkEvents &events)
        : H(h),
          Serial(serial),
          Events(events) {}
    ~FuzzLink() override;
    bool Open(const LinkTarget &) override { return true; }
    void Close() override {}
    void Abort() override {}
    void Transmit(const ByteVector &frame, bool noMerge) override;
    void SetTimeout(int) override {}
    void SetRetries(int) override {}
    void SetUncountedResends(int) override {}
    void SetPollPaused(bool) override {}
    void SetPollUnitId(int) override {}

    Harness &H;
    quint64 Serial;
    LinkEvents &Events;
};

class Harness : public LinkFactory
{
public:
    explicit Harness(FuzzedDataProvider &in)
        : In(in)
    {
        ConnectionTimings t;
        t.LevelInterval = 600000; // levels are asked for by hand
        t.ProcessShow = t.Disconnect = t.LinkBroken = t.Unlock = t.Upload = t.UploadWait = 0;
        t.ComScan = t.StartConnect = 0;
        Conn.SetTimings(t);
        Conn.SetDeviceDialogs(&Host);
        Conn.Scan().SetTimings({0, 0, 0, 600000, 600000});
        Conn.Scan().SetPortLister([] { return QStringList(); });
    }

    std::unique_ptr<ConnectionLink> CreateLink(LinkKind kind, quint64 serial, LinkEvents &events) override
    {
        auto link = std::make_unique<FuzzLink>(*this, serial, events);
        Link = link.get();
        Kind = kind;
        Pending.clear();
        return link;
    }
    bool HasUsbDevice() const override { return true; }
    void RefreshUsbDevices() override {}
    void ReopenUsbDevice() override {}
    void SetDeviceAddress(quint32) override {}

    void Gone(FuzzLink *link)
    {
        if (Link == link) {
            Link = nullptr;
            Pending.clear();
        }
    }

    // Every request: a whole frame to the unit the editor talks to (the
    // goodbyes and the address setting have units of their own).
    void Sent(FuzzLink *link, const ByteVector &f)
    {
        FUZZ_CHECK(f.size() >= 9 && f.size() <= 61);
        FUZZ_CHECK(f[0] == FrameDle && f[1] == FrameStx && f[2] == 0);
        FUZZ_CHECK(f.size() == size_t(FrameLengthForLen(f[4])));
        FUZZ_CHECK(f[f.size() - 3] == FrameDle && f[f.size() - 2] == FrameEtx);
        const uint8_t code = f[5];
        if (code != MCS_DISCONNECT && code != MCS_SET_IP)
            FUZZ_CHECK(f[3] == Conn.GetUnitId());
        if (code == MCS_READ_BLOCK && f[6] == 0) {
            // A block read starts: what it may find short, or cannot vouch for.
            Cleared.reset();
            Tainted = false;
        }
        if (link == Link)
            Pending.push_back(f);
    }

    static ByteVector Rebuilt(ByteVector f)
    {
        f[4] = uint8_t(f.size() - 8);
        uint8_t x = 0;
        for (size_t i = 0; i + 1 < f.size(); ++i)
            x ^= f[i];
        f.back() = x;
        return f;
    }

    // Hands one frame to the editor, as the link would, and checks what a
    // genuine reply leaves.
    void Deliver(const ByteVector &frame, int requestCode, bool genuine)
    {
        if (!Link)
            return;
        const LCmd reply(frame, true);
        const bool online = Conn.IsOnline();
        // Serial and network replies from another unit are dropped; USB takes any.
        const bool taken = Kind == LinkKind::Usb || reply.Unit == Conn.GetUnitId();
        const int refills = Host.Refills;
        if (reply.Code == MCS_IMAGE_BLOCK && !reply.Data.empty()) {
            if (!genuine) {
                Tainted = true;
            } else if (reply.Data.size() < 51) {
                for (size_t i = 50 * size_t(reply.Data[0]) + reply.Data.size() - 1;
                     i < 50 * size_t(reply.Data[0]) + 50 && i < Cleared.size(); ++i)
                    Cleared.set(i);
            }
        }
        Link->Events.FrameFromLink(Link->Serial, frame, 0, requestCode);
        if (genuine && reply.Code == MCS_READ_ALL && online && taken) {
            for (int k = 0; k < SlotCount; ++k) {
                const bool used = size_t(k) < reply.Data.size() && reply.Data[size_t(k)] == 0xFF;
                FUZZ_CHECK(Conn.GetUnitControl().IsSlotUsed(k) == used);
            }
        }
        if (Host.Refills > refills && reply.Code == MCS_IMAGE_BLOCK && !Tainted) {
            const ParameterImage &mine = Conn.GetUnitControl().Image();
            const ParameterImage &theirs = Sim.CurrentImage();
            for (size_t i = 2; i < mine.size(); ++i)
                FUZZ_CHECK(mine[i] == theirs[i] || (Cleared.test(i) && mine[i] == 0));
        }
    }

    // Answers the outstanding requests one at a time; with faults, the input
    // decides what becomes of each reply.
    void Pump(bool faults, int budget = 400)
    {
        for (int quiet = 0; quiet < 3 && budget > 0;) {
            if (!Link || Pending.empty()) {
                QCoreApplication::processEvents();
                ++quiet;
                continue;
            }
            quiet = 0;
            --budget;
            const ByteVector request = Pending.front();
            Pending.pop_front();
            const int code = request[5];
            ByteVector reply = Sim.Handle(request);
            if (reply.empty()) {
                // No reply after the resends: the link gives up.
                Link->Events.StatusFromLink(Link->Serial, LinkStatusNoReply, request[3]);
                continue;
            }
            Old.push_back(reply);
            if (Old.size() > 16)
                Old.pop_front();
            const int fault = faults && In.remaining_bytes() ? In.ConsumeIntegralInRange<int>(0, 9) : 0;
            switch (fault) {
            case 4: { // short: the payload cut anywhere
                const size_t payload = reply.size() - 9;
                const size_t keep = In.ConsumeIntegralInRange<size_t>(0, payload);
                reply.erase(reply.begin() + 6 + std::ptrdiff_t(keep), reply.end() - 3);
                Deliver(Rebuilt(reply), code, true);
                break;
            }
            case 5: // another unit byte
                reply[2] = In.ConsumeIntegral<uint8_t>();
                Deliver(Rebuilt(reply), code, true);
                break;
            case 6: // twice
                Deliver(reply, code, true);
                Deliver(reply, -1, false);
                break;
            case 7: // a stale reply first
                Deliver(Old[In.ConsumeIntegralInRange<size_t>(0, Old.size() - 1)], code, false);
                Deliver(reply, -1, true);
                break;
            case 8: { // a made-up frame first
                ByteVector made = {FrameDle, FrameStx, In.ConsumeBool() ? uint8_t(Sim.UnitId()) : In.ConsumeIntegral<uint8_t>(),
                                   0, 0, In.ConsumeIntegral<uint8_t>()};
                const ByteVector payload = In.ConsumeBytes<uint8_t>(In.ConsumeIntegralInRange<size_t>(0, 52));
                made.insert(made.end(), payload.begin(), payload.end());
                made.insert(made.end(), {FrameDle, FrameEtx, 0});
                Deliver(Rebuilt(made), code, false);
                Deliver(reply, -1, true);
                break;
            }
            case 9: // lost on the way: the link gives up
                Link->Events.StatusFromLink(Link->Serial, LinkStatusNoReply, request[3]);
                break;
            default:
                Deliver(reply, code, true);
                break;
            }
        }
    }

    void Connect(int kind)
    {
        if (kind == 0)
            Conn.ConnectUsb();
        else if (kind == 1)
            Conn.ConnectCom();
        else
            Conn.ConnectNet();
    }

    // What the user does next, once the link is quiet.
    void Act()
    {
        auto &uc = Conn.GetUnitControl();
        switch (In.ConsumeIntegralInRange<int>(0, 11)) {
        case 0:
            Conn.RereadAfterLink();
            break;
        case 1:
            Conn.UploadAllPresets();
            break;
        case 2:
            Conn.RecallPreset(In.ConsumeIntegralInRange<int>(0, 30));
            break;
        case 3:
            Conn.StorePreset(In.ConsumeIntegralInRange<int>(0, 29), QByteArray::fromStdString(In.ConsumeBytesAsString(14)));
            break;
        case 4:
            Conn.SendFactoryDefault();
            break;
        case 5:
            uc.SetGain(In.ConsumeIntegralInRange<int>(0, 7), In.ConsumeIntegralInRange<uint16_t>(0, 400));
            break;
        case 6: {
            const int ch = In.ConsumeIntegralInRange<int>(4, 7);
            const PeqBandRecord band{In.ConsumeIntegralInRange<uint16_t>(0, 240), In.ConsumeIntegralInRange<uint16_t>(0, 300),
                                     In.ConsumeIntegralInRange<uint8_t>(0, 100), In.ConsumeIntegralInRange<uint8_t>(0, 6)};
            uc.SetPeqBand(ch, In.ConsumeIntegralInRange<int>(0, 6), band, In.ConsumeBool());
            break;
        }
        case 7:
            Conn.CopyChannel(In.ConsumeIntegralInRange<int>(0, 7), In.ConsumeIntegralInRange<int>(0, 7), In.ConsumeBool());
            break;
        case 8:
            uc.SetLinkMask(In.ConsumeIntegralInRange<int>(0, 7), In.ConsumeIntegralInRange<uint16_t>(0, 15));
            break;
        case 9:
            Connect(In.ConsumeIntegralInRange<int>(0, 2));
            break;
        case 10:
            Conn.Disconnect();
            break;
        default:
            Conn.SendCommand(CM_MCS_CMD(uint8_t(Conn.GetUnitId()), MCS_GET_LEVELS), false);
            break;
        }
    }

    // Declared before the connection, which ends the last link as it goes.
    FuzzedDataProvider &In;
    FuzzLink *Link = nullptr;
    LinkKind Kind = LinkKind::Usb;
    std::deque<ByteVector> Pending;
    std::deque<ByteVector> Old;
    std::bitset<ImageLayout::Size> Cleared;
    bool Tainted = false;
    RecorderHost Host;
    procsim::SimProcessor Sim;
    Connection Conn{Host, Host, *this};
};

FuzzLink::~FuzzLink()
{
    H.Gone(this);
}

void FuzzLink::Transmit(const ByteVector &frame, bool noMerge)
{
    Q_UNUSED(noMerge);
    H.Sent(this, frame);
}

std::vector<fuzz::Seed> Seeds()
{
    // Link kind, then per reply a fault (0..3 none) and, once quiet, an action.
    std::vector<fuzz::Seed> seeds;
    seeds.push_back(fuzz::Seed(80, 0)); // a clean connect over USB
    fuzz::Seed faulty(60, 1);
    faulty[0] = 0;
    faulty[40] = 4; // a short reply in the middle of the read
    faulty[41] = 0;
    seeds.push_back(faulty);
    fuzz::Seed actions = {1};
    actions.insert(actions.end(), 48, 0);
    for (uint8_t a : {2, 5, 4, 1, 0, 6, 3, 1, 7})
        actions.insert(actions.end(), {a, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    seeds.push_back(actions);
    return seeds;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static int qtArgc = 1;
    static char name[] = "fuzz_conversation";
    static char *qtArgv[] = {name, nullptr};
    static QCoreApplication app(qtArgc, qtArgv);
    // Faulty replies are what this target feeds: their log lines are made
    // (and so fuzzed) but not printed.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    fuzz::WriteSeeds(*argc, *argv, Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    Harness h(in);
    h.Connect(in.ConsumeIntegralInRange<int>(0, 2));
    h.Pump(true);
    for (int step = 0; step < 12 && in.remaining_bytes() > 0; ++step) {
        h.Act();
        h.Pump(true);
    }

    // A clean connect after whatever happened: online, with the processor's
    // image and slot flags.
    h.Conn.Disconnect();
    QCoreApplication::processEvents();
    h.Conn.SetUnitId(h.Sim.UnitId());
    const int refills = h.Host.Refills;
    h.Conn.ConnectUsb();
    h.Pump(false);
    FUZZ_CHECK(h.Conn.IsOnline());
    FUZZ_CHECK(h.Host.Refills > refills);
    const ParameterImage &mine = h.Conn.GetUnitControl().Image();
    FUZZ_CHECK(std::equal(mine.begin() + 2, mine.end(), h.Sim.CurrentImage().begin() + 2));
    for (int k = 0; k < SlotCount; ++k)
        FUZZ_CHECK(h.Conn.GetUnitControl().IsSlotUsed(k) == h.Sim.PresetPresent(k + 1));
    h.Conn.Disconnect();
    QCoreApplication::processEvents();
    return 0;
}
