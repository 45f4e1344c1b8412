/*
 * Starts a test in RunTest and carries it through in Update, which has to be called regularly:
 * without it neither an answer nor the time limit is noticed. RunTest picks the kind of test,
 * stores it in m_TestRunning (0 none, 1 NAT type, 2 public port) and connects. When Update sees
 * the connection accepted, StartTest sends the matching request, and later packets become
 * m_Status. Success of the public port test does not come through Update but through
 * ReportConnected. The result stays in m_Status after the peer is shut down.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace NetworkKit;

namespace
{
// KitTime is divided by 1000 to give seconds, so 1500 becomes 1.5; the 60-second comparisons below
// rely on that unit.
double Now()
{
    return double(KitTime()) / 1000.0;
}

const int kMessageTestPort = 253;
const int kMessagePortUnreachable = 254;
} // namespace

ConnectionTester::ConnectionTester(const NetAddress& address) : m_Address(address)
{
    m_Peer.AttachPlugin(&m_NatTypeDetection);
}

ConnectionTester::~ConnectionTester()
{
    // m_NatTypeDetection is declared after m_Peer and is therefore destroyed first, so it is
    // detached while both still exist.
    m_Peer.DetachPlugin(&m_NatTypeDetection);
    m_Peer.Shutdown(0);
}

// Abandons a running test, since its answer would concern the old address. Setting the status to
// -1 also lifts the one-minute hold after a failure, because RunTest applies that hold only while
// the status is kTestError.
void ConnectionTester::SetAddress(const NetAddress& address)
{
    m_Address = address;
    m_Status = -1;
    m_TestRunning = 0;
    m_Peer.Shutdown(200);
}

int ConnectionTester::RunTest(bool forceNAT)
{
    return RunTest(forceNAT, HasPublicAddress());
}

int ConnectionTester::RunTest(bool forceNAT, bool hasPublicAddress)
{
    // The hold counts from the start of the failed test: started at 100 s, a call at 130 s still
    // gets kTestError, while one at 161 s goes on to a new test.
    if (m_Status == kTestError)
    {
        if (Now() - m_LastTest <= 60.0)
            return kTestError;
        m_LastTest = Now();
        m_Status = -1;
    }
    // A call during a test neither restarts it nor moves its time limit.
    if (m_TestRunning != 0)
        return -1;
    if (!m_Peer.IsActive() && !m_Peer.Startup(2, 1, 0))
    {
        ErrorString("Failed to initialize network connection before NAT test.");
        return kTestError;
    }
    m_LastTest = Now();
    std::string where = AddressToString(m_Address);
    // forceNAT selects the NAT test even on a device with a public address.
    if (!hasPublicAddress || forceNAT)
    {
        if (!m_Peer.IsConnected(m_Address))
        {
            NetworkLog(kNetworkInfo, nullptr, "Connecting to connection tester at %s", where.c_str());
            if (!m_Peer.Connect(AddressToString(m_Address, false), m_Address.port, "", 12, 500))
            {
                ErrorString("Failed to connect to connection tester during NAT test.");
                return kTestError;
            }
            m_Status = -1;
            m_TestRunning = 1;
            return -1;
        }
        // Already connected: the test starts at once.
        m_Status = -1;
        m_TestRunning = 1;
        StartTest();
        return -1;
    }
    NetworkLog(kNetworkInfo, nullptr, "Starting public address connection test.");
    NetworkManager* manager = GetNetworkManagerPtr();
    // The public test needs a running server, because the port to be probed is that of the game
    // peer.
    if (manager == nullptr || !manager->IsServer())
    {
        m_Status = kPublicIPNoServerStarted;
        m_TestRunning = 0;
        m_Peer.Shutdown(200);
        return kPublicIPNoServerStarted;
    }
    if (!m_Peer.Connect(AddressToString(m_Address, false), m_Address.port, "", 12, 500))
    {
        ErrorString("Failed to connect the connection tester.");
        return kTestError;
    }
    m_Status = -1;
    m_TestRunning = 2;
    return -1;
}

// Runs once the tester is connected: from RunTest if the connection already stood, otherwise from
// Update. With m_TestRunning at 0 it does nothing.
void ConnectionTester::StartTest()
{
    if (m_TestRunning == 1)
    {
        NetworkLog(kNetworkInfo, nullptr, "Starting NAT connection test.");
        m_NatTypeDetection.DetectNATType(m_Address);
    }
    else if (m_TestRunning == 2)
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        // This is the port of the game peer, not of m_Peer, which only carries the request;
        // without a manager it is 0.
        int port = manager != nullptr ? manager->GetPeer().LocalAddress().port : 0;
        BitStream request;
        request.WriteUInt8(kMessageTestPort);
        request.WriteInt32(port);
        m_Peer.Send(request, kHighPriority, kReliable, 0, m_Address, false);
        NetworkLog(kNetworkInfo, nullptr, "Connection Tester requesting test on external IP and port %d", port);
    }
}

// Leaves m_Status alone, so callers can still read the result; the next RunTest starts the peer
// again if it is inactive.
void ConnectionTester::FinishTest()
{
    m_TestRunning = 0;
    m_Peer.Shutdown(200, 0, kLowPriority);
}

void ConnectionTester::ReportConnected()
{
    m_Status = kPublicIPIsConnectable;
    FinishTest();
}

int ConnectionTester::Update()
{
    // m_LastTest was set before connecting, so the 60 seconds cover the connection attempt as well
    // as the test.
    if (m_TestRunning != 0 && Now() - m_LastTest > 60.0)
    {
        LogString("Timeout during connection test");
        m_TestRunning = 0;
        // A failed test is not retried within a minute of its start.
        m_Status = kTestError;
        return kTestError;
    }
    if (!m_Peer.IsActive() || m_TestRunning == 0)
        return m_Status;
    while (std::unique_ptr<Packet> packet = m_Peer.Receive())
    {
        if (packet->length() == 0)
            continue;
        int id = packet->bytes[0];
        std::string sender = AddressToString(packet->sender);
        // Packets end the test unless their case clears this flag, as the accepted, already
        // connected and unknown ones do.
        bool ends = true;
        switch (id)
        {
        case kIDConnectionRequestAccepted:
            StartTest();
            ends = false;
            break;
        case kIDConnectionAttemptFailed:
            NetworkLog(kNetworkInfo, nullptr, "Failed to connect to connection tester at %s", sender.c_str());
            m_Status = kTestError;
            break;
        case kIDAlreadyConnected:
            NetworkLog(kNetworkInfo, nullptr, "Already connected to connection tester, attempting to trigger new test.");
            StartTest();
            ends = false;
            break;
        case kIDNoFreeIncomingConnections:
            NetworkLog(kNetworkLevelError, nullptr, "The connection tester is not accepting new connections, test finished.");
            m_Status = kTestError;
            break;
        case kIDDisconnectionNotification:
            NetworkLog(kNetworkInfo, nullptr, "Disconnected from connection tester.");
            m_Status = kTestError;
            break;
        case kIDConnectionLost:
            NetworkLog(kNetworkLevelError, nullptr, "Lost connection to connection tester.");
            m_Status = kTestError;
            break;
        case kIDConnectionBanned:
            NetworkLog(kNetworkInfo, nullptr, "The connection tester has banned this connection.");
            m_Status = kTestError;
            break;
        case kIDNatTypeDetectionResult:
        {
            // Indexed by the type byte of the reply: 0 gives kPublicIPIsConnectable, 4 gives
            // kLimitedNATPunchthroughSymmetric. A packet without that byte yields -1 and is
            // handled as an invalid type.
            static const int kResults[] = {kPublicIPIsConnectable, kNATPunchthroughFullCone,
                                           kNATPunchthroughAddressRestrictedCone,
                                           kLimitedNATPunchthroughPortRestricted, kLimitedNATPunchthroughSymmetric};
            int type = packet->length() > 1 ? packet->bytes[1] : -1;
            if (type >= 0 && type <= 4)
                m_Status = kResults[type];
            else
            {
                NetworkLog(kNetworkLevelError, nullptr, "Connection Tester returned invalid NAT type.");
                m_Status = kTestError;
            }
            break;
        }
        case kMessagePortUnreachable:
            m_Status = kPublicIPPortBlocked;
            break;
        default:
            NetworkLog(kNetworkInfo, nullptr, "Received invalid message type %d from connection tester at %s", id,
                       sender.c_str());
            ends = false;
            break;
        }
        if (ends && m_TestRunning != 0)
            FinishTest();
        // FinishTest may have shut the peer down inside this loop, so receiving stops once it is
        // inactive.
        if (!m_Peer.IsActive())
            break;
    }
    return m_Status;
}
