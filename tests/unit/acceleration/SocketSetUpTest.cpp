// The raw capture socket's own set-up, which this host refuses (protocol 0 gives 10043), seen
// through the program's imports: what it asks WSASocketA, bind and WSAIoctl for, what a failed
// bind leads to, and that the dialog starts Windows Sockets before the address table and the
// first run.
#include "CaptureFixture.h"
#include "CloseRecorder.h"
#include "SetUpRecorder.h"
#include "TestSupport.h"
#include "dialog/VelmoraDlg.h"
#include <mstcpip.h>
#include <memory>
#include <ostream>
#include <string>

using namespace acceltest;

namespace {
std::string Dotted(const in_addr& address) { return ::inet_ntoa(address); }

void ExpectRawReceiveAllRequest(const SetUpRecorder& set)
{
    EXPECT_EQ(AF_INET, set.socketRequest.family);
    EXPECT_EQ(SOCK_RAW, set.socketRequest.type);
    EXPECT_EQ(0, set.socketRequest.protocol);
    EXPECT_EQ(nullptr, set.socketRequest.info);
    EXPECT_EQ(0u, set.socketRequest.group);
    EXPECT_EQ(static_cast<DWORD>(WSA_FLAG_OVERLAPPED), set.socketRequest.flags);
    EXPECT_EQ(AF_INET, set.boundTo.sin_family);
    EXPECT_EQ(0, set.boundTo.sin_port);
    EXPECT_EQ(16, set.boundLength);
}

void ExpectReceiveAllAsked(const SetUpRecorder& set)
{
    EXPECT_EQ(static_cast<DWORD>(SIO_RCVALL), set.ioctl.code);
    EXPECT_EQ(1u, set.ioctl.input);
    EXPECT_EQ(4u, set.ioctl.inputBytes);
    EXPECT_TRUE(set.ioctl.output);
    EXPECT_EQ(4u, set.ioctl.outputBytes);
    EXPECT_TRUE(set.ioctl.returned);
    EXPECT_FALSE(set.ioctl.overlapped);
    EXPECT_FALSE(set.ioctl.completion);
}

struct AddressCase {
    const char* name;
    std::initializer_list<const char*> table;
    const char* bound;
};

const AddressCase kAddressCases[] = {
    {"LoopbackThenNetwork", {"127.0.0.1", "192.168.1.7"}, "192.168.1.7"},
    {"AnyAndLoopbackPassedOver", {"0.0.0.0", "127.0.0.1", "10.1.2.3", "192.168.1.7"}, "10.1.2.3"},
    {"OnlyLoopbackAndAnyTakesEntryZero", {"127.0.0.1", "0.0.0.0"}, "127.0.0.1"},
    {"OnlyAnyAndLoopbackTakesEntryZero", {"0.0.0.0", "127.0.0.1"}, "0.0.0.0"},
};

class RawSocketSetUpTest : public CaptureTest, public ::testing::WithParamInterface<AddressCase> {};

struct BindCase {
    const char* name;
    int error;
    bool kept; // whether the set-up goes on as if bound
};

const BindCase kBindCases[] = {
    {"InProgressGoesOnAsBound", WSAEINPROGRESS, true},
    {"AddressNotAvailableClosesTheSocket", WSAEADDRNOTAVAIL, false},
    {"AccessDeniedClosesTheSocket", WSAEACCES, false},
};

class RawSocketBindFailureTest : public CaptureTest, public ::testing::WithParamInterface<BindCase> {};

// Each case shows by its name, in the test's name and wherever its parameter is printed.
template <class Case>
std::string NameOf(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}
void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const BindCase& c, std::ostream* out) { *out << c.name; }
} // namespace

TEST_P(RawSocketSetUpTest, TheRawSocketIsBoundToTheChosenAddressAndAskedForReceiveAll)
{
    SetUpRecorder set;
    ASSERT_TRUE(set.Installed());
    UseAddressTable(GetParam().table);
    BeginCaptureRun();

    std::vector<std::string> order = {"WSASocketA", "bind", "WSAIoctl"};
    EXPECT_EQ(order, set.calls);
    ExpectRawReceiveAllRequest(set);
    EXPECT_EQ(GetParam().bound, Dotted(set.boundTo.sin_addr));
    ExpectReceiveAllAsked(set);
    // Receive-all mode was refused (as without the rights): the run reads the bound socket.
    ASSERT_NE(INVALID_SOCKET, set.made);
    EXPECT_EQ(set.made, g_sockCapture.load());
    EXPECT_EQ(1, g_bAccelerating.load());
    ASSERT_NE(nullptr, CaptureWorkerHandle());
    EXPECT_FALSE(Ended(CaptureWorkerHandle(), 0));
}

