#pragma once

// The connection test: a kit peer of its own asks the outside tester what
// connectivity this device has (a NAT-type answer, or whether the tester
// reaches the game peer's port), one test at a time, with a 60-second limit
// and no retry within a minute of a failure.

#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/NetworkPlugins.h"

class ConnectionTester
{
public:
    explicit ConnectionTester(const NetworkKit::NetAddress& address);
    ~ConnectionTester();

    // A result code, -1 while the test runs.
    int RunTest(bool forceNAT);
    // The same with the device's address kind given, for the state machine
    // alone; RunTest asks the device.
    int RunTest(bool forceNAT, bool hasPublicAddress);
    int Update();
    void StartTest();
    void SetAddress(const NetworkKit::NetAddress& address);
    const NetworkKit::NetAddress& GetAddress() const { return m_Address; }
    // The tester reached the game peer: the public-address test passed.
    void ReportConnected();
    int GetStatus() const { return m_Status; }
    int GetTestRunning() const { return m_TestRunning; }
    // Seconds of the kit clock; the start of the last test.
    double GetLastTest() const { return m_LastTest; }
    void SetLastTest(double seconds) { m_LastTest = seconds; }

private:
    void FinishTest();

    int m_Status = -1;
    int m_TestRunning = 0;
    NetworkKit::Peer m_Peer;
    NetworkKit::NatTypeDetectionClient m_NatTypeDetection;
    NetworkKit::NetAddress m_Address;
    double m_LastTest = 0;
};
