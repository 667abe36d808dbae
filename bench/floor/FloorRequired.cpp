#include "Floor.h"
#include "res/resource.h"
#include <commctrl.h>
#include <iterator>
#include <tuple>

namespace {
struct Tip {
    int button;
    const char* text;
};
// In the order Quorvex sets them.
constexpr Tip kTips[] = {
    {IDC_RUN_CLIENT, "Run Tessaline"},
    {IDC_ACCELERATE, "Accelerate Tessaline"},
    {IDC_QUIT, "Exit"},
    {IDCANCEL, "Save"},
};
constexpr UINT_PTR kToolId = 1;
constexpr LPARAM kMaxTipWidth = 400;
} // namespace

void Floor::AddTooltips()
{
    static_assert(std::size(kTips) == std::tuple_size_v<decltype(m_tooltips)>);
    for (size_t i = 0; i < std::size(kTips); ++i) {
        HWND button = ::GetDlgItem(m_dialog, kTips[i].button);
        m_tooltips[i].reset(::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                              CW_USEDEFAULT, CW_USEDEFAULT, button, nullptr, nullptr, nullptr));
        HWND tip = m_tooltips[i].get();
        ::SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
        ::SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
        TOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = button;
        tool.uId = kToolId;
        tool.lpszText = const_cast<char*>(kTips[i].text);
        if (::SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0) == 0) {
            ::GetClientRect(button, &tool.rect);
            ::SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        }
        ::SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
    }
}

void Floor::HideToTray()
{
    if (!m_hiddenParent) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcA;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QuorvexFloorHidden";
        ::RegisterClassA(&windowClass);
        m_hiddenParent.reset(::CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, CW_USEDEFAULT,
                                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                               windowClass.hInstance, nullptr));
    }
    ::SetParent(m_dialog, m_hiddenParent.get());
    const LONG_PTR style = ::GetWindowLongPtrA(m_dialog, GWL_STYLE);
    ::SetWindowLongPtrA(m_dialog, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_VISIBLE));
}
