#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

#include "connection_fakes.h"

namespace convtest {

// A scripted processor for the handshake and the transfers: it answers each
// request the way the editor expects, and lets a test change single answers.
struct Script
{
    uint8_t Unit = 1;
    QByteArray Model = "ORBILON V010";
    ByteVector Status = {0, 0, 0, 0, 0, 0, 1};
    ByteVector Flags = ByteVector(30, 0);
    uint8_t Preset = 0;
    std::function<ByteVector(int)> Block = [](int b) { return ByteVector(50, uint8_t(b)); };

    ByteVector Respond(const Sent &s) const
    {
        const ByteVector d = s.Data();
        switch (s.Code()) {
        case MCS_CONNECT:
            return ReplyFrame(Unit, 0x10);
        case MCS_GET_MODEL:
            return ReplyFrame(Unit, 0x13, ByteVector(Model.begin(), Model.end()));
        case MCS_GET_STATUS:
            return ReplyFrame(Unit, 0x2C, Status);
        case MCS_READ_ALL:
            return ReplyFrame(Unit, 0x22, Flags);
        case MCS_GET_PRESET_NUMBER:
            return ReplyFrame(Unit, 0x14, {Preset});
        case MCS_READ_PRESET_NAME: {
            ByteVector r = {d.at(0)};
            const QByteArray name = QString::asprintf("Name %02d", d.at(0) + 1).toLatin1().leftJustified(14, '\0');
            r.insert(r.end(), name.begin(), name.end());
            return ReplyFrame(Unit, 0x29, r);
        }
        case MCS_READ_BLOCK: {
            ByteVector r = {d.at(0)};
            const ByteVector b = Block(d.at(0));
            r.insert(r.end(), b.begin(), b.end());
            return ReplyFrame(Unit, MCS_IMAGE_BLOCK, r);
        }
        case MCS_READ_EEPROM:
            return ReplyFrame(Unit, 0x19, ByteVector(34, 0x5A));
        case MCS_READ_PRESET_PAGE: {
            ByteVector r = {d.at(0)};
            r.insert(r.end(), 50, uint8_t(0x30 + d.at(0)));
            return ReplyFrame(Unit, 0x28, r);
        }
        case MCS_DOWNLOAD:
            return ReplyFrame(Unit, 0x25, {d.at(0)});
        case MCS_GET_LEVELS:
            return ReplyFrame(Unit, 0x40, ByteVector(25, 0xFF));
        default:
            return ReplyFrame(Unit, MCS_ACK);
        }
    }
};

class ConnectionTest : public ::testing::Test
{
protected:
    RecorderHost host;
    FakeFactory links;
    Connection conn{host, host, links};
    Script script;
    FakeLink *link = nullptr;

    void SetUp() override
    {
        conn.SetTimings(FastTimings());
        conn.SetDeviceDialogs(&host);
        conn.Scan().SetTimings(FastScanTimings());
        conn.Scan().SetPortLister([] { return QStringList(); });
    }

    FakeLink *Start(LinkKind kind = LinkKind::Com)
    {
        conn.SetComPortName("/dev/ttyFAKE0");
        if (kind == LinkKind::Com)
            conn.ConnectCom();
        else if (kind == LinkKind::Usb)
            conn.ConnectUsb();
        else
            conn.ConnectNet();
        link = links.Last();
        return link;
    }

    // Answers every outstanding request, and those they lead to.
    void Drain(int limit = 1000)
    {
        while (link && links.Last() == link && link->Unanswered() > 0 && limit-- > 0)
            link->Answer(script.Respond(link->Log[link->Answered]));
    }

