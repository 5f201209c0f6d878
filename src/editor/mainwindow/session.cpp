/*
 * Builds and owns what the editor needs to talk to the processor: one traffic log shared by the
 * USB controller, the network endpoint, the link factory and the conversation. The real
 * constructor wires the endpoint's and controller's signals to the conversation; the test
 * constructor only makes the log and a conversation on the given factory. Members are destroyed in
 * reverse order of declaration, so the conversation always goes before the links it uses.
 */
#include "editor/mainwindow/session.h"

#include <QHostAddress>

#include "connection/links/connectionlinks.h"
#include "connection/links/lnet.h"
#include "connection/links/lusb.h"
#include "connection/links/trafficlog.h"
#include "connection/protocol/constants.h"

EditorSession::EditorSession(ConnectionHost &window, ConnectionDialogs &dialogs, QObject *parent)
    : QObject(parent),
      m_log(std::make_unique<TrafficLog>())
{
    // The log already exists from the initializer list, so every part can be given it here.
    m_controller = std::make_unique<UsbController>(CreateSystemHidBackend());
    m_controller->SetTrafficLog(m_log.get());
    m_endpoint = std::make_unique<NetEndpoint>();
    m_endpoint->SetTrafficLog(m_log.get());
    m_realLinks = std::make_unique<ProcLinkFactory>(m_controller.get(), m_endpoint.get());
    m_realLinks->SetTrafficLog(m_log.get());
    // The conversation opens its links through the factory made just above.
    m_conversation = std::make_unique<Connection>(window, dialogs, *m_realLinks);
    // A processor found by the discovery becomes the one to connect to.
    connect(m_endpoint.get(), &NetEndpoint::DeviceIpChanged, this, [this](quint32 ip) {
        // After Shutdown the conversation is null, and late signals are ignored.
        if (m_conversation)
            m_conversation->UseDeviceIp(ip);
    });
    // The connect dialog follows the network attempt's TCP client.
    connect(m_endpoint.get(), &NetEndpoint::TcpConnecting, this, [this] {
        if (m_conversation)
            m_conversation->Scan().NetConnecting();
    });
    connect(m_endpoint.get(), qOverload<const QString &>(&NetEndpoint::TcpConnected), this, [this](const QString &address) {
        if (m_conversation)
            m_conversation->Scan().NetConnected(address);
    });
    connect(m_controller.get(), &UsbController::DeviceUnplugged, this, [this] {
        if (m_conversation)
            m_conversation->UsbDeviceUnplugged();
    });
}

EditorSession::EditorSession(ConnectionHost &window, ConnectionDialogs &dialogs, LinkFactory &links,
                             QObject *parent)
    : QObject(parent),
      m_log(std::make_unique<TrafficLog>()),
      m_conversation(std::make_unique<Connection>(window, dialogs, links))
{
}

EditorSession::~EditorSession()
{
    // The conversation is ended before the factory, endpoint and controller are destroyed.
    Shutdown();
}

bool EditorSession::StartNetwork()
{
    if (!m_endpoint)
        return false;
    // The remaining steps run even when binding failed; the result is only reported.
    const bool bound = m_endpoint->Bind();
    m_endpoint->SetPeerPorts(NetUdpPort, NetTcpPort);
    m_endpoint->GetLocalAddress();
    // The conversation's device address wins; without a conversation the endpoint keeps its own.
    m_endpoint->SetDeviceIp(m_conversation ? m_conversation->GetDeviceIp() : m_endpoint->DeviceIp());
    m_endpoint->SendDiscovery();
    return bound;
}

void EditorSession::StartUsb()
{
    if (m_controller)
        m_controller->Start();
}

void EditorSession::Shutdown()
{
    // The conversation's end closes its links: serial, USB, network.
    m_conversation.reset();
}
