#include "SetUpRecorder.h"

namespace acceltest {

namespace {
SetUpRecorder* s_recorder = nullptr;
using StartupFn = int(WSAAPI*)(WORD, LPWSADATA);
using BindFn = int(WSAAPI*)(SOCKET, const sockaddr*, int);
StartupFn s_startup = nullptr;
BindFn s_bind = nullptr;
GetIpAddrTableFn s_query = nullptr;
} // namespace

SetUpRecorder::SetUpRecorder()
    : m_startup("ws2_32.dll", "WSAStartup", reinterpret_cast<void*>(&Startup)),
      m_socket("ws2_32.dll", "WSASocketA", reinterpret_cast<void*>(&MakeSocket)),
      m_bind("ws2_32.dll", "bind", reinterpret_cast<void*>(&Bind)),
      m_ioctl("ws2_32.dll", "WSAIoctl", reinterpret_cast<void*>(&Ioctl)),
      m_savedQuery(g_pfnGetIpAddrTable)
{
    s_startup = m_startup.Original<StartupFn>();
    s_bind = m_bind.Original<BindFn>();
    s_query = m_savedQuery;
    g_pfnGetIpAddrTable = &QueryAddresses;
    s_recorder = this;
}

SetUpRecorder::~SetUpRecorder()
{
    s_recorder = nullptr;
    g_pfnGetIpAddrTable = m_savedQuery;
}

bool SetUpRecorder::Installed() const
{
    return m_startup.Installed() && m_socket.Installed() && m_bind.Installed() && m_ioctl.Installed();
}

int WSAAPI SetUpRecorder::Startup(WORD version, LPWSADATA data)
{
    s_recorder->calls.push_back("WSAStartup");
    s_recorder->versions.push_back(version);
    return s_startup(version, data);
}

DWORD WINAPI SetUpRecorder::QueryAddresses(PMIB_IPADDRTABLE table, PULONG size, BOOL order)
{
    s_recorder->calls.push_back("GetIpAddrTable");
    return s_query(table, size, order);
}

SOCKET WSAAPI SetUpRecorder::MakeSocket(int family, int type, int protocol, LPWSAPROTOCOL_INFOA info, GROUP group,
                                        DWORD flags)
{
    SetUpRecorder& r = *s_recorder;
    r.calls.push_back("WSASocketA");
    r.socketRequest = {family, type, protocol, info, static_cast<unsigned>(group), flags};
    // The platform's own answer (it fails while Windows Sockets is not started), bound by the
    // recorder so that the program's bind can be answered without touching it.
    SOCKET socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket != INVALID_SOCKET) s_bind(socket, reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback);
    r.made = socket;
    return socket;
}

int WSAAPI SetUpRecorder::Bind(SOCKET, const sockaddr* address, int length)
{
    SetUpRecorder& r = *s_recorder;
    r.calls.push_back("bind");
    r.boundLength = length;
    if (address && length >= static_cast<int>(sizeof r.boundTo))
        r.boundTo = *reinterpret_cast<const sockaddr_in*>(address);
    if (r.m_bindError == 0) return 0;
    ::WSASetLastError(r.m_bindError);
    return SOCKET_ERROR;
}

int WSAAPI SetUpRecorder::Ioctl(SOCKET, DWORD code, LPVOID input, DWORD inputBytes, LPVOID output, DWORD outputBytes,
                                LPDWORD returned, LPWSAOVERLAPPED overlapped,
                                LPWSAOVERLAPPED_COMPLETION_ROUTINE completion)
{
    SetUpRecorder& r = *s_recorder;
    r.calls.push_back("WSAIoctl");
    r.ioctl = {code,
               input && inputBytes >= sizeof(DWORD) ? *static_cast<const DWORD*>(input) : 0u,
               inputBytes,
               output != nullptr,
               outputBytes,
               returned != nullptr,
               overlapped != nullptr,
               completion != nullptr};
    // As the host answers a process without the rights receive-all mode needs.
    ::WSASetLastError(WSAEOPNOTSUPP);
    return SOCKET_ERROR;
}

} // namespace acceltest
