#include "editor/mainwindow/session.h"

#include <QHostAddress>

#include "connection/links/connectionlinks.h"
#include "connection/links/lnet.h"
#include "connection/links/lusb.h"
#include "connection/links/trafficlog.h"
#include "connection/protocol/constants.h"

EditorSession::EditorSession(ConnectionHost &host, QObject *parent)
    : QObject(parent),
      Log(std::make_unique<TrafficLog>())
{
    Controller = std::make_unique<UsbController>(CreateSystemHidBackend());
    Controller->SetTrafficLog(Log.get());
    Endpoint = std::make_unique<NetEndpoint>();
    Endpoint->SetTrafficLog(Log.get());
    RealLinks = std::make_unique<ProcLinkFactory>(Controller.get(), Endpoint.get());
    RealLinks->SetTrafficLog(Log.get());
    Conversation = std::make_unique<Connection>(host, *RealLinks);
    // A processor found by the discovery becomes the one to connect to.
    connect(Endpoint.get(), &NetEndpoint::DeviceIpChanged, this, [this](quint32 ip) {
        if (Conversation)
            Conversation->UseDeviceIp(ip);
    });
    // The connect dialog follows the network attempt's TCP client.
    connect(Endpoint.get(), &NetEndpoint::TcpConnecting, this, [this] {
        if (Conversation)
            Conversation->Scan().NetConnecting();
    });
    connect(Endpoint.get(), qOverload<const QString &>(&NetEndpoint::TcpConnected), this, [this](const QString &address) {
        if (Conversation)
            Conversation->Scan().NetConnected(address);
    });
    connect(Controller.get(), &UsbController::DeviceUnplugged, this, [this] {
        if (Conversation)
            Conversation->UsbDeviceUnplugged();
    });
}

EditorSession::EditorSession(ConnectionHost &host, LinkFactory &links, QObject *parent)
    : QObject(parent),
      Log(std::make_unique<TrafficLog>()),
      Conversation(std::make_unique<Connection>(host, links))
{
}

EditorSession::~EditorSession()
{
    Shutdown();
}

bool EditorSession::StartNetwork()
{
    if (!Endpoint)
        return false;
    const bool bound = Endpoint->Bind();
    Endpoint->SetPeerPorts(NetUdpPort, NetTcpPort);
    Endpoint->GetLocalAddress();
    Endpoint->SetDeviceIp(Conversation ? Conversation->GetDeviceIp() : Endpoint->DeviceIp());
    Endpoint->SendDiscovery();
    return bound;
}

void EditorSession::StartUsb()
{
    if (Controller)
        Controller->Start();
}

void EditorSession::Shutdown()
{
    // The conversation's end closes its links: serial, USB, network.
    Conversation.reset();
}
