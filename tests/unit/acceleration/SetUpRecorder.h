#pragma once
// Watches the capture socket's set-up through the program's import seams, where the host
// cannot perform it (a raw socket with protocol 0 is refused here): WSAStartup is passed on,
// WSASocketA answers with an ordinary datagram socket already bound to loopback (so that a
// worker can read it), bind and WSAIoctl are answered as the test says. Every call is
// recorded, with the address-table query, in the order the program makes them.
#include "ImportHook.h"
#include "acceleration/LocalAddresses.h"
#include <winsock2.h>
#include <string>
#include <vector>

namespace acceltest {

struct SocketRequest {
    int family = -1;
    int type = -1;
    int protocol = -1;
    const void* info = reinterpret_cast<const void*>(1);
    unsigned group = ~0u;
    DWORD flags = ~0u;
};

struct IoctlRequest {
    DWORD code = 0;
    DWORD input = 0; // the 32-bit value the input pointed at
    DWORD inputBytes = 0;
    bool output = false;
    DWORD outputBytes = 0;
    bool returned = false;
    bool overlapped = true;
    bool completion = true;
};

class SetUpRecorder {
public:
    SetUpRecorder();
    ~SetUpRecorder();
    SetUpRecorder(const SetUpRecorder&) = delete;
    SetUpRecorder& operator=(const SetUpRecorder&) = delete;

    bool Installed() const;
    // The error bind reports (0: it succeeds, leaving the socket as it was).
    void FailBind(int error) { m_bindError = error; }

    // "WSAStartup", "GetIpAddrTable", "WSASocketA", "bind", "WSAIoctl", in call order.
    std::vector<std::string> calls;
    std::vector<WORD> versions;
    SocketRequest socketRequest;
    SOCKET made = INVALID_SOCKET;
    sockaddr_in boundTo{};
    int boundLength = 0;
    IoctlRequest ioctl;

private:
    static int WSAAPI Startup(WORD version, LPWSADATA data);
    static SOCKET WSAAPI MakeSocket(int family, int type, int protocol, LPWSAPROTOCOL_INFOA info, GROUP group,
                                    DWORD flags);
    static int WSAAPI Bind(SOCKET socket, const sockaddr* address, int length);
    static int WSAAPI Ioctl(SOCKET socket, DWORD code, LPVOID input, DWORD inputBytes, LPVOID output,
                            DWORD outputBytes, LPDWORD returned, LPWSAOVERLAPPED overlapped,
                            LPWSAOVERLAPPED_COMPLETION_ROUTINE completion);
    static DWORD WINAPI QueryAddresses(PMIB_IPADDRTABLE table, PULONG size, BOOL order);

    ImportHook m_startup;
    ImportHook m_socket;
    ImportHook m_bind;
    ImportHook m_ioctl;
    GetIpAddrTableFn m_savedQuery;
    int m_bindError = 0;
};

} // namespace acceltest
