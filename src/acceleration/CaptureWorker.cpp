#include "acceleration/CaptureRun.h"
#include "Framework.h"
#include <memory>
#include <utility>

std::atomic<int> g_bAccelerating{0};
CaptureWorkerPause g_pfnCaptureWorkerPause = nullptr;

CaptureStop::CaptureStop() : m_event(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

void CaptureStop::Request()
{
    m_requested.store(true, std::memory_order_release);
    if (m_event) ::SetEvent(m_event.get());
}

namespace {
constexpr int kReceiveBufferBytes = 1600;

// What a worker takes over at its start: from then on the socket is the worker's alone.
struct CaptureRunState {
    UniqueSocket socket;
    std::shared_ptr<CaptureStop> stop;
};

// The latest worker as the user-interface thread knows it: our own handle to its thread (the
// thread object deletes itself, and its handle with it, when the thread ends) and its run's
// stop signal. Used by the user-interface thread only; at exit it is let go without waiting.
struct WorkerRecord {
    UniqueKernelHandle thread;
    std::shared_ptr<CaptureStop> stop;
};
WorkerRecord s_worker;

void StartCaptureWorker(UniqueSocket socket)
{
    auto run = std::make_unique<CaptureRunState>();
    run->socket = std::move(socket);
    run->stop = std::make_shared<CaptureStop>();
    CWinThread* thread = AfxBeginThread(&CaptureThreadProc, run.get(), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread) {
        // No worker: the socket never left this thread and is closed with the run here.
        g_sockCapture = INVALID_SOCKET;
        return;
    }
    HANDLE process = ::GetCurrentProcess();
    HANDLE copy = nullptr;
    if (::DuplicateHandle(process, thread->m_hThread, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        s_worker.thread.reset(copy);
        s_worker.stop = run->stop;
    } else {
        // A worker that cannot be waited for could still be reading when the next run starts
        // its own: this one starts stopped, closes its socket and ends without reading.
        run->stop->Request();
        g_sockCapture = INVALID_SOCKET;
    }
    run.release(); // the worker's from here on
    thread->ResumeThread();
}

// Raises the latest run's stop and waits (bounded) for its worker; true when none is left.
bool StopCaptureWorker()
{
    if (s_worker.stop) s_worker.stop->Request();
    return WaitForCaptureWorker();
}

UINT WorkOn(std::unique_ptr<CaptureRunState> run)
{
    if (!run) return 1u;
    const SOCKET socket = run->socket.get();
    if (g_pfnCaptureWorkerPause) g_pfnCaptureWorkerPause(socket);
    // The set-up failed: there is nothing to read.
    if (socket == INVALID_SOCKET) return run->stop->Requested() ? 0u : 1u;
    const UINT code = RunCaptureLoop(socket, *run->stop).exitCode;
    if (code != 0) {
        // Given up while the run is still on: the socket stops being named as the run's before
        // its handle goes.
        SOCKET named = socket;
        g_sockCapture.compare_exchange_strong(named, INVALID_SOCKET);
    }
    return code; // the run goes here: its socket is closed after its last use, by its worker
}
} // namespace

CaptureLoopResult RunCaptureLoop(SOCKET socket, const CaptureStop& stop)
{
    // Woken by a datagram or by the stop, whichever comes first; never by anything done to
    // the socket from outside. The readiness event resets itself as it wakes the worker, which
    // saves a call per wake-up.
    UniqueKernelHandle readable(::CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (!stop.Valid() || !readable || ::WSAEventSelect(socket, readable.get(), FD_READ) == SOCKET_ERROR)
        return {1u, 0};
    const HANDLE wakers[] = {stop.Event(), readable.get()};
    char buffer[kReceiveBufferBytes];
    sockaddr_in source{};
    int sourceLength = sizeof source;
    unsigned long datagrams = 0;
    // Checked between datagrams too, so that a flood that never leaves the queue empty does
    // not keep the worker from its stop.
    while (!stop.Requested()) {
        int received = ::recvfrom(socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&source), &sourceLength);
        if (received != SOCKET_ERROR) {
            ++datagrams;
            continue;
        }
        int error = ::WSAGetLastError();
        // A datagram longer than the buffer is dropped like any other.
        if (error == WSAEMSGSIZE) {
            ++datagrams;
            continue;
        }
        if (error != WSAEWOULDBLOCK) return {1u, datagrams};
        // The queue is empty. The receive that said so re-armed the readiness signal, so a
        // datagram arriving from here on sets it (a signal left from one already read only
        // costs an empty receive).
        DWORD woken = ::WSAWaitForMultipleEvents(2, wakers, FALSE, WSA_INFINITE, FALSE);
        if (woken == WSA_WAIT_EVENT_0) break;
        if (woken != WSA_WAIT_EVENT_0 + 1) return {1u, datagrams};
    }
    return {0u, datagrams};
}

UINT CaptureThreadProc(LPVOID run)
{
    // AfxEndThread does not unwind this stack: the run is gone before it is called.
    UINT code = WorkOn(std::unique_ptr<CaptureRunState>(static_cast<CaptureRunState*>(run)));
    AfxEndThread(code);
}

bool WaitForCaptureWorker(DWORD boundMs)
{
    if (s_worker.thread && ::WaitForSingleObject(s_worker.thread.get(), boundMs) != WAIT_OBJECT_0) return false;
    s_worker = {};
    return true;
}

HANDLE CaptureWorkerHandle() { return s_worker.thread.get(); }

void BeginCaptureRun()
{
    const bool previousGone = StopCaptureWorker();
    g_bAccelerating = 1;
    // The previous worker has not ended within the bound (it has no reason not to, but cannot
    // be forced): it may still read its own socket, so no second reader starts beside it. This
    // run shows as on and reads nothing; the next stop and start wait for that worker again.
    if (!previousGone) {
        g_sockCapture = INVALID_SOCKET;
        return;
    }
    UniqueSocket socket = OpenCaptureSocket();
    g_sockCapture = socket.get();
    StartCaptureWorker(std::move(socket));
}

void EndCaptureRun()
{
    g_bAccelerating = 0;
    g_sockCapture = INVALID_SOCKET;
    StopCaptureWorker();
}
