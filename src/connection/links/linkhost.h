#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "connection/links/linkproc.h"

// The owner of a transport that lives on the GUI thread for the whole run and
// serves one link at a time: the USB controller (the HID device) and the
// network endpoint (the sockets). It must outlive every link made with it.
//
// A link holds an Attachment to its host for its whole life: while it lives,
// the host serves that link, hands it the received bytes (LinkProc::Receive,
// or LinkProc::ReceiveFrame for frames the host has found itself) and writes
// its frames. The link opens on the host's port (Attachment::OpenPort): its
// worker hands each frame to the port, and the host writes it on its own
// thread, in order, while the link is still attached. Frames of a link that
// is gone, or no longer the host's, vanish. When the link closes, the port's
// Flush (on the GUI thread, the worker having ended) writes what the worker
// handed over and the host has not yet written, then gives it what is left of
// the reply time-out to leave (FlushWrites). A link ended at once (Abort)
// has the frames not yet written dropped instead, and the host discards what
// its transport has not delivered (DiscardWrites).
class LinkHost : public QObject
{
    Q_OBJECT
public:
    bool HasLink() const { return !m_link.isNull(); }

    // A link's hold on its host (GUI thread): made with the link, it makes
    // the link the one the host serves, replacing any other; destroyed with
    // the link, it lets the link go. The link closes before its Attachment
    // goes, so that its closing writes still reach the host.
    class Attachment
    {
    public:
        Attachment(LinkHost *host, LinkProc *link);
        ~Attachment();
        Attachment(const Attachment &) = delete;
        Attachment &operator=(const Attachment &) = delete;

        // A port for the link's worker over the host's transport; null when
        // there is no host.
        std::unique_ptr<LinkPort> OpenPort() const;

    private:
        QPointer<LinkHost> m_host;
        LinkProc *m_link;
    };

protected:
    explicit LinkHost(QObject *parent)
        : QObject(parent) {}

    // The attached link, or null.
    LinkProc *AttachedLink() const { return m_link.data(); }
    // Writes one frame of the attached link (GUI thread; only while a link
    // is attached); resend is true for the worker's resends.
    virtual void WriteLinkFrame(const LinkFrame &frame, bool resend) = 0;
    // Called after a link was attached or detached.
    virtual void LinkChanged() {}
    // Waits at most ms for the frames written so far to leave (a link is
    // closing).
    virtual void FlushWrites(int ms) { (void)ms; }
    // Drops what the transport holds undelivered (the attached link is being
    // ended at once).
    virtual void DiscardWrites() {}

private:
    class Port;

    QPointer<LinkProc> m_link;
};
