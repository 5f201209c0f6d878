#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>
#include <mutex>

#include "connection/links/linkproc.h"

class HostedLinkProc;

// The owner of a transport that lives on the GUI thread for the whole run and
// serves one link at a time: the USB controller (the HID device) and the
// network endpoint (the sockets). A link attaches itself when it is made and
// detaches when it is destroyed; the host hands received bytes to the
// attached link and writes the frames that the link's worker hands over.
class LinkHost : public QObject
{
    Q_OBJECT
public:
    bool HasLink() const { return !link_.isNull(); }

protected:
    explicit LinkHost(QObject *parent)
        : QObject(parent) {}

    // The attached link, or null.
    LinkProc *AttachedLink() const { return link_.data(); }
    // Writes one frame of the attached link (GUI thread; only while a link
    // is attached: frames of a link that is gone vanish).
    virtual void WriteLinkFrame(const LinkFrame &frame) = 0;
    // Called after a link was attached or detached.
    virtual void LinkChanged() {}
    // Waits at most ms for the frames written so far to leave (a link is
    // closing).
    virtual void FlushWrites(int ms) { (void)ms; }

private:
    friend class HostedLinkProc;
    void AttachLink(HostedLinkProc *link);
    void DetachLink(HostedLinkProc *link);

    QPointer<LinkProc> link_;
};

// A link over its host's transport (LUsbProc, LNetProc): attached to the
// host for its whole life; its worker's frames are written by the host, on
// the host's thread. Close writes the frames the worker handed over and the
// host has not yet written before it returns.
class HostedLinkProc : public LinkProc
{
    Q_OBJECT
public:
    ~HostedLinkProc() override;

    // Starts the link. False when already open or there is no host.
    bool Open();
    using LinkProc::Open;
    void Close() override;

    // Frames the worker has handed to the host, not yet written.
    struct Outbox;

protected:
    HostedLinkProc(const LinkProfile &profile, LinkHost *host, QObject *parent);

private:
    // Writes what the outbox holds while this link is the host's (host's thread).
    static void WriteOutbox(const std::shared_ptr<Outbox> &outbox, LinkHost *host, LinkProc *link);

    QPointer<LinkHost> host_;
    std::shared_ptr<Outbox> outbox_;
};
