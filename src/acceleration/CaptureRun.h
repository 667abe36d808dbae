#pragma once
// The capture side of an acceleration run: the socket that reads every IPv4 datagram of the
// chosen local address, and the one worker thread that drains it.
//
// Ownership: the user-interface thread sets the run's socket up; from then on the socket
// belongs to the run's worker, which alone uses it and closes it after its last receive. No
// other thread makes a call with that handle, so none can meet a value that the system has
// closed and handed out again. The stop does not touch the socket: it raises the run's stop
// signal, which the worker waits on together with the socket, and waits for the worker for at
// most kCaptureWorkerBoundMs. There is never more than one worker: a run started while the
// previous worker has not ended within the bound is marked on but reads nothing (see
// BeginCaptureRun). Leaving the program does not stop a run or wait for its worker.
#include <winsock2.h>
#include "Handle.h"
#include <atomic>

// 1 while a run is on, 0 otherwise. Written by the user-interface thread only; it drives what
// the dialog shows, while each worker follows its own run's stop signal.
extern std::atomic<int> g_bAccelerating;
// The handle of the socket the current run's worker reads, published for identification
// (which socket the run has, what it is bound to); INVALID_SOCKET when no run is on, after a
// failed set-up, when the run reads nothing, and once the worker has given its socket up after
// a failed receive. Set by the start and cleared by the stop (user-interface thread); the
// worker clears it, if it still names its socket, before it closes that socket early. Nobody
// but the worker calls anything with it, and a reader on another thread may only ask about it
// while it knows the worker is still reading.
extern std::atomic<SOCKET> g_sockCapture;

// How long the user-interface thread waits for a stopped worker to end.
constexpr DWORD kCaptureWorkerBoundMs = 2000;

// The stop signal of one run, shared by the user-interface thread and the run's worker (each
// holds a reference, so neither ever signals or waits on a closed event).
class CaptureStop {
public:
    CaptureStop();
    bool Valid() const { return static_cast<bool>(m_event); }
    void Request();
    bool Requested() const { return m_requested.load(std::memory_order_acquire); }
    // A manual-reset event, set by Request.
    HANDLE Event() const { return m_event.get(); }

private:
    UniqueKernelHandle m_event;
    std::atomic<bool> m_requested{false};
};

// The run's start: stops and waits for the previous worker (up to the bound), marks the run
// on, sets the socket up and starts a worker that owns it. The run is on whatever the socket's
// set-up achieved.
void BeginCaptureRun();
// The run's stop: marks the run off, raises its stop signal and waits (up to the bound) for
// the worker to close its socket and end.
void EndCaptureRun();

// The first local address other than "127.0.0.1" and "0.0.0.0", or entry 0 of the table.
const char* ChooseBindAddress();
// Creates the capture socket, binds it to the chosen address and asks for receive-all mode.
// Returns it, or an empty socket when it cannot be created or bound (then it is closed here:
// it never reached a worker).
UniqueSocket OpenCaptureSocket();

// How the receive loop ended and how many datagrams it read and dropped.
struct CaptureLoopResult {
    UINT exitCode; // 0 after a stop, 1 after a failed receive or wait
    unsigned long datagrams;
};
// Receives and drops datagrams from socket until stop is requested, sleeping on the socket's
// readiness and the stop together when nothing is waiting. The socket stays the caller's (it
// is left in non-blocking mode).
CaptureLoopResult RunCaptureLoop(SOCKET socket, const CaptureStop& stop);
// The worker's thread procedure. Its parameter is the run the worker takes over (its socket
// and its stop signal); the worker closes the socket after the loop and ends with the loop's
// code, or with 1 at once when the run has no socket.
UINT CaptureThreadProc(LPVOID run);
// Waits up to boundMs for the latest worker to end and then lets its handle go; true when no
// worker is left (at once when there is none).
bool WaitForCaptureWorker(DWORD boundMs = kCaptureWorkerBoundMs);
// The latest worker's thread handle, or null once it has been seen to end.
HANDLE CaptureWorkerHandle();

// Creates the socket a run captures with. The program's is a raw IPv4 socket; the loop can
// also be driven with an ordinary datagram socket.
using CaptureSocketFactory = SOCKET (*)();
extern CaptureSocketFactory g_pfnCreateCaptureSocket;
SOCKET CreateRawCaptureSocket();

// Called by a worker with its socket after it has taken over its run and before it first
// waits or receives; null in the program. Tests hold the worker here.
using CaptureWorkerPause = void (*)(SOCKET socket);
extern CaptureWorkerPause g_pfnCaptureWorkerPause;