    // Connects over the given link and runs the full read.
    // The link a reply arrives through: the conversation's own, or, when it
    // has none, a serial link opened for the reply (its connect request left
    // unanswered) and closed again when the carrier goes.
    struct Carrier
    {
        explicit Carrier(ConnectionTest &t)
            : Test(t),
              Link(t.links.Last())
        {
            if (Link)
                return;
            t.conn.SetComPortName("/dev/ttyFAKE0");
            t.conn.ConnectCom();
            Link = t.links.Last();
            Opened = true;
            if (!Link)
                throw std::runtime_error("no link to carry the reply");
        }
        ~Carrier()
        {
            if (Opened)
                Test.conn.Disconnect();
        }
        Carrier(const Carrier &) = delete;
        Carrier &operator=(const Carrier &) = delete;
        ConnectionTest &Test;
        FakeLink *Link;
        bool Opened = false;
    };

    // Whether a level reply now ends a preset file's load (it then closes
    // the progress).
    bool LevelReplyEndsALoad()
    {
        Carrier carrier(*this);
        const qsizetype closed = host.Calls.count("progress closed");
        carrier.Link->Deliver(ReplyFrame(1, 0x40, ByteVector(25, 0xFF)), MCS_GET_LEVELS);
        return host.Calls.count("progress closed") > closed;
    }

    // Whether an acknowledgement of a request a transfer step can wait for
    // now leads anywhere: a frame sent, a progress step, a dialog, a refill.
    // Each such request is acknowledged once, as the processor would.
    bool AnAcknowledgementAdvances()
    {
        Carrier carrier(*this);
        FakeLink *current = carrier.Link;
        const size_t sent = current->Log.size();
        const size_t positions = host.Positions.size();
        const qsizetype calls = host.Calls.size();
        const int refills = host.Refills;
        for (int code : {int(MCS_PRESETNAME), int(MCS_STORE_PRESET), int(MCS_RECALL_PRESET), int(MCS_SELECT_PRESET),
                         int(MCS_WRITE_EEPROM), int(MCS_FACTORY_DEFAULT), int(MCS_COPY_CHANNEL), int(MCS_POLL)})
            current->Deliver(ReplyFrame(1, MCS_ACK), code);
        return current->Log.size() != sent || host.Positions.size() != positions || host.Calls.size() != calls ||
               host.Refills != refills;
    }

    // Whether the conversation still counts a transfer as under way: a
    // disconnect then closes its progress. Leaves the editor offline.
    bool DisconnectClosesAProgress()
    {
        const qsizetype closed = host.Calls.count("progress closed");
        conn.Disconnect();
        return host.Calls.count("progress closed") > closed;
    }

    void Online(LinkKind kind = LinkKind::Com)
    {
        Start(kind);
        Drain();
        ASSERT_TRUE(conn.IsOnline());
    }

    // Whether the level poll runs. With its interval cut to a millisecond, a
    // running poll asks the link for levels at once; a stopped one stays
    // silent through a hundred intervals. The interval is put back after;
    // the level requests stay in the log, unanswered.
    bool LevelsPolled()
    {
        FakeLink *current = links.Last();
        EXPECT_NE(current, nullptr);
        if (!current)
            return false;
        const size_t from = current->Log.size();
        const ConnectionTimings saved = conn.GetTimings();
        ConnectionTimings fast = saved;
        fast.LevelInterval = 1;
        conn.SetTimings(fast);
        const auto askedSince = [&] {
            for (size_t i = from; i < current->Log.size(); ++i)
                if (current->Log[i].Code() == MCS_GET_LEVELS)
                    return true;
            return false;
        };
        bool asked = QTest::qWaitFor(askedSince, 100);
        // One more pass of the event loop after the wait: however slow the
        // machine, a running poll's one-millisecond timer was due by then.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        asked = asked || askedSince();
        conn.SetTimings(saved);
        return asked;
    }

    std::vector<uint8_t> Codes(size_t from = 0) const
    {
        std::vector<uint8_t> codes;
        for (size_t i = from; i < link->Log.size(); ++i)
            codes.push_back(link->Log[i].Code());
        return codes;
    }
};

} // namespace convtest
