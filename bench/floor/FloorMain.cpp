// QuorvexFloor.exe: the main dialog from Quorvex's own template, run by DialogBoxParamA with a
// minimal dialog procedure. No framework, no skin, no common controls.
// QuorvexFloorRequired.exe (QUORVEX_FLOOR_REQUIRED): the same, plus the platform work that
// Quorvex's behaviour requires whoever writes it: the common controls, initialised first; the
// four buttons' tooltips; static controls drawn with transparent text over the null brush, the
// value labels hidden and shown around each text change; the capture socket with its worker
// thread; hiding into the notification area as the program does it. Against this one, what remains is what our own framework, skin and controls cost.
#include "Floor.h"
#include "res/resource.h"
#ifdef QUORVEX_FLOOR_REQUIRED
#include <commctrl.h>
#endif

namespace {
INT_PTR CALLBACK FloorProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* floor = reinterpret_cast<Floor*>(::GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        reinterpret_cast<Floor*>(lParam)->Start(dialog);
        return TRUE;
#ifdef QUORVEX_FLOOR_REQUIRED
    case WM_CTLCOLORSTATIC:
        // Static texts draw straight over whatever lies beneath them.
        ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(::GetStockObject(NULL_BRUSH));
#endif
    case WM_TIMER:
        if (wParam == 1) floor->StatisticsTick();
        if (wParam == 2) floor->AccelerationTick();
        return TRUE;
    case WM_COMMAND:
#ifdef QUORVEX_FLOOR_REQUIRED
        // Minimize (command 2) goes to the notification area as Quorvex's does.
        if (LOWORD(wParam) == IDCANCEL) {
            floor->HideToTray();
            return TRUE;
        }
#endif
        // The benchmark ends a run with the OK command; Esc and the close box end it too.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) ::EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        if (floor) floor->End();
        return FALSE;
    default:
        return FALSE;
    }
}
} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
#ifdef QUORVEX_FLOOR_REQUIRED
    ::InitCommonControls();
#endif
    Floor floor(instance);
    ::DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, &FloorProcedure,
                      reinterpret_cast<LPARAM>(&floor));
    return 0;
}
