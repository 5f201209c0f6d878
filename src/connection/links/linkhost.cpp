#include "connection/links/linkhost.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <deque>
#include <mutex>

LinkHost::Attachment::Attachment(LinkHost *host, LinkProc *link)
    : m_host(host),
      m_link(link)
{
    if (m_host) {
        m_host->m_link = m_link;
        m_host->LinkChanged();
    }
}

LinkHost::Attachment::~Attachment()
{
    if (!m_host)
        return;
    if (m_host->m_link == m_link)
        m_host->m_link = nullptr;
    m_host->LinkChanged();
}

// The worker's side of a link over a host: Write hands the frame to the
// outbox and asks the host's thread to write it; Flush runs on that thread.
class LinkHost::Port : public LinkPort
{
public:
    Port(LinkHost *host, LinkProc *link)
        : m_host(host),
          m_link(link),
          m_outbox(std::make_shared<Outbox>()) {}

    // Worker thread.
    void Write(const LinkFrame &frame, bool resend) override
    {
        {
            std::lock_guard g(m_outbox->m);
            m_outbox->frames.push_back({frame, resend});
        }
        QMetaObject::invokeMethod(
            m_host.data(), [host = m_host, link = m_link, outbox = m_outbox] { WriteOut(*outbox, host, link); },
            Qt::QueuedConnection);
    }

    // The link's own thread, which is the host's: the frame is written at
    // once, after what the worker handed over before it.
    bool WriteNow(const LinkFrame &frame) override
    {
        if (!m_host || QThread::currentThread() != m_host->thread())
            return false;
        {
            std::lock_guard g(m_outbox->m);
            m_outbox->frames.push_back({frame, false});
        }
        WriteOut(*m_outbox, m_host, m_link);
        return true;
    }

    // GUI thread, after the worker has ended.
    void Flush(int ms) override
    {
        WriteOut(*m_outbox, m_host, m_link);
        if (m_host)
            m_host->FlushWrites(std::max(1, ms));
    }

    // GUI thread, after the worker has ended: nothing handed over is written.
    void Discard() override
    {
        {
            std::lock_guard g(m_outbox->m);
            m_outbox->frames.clear();
        }
        if (m_host && m_link && m_host->m_link == m_link)
            m_host->DiscardWrites();
    }

private:
    // Frames handed over by the worker, not yet written.
    struct Outbox
    {
        struct Entry
        {
            LinkFrame frame;
            bool resend = false;
        };
        std::mutex m;
        std::deque<Entry> frames;
    };

    // Writes what the outbox holds while the link is the host's (GUI thread).
    static void WriteOut(Outbox &outbox, const QPointer<LinkHost> &host, const QPointer<LinkProc> &link)
    {
        std::deque<Outbox::Entry> frames;
        {
            std::lock_guard g(outbox.m);
            frames.swap(outbox.frames);
        }
        if (!host || !link || host->m_link != link)
            return;
        for (const Outbox::Entry &e : frames)
            host->WriteLinkFrame(e.frame, e.resend);
    }

    const QPointer<LinkHost> m_host;
    const QPointer<LinkProc> m_link;
    const std::shared_ptr<Outbox> m_outbox;
};

std::unique_ptr<LinkPort> LinkHost::Attachment::OpenPort() const
{
    if (!m_host)
        return nullptr;
    return std::make_unique<Port>(m_host.data(), m_link);
}
