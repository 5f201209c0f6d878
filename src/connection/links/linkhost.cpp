#include "connection/links/linkhost.h"

#include <algorithm>
#include <functional>

void LinkHost::AttachLink(HostedLinkProc *link)
{
    link_ = link;
    LinkChanged();
}

void LinkHost::DetachLink(HostedLinkProc *link)
{
    if (link_ == link)
        link_ = nullptr;
    LinkChanged();
}

struct HostedLinkProc::Outbox
{
    std::mutex m;
    std::deque<LinkFrame> frames;
};

namespace {

// The worker's side of a hosted link: it hands each frame over to the host.
class HostPort : public LinkPort
{
public:
    explicit HostPort(std::function<void(const LinkFrame &)> post)
        : post_(std::move(post)) {}
    void Write(const LinkFrame &frame, bool) override { post_(frame); }

private:
    std::function<void(const LinkFrame &)> post_;
};

} // namespace

HostedLinkProc::HostedLinkProc(const LinkProfile &profile, LinkHost *host, QObject *parent)
    : LinkProc(profile, parent),
      host_(host),
      outbox_(std::make_shared<Outbox>())
{
    if (host_)
        host_->AttachLink(this);
}

HostedLinkProc::~HostedLinkProc()
{
    Close();
    if (host_)
        host_->DetachLink(this);
}

bool HostedLinkProc::Open()
{
    if (!host_ || IsOpen())
        return false;
    QPointer<LinkHost> host = host_;
    QPointer<LinkProc> self(this);
    std::shared_ptr<Outbox> outbox = outbox_;
    return OpenPort(std::make_unique<HostPort>([host, self, outbox](const LinkFrame &frame) {
        {
            std::lock_guard g(outbox->m);
            outbox->frames.push_back(frame);
        }
        // Called on the worker thread: the host's thread writes.
        QMetaObject::invokeMethod(
            host.data(), [host, self, outbox] { WriteOutbox(outbox, host.data(), self.data()); },
            Qt::QueuedConnection);
    }));
}

void HostedLinkProc::WriteOutbox(const std::shared_ptr<Outbox> &outbox, LinkHost *host, LinkProc *link)
{
    std::deque<LinkFrame> frames;
    {
        std::lock_guard g(outbox->m);
        frames.swap(outbox->frames);
    }
    // Frames of a link that is gone, or no longer the host's, vanish.
    if (!host || !link || host->link_ != link)
        return;
    for (const LinkFrame &frame : frames)
        host->WriteLinkFrame(frame);
}

void HostedLinkProc::Close()
{
    const bool wasOpen = IsOpen();
    LinkProc::Close();
    WriteOutbox(outbox_, host_.data(), this);
    if (wasOpen && host_)
        host_->FlushWrites(std::max(1, std::min(Timeout(), CloseTimeout() / 2)));
}
