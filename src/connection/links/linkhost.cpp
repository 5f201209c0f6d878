#include "connection/links/linkhost.h"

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

void LinkHost::PostFrame(const LinkFrame &frame)
{
    QMetaObject::invokeMethod(
        this,
        [this, frame] {
            if (HasLink())
                WriteLinkFrame(frame);
        },
        Qt::QueuedConnection);
}

namespace {

// The worker's side of a hosted link: it hands each frame over to the host.
class HostPort : public LinkPort {
public:
    explicit HostPort(std::function<void(const LinkFrame &)> post) : post_(std::move(post)) {}
    void Write(const LinkFrame &frame, bool) override { post_(frame); }

private:
    std::function<void(const LinkFrame &)> post_;
};

} // namespace

HostedLinkProc::HostedLinkProc(const LinkProfile &profile, LinkHost *host, QObject *parent)
    : LinkProc(profile, parent), host_(host)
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
    LinkHost *host = host_.data();
    return OpenPort(std::make_unique<HostPort>([host](const LinkFrame &frame) { host->PostFrame(frame); }));
}
