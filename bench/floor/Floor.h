#pragma once
// The floor: the main dialog's template run by the system's dialog manager alone, making the
// platform calls that Quorvex makes at start and once a second and nothing else. What Quorvex
// costs beyond this is what its framework, skin, tray object and controls cost.
//
// The required floor (QUORVEX_FLOOR_REQUIRED) also makes the platform do everything Quorvex's
// behaviour asks of it, whoever writes the program: the common controls first, a tooltip
// window for each of the four buttons, the value labels redrawn by hiding and showing them
// over the dialog's null background brush, and the capture socket with its worker thread.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <shellapi.h>
#include <array>
#include <atomic>
#include <string>
#include <vector>
#include "Handle.h"

class Floor {
public:
    explicit Floor(HINSTANCE instance);

    // At WM_INITDIALOG, in Quorvex's order: interface table, updater, timer 1, tray icon,
    // Windows Sockets, address table, timer 2.
    void Start(HWND dialog);
    // Timer 1: duration clock, interface counters, connection state.
    void StatisticsTick();
    // Timer 2: acceleration clock.
    void AccelerationTick();
    // At WM_DESTROY: the tray icon goes with the window, as Quorvex's does; a capture
    // started by StartCapture ends.
    void End();

    // The capture's platform side, for the floor variant that carries it: a raw socket in
    // receive-all mode on the first address that is not loopback or unset, drained by a thread
    // of its own, as Quorvex's acceleration does at start (FloorCapture.cpp).
    void StartCapture(const MIB_IPADDRTABLE& addresses);
    // The four buttons' tooltips, as Quorvex sets them at start (FloorRequired.cpp): one
    // tooltip window owned by each button, created inactive with a maximum width, then tool 1
    // on the button's window with its client rectangle and text, the text set, and activated.
    void AddTooltips();
    // Into the notification area as Quorvex goes (FloorRequired.cpp): the dialog's parent
    // becomes a hidden pop-up window made on first use, and WS_VISIBLE leaves its style (a
    // style change only, nothing moved or redrawn).
    void HideToTray();

private:
    struct Clock {
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
    };
    // One value field and the text it shows: the text is set only when it changes, which is
    // what Quorvex's data exchange does too. A label that blinks is hidden while its text is
    // stored and shown again, so that the dialog paints the background under the old text.
    struct Field {
        int id;
        bool blinks;
        std::string shown;
        HWND label = nullptr; // looked up once
    };

    void Show(Field& field, const char* text);
    static DWORD WINAPI Drain(LPVOID floor);
    void EndCapture();
    static void Step(Clock& clock, char* text, size_t size);

    HWND m_dialog = nullptr;
    HICON m_icon;
    NOTIFYICONDATAA m_tray{};
    bool m_trayAdded = false;
    using GetIfTableFunction = DWORD(WINAPI*)(PMIB_IFTABLE, PULONG, BOOL);
    UniqueModule m_iphlpapi;
    GetIfTableFunction m_getIfTable = nullptr;
    std::vector<BYTE> m_ifTable;
    UniqueSocket m_capture;
    std::atomic<bool> m_capturing{false};
    UniqueKernelHandle m_drainer;
    std::array<UniqueWindow, 4> m_tooltips;
    UniqueWindow m_hiddenParent;
    Clock m_duration;
    Clock m_acceleration;
    Field m_durationText;
    Field m_bytesSent;
    Field m_bytesReceived;
    Field m_status;
    Field m_connectionType;
    Field m_accelerationText;
};
