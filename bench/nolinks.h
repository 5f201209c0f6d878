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

} // namespace bench