INSTANTIATE_TEST_SUITE_P(Tables, RawSocketSetUpTest, ::testing::ValuesIn(kAddressCases), NameOf<AddressCase>);

TEST_P(RawSocketBindFailureTest, OnlyInProgressGoesOnAndTheRunIsOnEitherWay)
{
    const BindCase& c = GetParam();
    CloseRecorder closes;
    ASSERT_TRUE(closes.Installed());
    SetUpRecorder set;
    ASSERT_TRUE(set.Installed());
    set.FailBind(c.error);
    UseAddressTable({"127.0.0.1", "192.168.1.7"});
    BeginCaptureRun();
    UniqueKernelHandle worker = KeepWorkerHandle();
    ASSERT_TRUE(worker);
    ASSERT_NE(INVALID_SOCKET, set.made);
    EXPECT_EQ(1, g_bAccelerating.load());

    if (c.kept) {
        std::vector<std::string> order = {"WSASocketA", "bind", "WSAIoctl"};
        EXPECT_EQ(order, set.calls);
        ExpectReceiveAllAsked(set);
        EXPECT_EQ(set.made, g_sockCapture.load());
        EXPECT_EQ(0, closes.TimesClosed(set.made));
        // The worker reads it.
        ASSERT_TRUE(LoopbackSender().Send(CapturePort(), 40));
        EXPECT_TRUE(WaitUntil([&] { return QueuedBytes(set.made) == 0; }));
        EXPECT_FALSE(Ended(worker.get(), 0));
    } else {
        std::vector<std::string> order = {"WSASocketA", "bind"};
        EXPECT_EQ(order, set.calls);
        EXPECT_EQ(INVALID_SOCKET, g_sockCapture.load());
        // Closed at once on the user-interface thread: it never reached a worker.
        EXPECT_EQ(1, closes.TimesClosed(set.made, 0, ::GetCurrentThreadId()));
        EXPECT_TRUE(Ended(worker.get()));
        EXPECT_EQ(1u, ExitCodeOf(worker.get()));
        EXPECT_EQ(1, closes.TimesClosed(set.made));
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, RawSocketBindFailureTest, ::testing::ValuesIn(kBindCases), NameOf<BindCase>);

namespace {
// The whole dialog, in a process where this test has not started Windows Sockets itself.
class SocketStartOrderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_dialog) {
            if (g_bAccelerating.load() && m_dialog->m_hWnd) m_dialog->OnAccelerate();
            if (m_dialog->m_hWnd) m_dialog->DestroyWindow();
        }
        EXPECT_TRUE(WaitForCaptureWorker());
        // The dialog never cleans up after its start; this test does, for the next one.
        if (m_startedByDialog) ::WSACleanup();
    }

    qvtest::RegistrySandbox m_registry;
    std::unique_ptr<CVelmoraDlg> m_dialog;
    bool m_startedByDialog = false;
};
} // namespace

TEST_F(SocketStartOrderTest, WindowsSocketsStartsBeforeTheAddressTableAndTheFirstRun)
{
    SetUpRecorder set;
    ASSERT_TRUE(set.Installed());
    m_dialog = std::make_unique<CVelmoraDlg>();
    ASSERT_TRUE(m_dialog->Create());
    m_startedByDialog = !set.versions.empty();

    std::vector<std::string> order = {"WSAStartup", "GetIpAddrTable", "WSASocketA", "bind", "WSAIoctl"};
    EXPECT_EQ(order, set.calls);
    std::vector<WORD> versions = {0x0101};
    EXPECT_EQ(versions, set.versions);
    ExpectRawReceiveAllRequest(set);
    // Made after the start, the socket is a real one, and the first run reads it.
    ASSERT_NE(INVALID_SOCKET, set.made);
    EXPECT_EQ(set.made, g_sockCapture.load());
    EXPECT_EQ(1, g_bAccelerating.load());
    EXPECT_STREQ("Status: accelerating\nPress to stop acceleration", qvtest::ItemText(m_dialog->m_hWnd, IDC_ACCELERATE));
}
