#pragma once

#include "connection/links/connectionlink.h"

namespace bench {

// Links that go nowhere: the figures measure the editor, not a link.
class NoLinks : public LinkFactory
{
public:
    std::unique_ptr<ConnectionLink> CreateLink(LinkKind, quint64, LinkEvents &) override { return nullptr; }
    bool HasUsbDevice() const override { return false; }
    void RefreshUsbDevices() override {}
    void ReopenUsbDevice() override {}
    void SetDeviceAddress(quint32) override {}
};

// Links that go nowhere but carry replies to the conversation: the newest
// link hands Deliver's frames on, as a processor's answers arrive.
class ReplyLinks : public LinkFactory
{
public:
    std::unique_ptr<ConnectionLink> CreateLink(LinkKind, quint64 serial, LinkEvents &events) override
    {
        m_events = &events;
        m_serial = serial;
        return std::make_unique<Silent>();
    }
    bool HasUsbDevice() const override { return false; }
    void RefreshUsbDevices() override {}
    void ReopenUsbDevice() override {}
    void SetDeviceAddress(quint32) override {}

    void Deliver(const ByteVector &frame, int requestCode)
    {
        if (m_events)
            m_events->FrameFromLink(m_serial, frame, 0, requestCode);
    }

private:
    class Silent : public ConnectionLink
    {
    public:
        bool Open(const LinkTarget &) override { return true; }
        void Close() override {}
        void Abort() override {}
        void Transmit(const ByteVector &, bool) override {}
        void SetTimeout(int) override {}
        void SetRetries(int) override {}
        void SetUncountedResends(int) override {}
        void SetPollPaused(bool) override {}
        void SetPollUnitId(int) override {}
    };
    LinkEvents *m_events = nullptr;
    quint64 m_serial = 0;
};

} // namespace bench
