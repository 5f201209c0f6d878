#include "connection/links/linkhost.h"

#include <QMetaObject>

#include <algorithm>
#include <deque>
#include <mutex>

LinkHost::Attachment::Attachment(LinkHost *host, LinkProc *link)
    : host_(host),
      link_(link)
{
    if (host_) {
        host_->link_ = link_;
        host_->LinkChanged();
    }
}

LinkHost::Attachment::~Attachment()
{
    if (!host_)
        return;
    if (host_->link_ == link_)
        host_->link_ = nullptr;
    host_->LinkChanged();
}

// The worker's side of a link over a host: Write hands the frame to the
// outbox and asks the host's thread to write it; Flush runs on that thread.
class LinkHost::Port : public LinkPort
{
public:
    Port(LinkHost *host, LinkProc *link)
        : host_(host),
          link_(link),
          outbox_(std::make_shared<Outbox>()) {}

    // Worker thread.
    void Write(const LinkFrame &frame, bool) override
    {
        {
            std::lock_guard g(outbox_->m);
            outbox_->frames.push_back(frame);
        }
        QMetaObject::invokeMethod(
            host_.data(), [host = host_, link = link_, outbox = outbox_] { WriteOut(*outbox, host, link); },
            Qt::QueuedConnection);
    }

    // GUI thread, after the worker has ended.
    void Flush(int ms) override
    {
        WriteOut(*outbox_, host_, link_);
        if (host_)
            host_->FlushWrites(std::max(1, ms));
    }

private:
    // Frames handed over by the worker, not yet written.
    struct Outbox
    {
        std::mutex m;
        std::deque<LinkFrame> frames;
    };

    // Writes what the outbox holds while the link is the host's (GUI thread).
    static void WriteOut(Outbox &outbox, const QPointer<LinkHost> &host, const QPointer<LinkProc> &link)
    {
        std::deque<LinkFrame> frames;
        {
            std::lock_guard g(outbox.m);
            frames.swap(outbox.frames);
        }
        if (!host || !link || host->link_ != link)
            return;
        for (const LinkFrame &frame : frames)
            host->WriteLinkFrame(frame);
    }

    const QPointer<LinkHost> host_;
    const QPointer<LinkProc> link_;
    const std::shared_ptr<Outbox> outbox_;
};

std::unique_ptr<LinkPort> LinkHost::Attachment::OpenPort() const
{
    if (!host_)
        return nullptr;
    return std::make_unique<Port>(host_.data(), link_);
}
