#include "Dialog.h"
#include "App.h"
#include <array>
#include <cstring>

IMPLEMENT_RUNTIME_CLASS(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    MapMessage<WM_INITDIALOG, &CDialog::HandleInitDialog>(),
    MapCommand<IDOK, &CDialog::HandleOK>(),
    MapCommand<IDCANCEL, &CDialog::HandleCancel>(),
END_MESSAGE_MAP()

namespace {
thread_local CDialog* t_creatingDialog = nullptr;

// Controls of the system's dialog manager loops (DialogBox, MessageBox) still get their
// PreTranslateMessage: the dialog manager offers every message to this filter first.
// Under Wine every call of a hook is three round trips to the window server, for every message
// of the loop: the filter is taken out while every modal dialog of the thread that has been on
// screen is hidden again (in the notification area, say), where no input reaches its controls.
thread_local HHOOK t_filterHook = nullptr;
thread_local int t_filterUsers = 0;
thread_local int t_filterPaused = 0;

LRESULT CALLBACK MessageFilter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_DIALOGBOX) {
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        if (msg && CWnd::WalkPreTranslateTree(msg)) return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The filter is in place while a modal loop runs whose dialog is not paused.
void UpdateFilter()
{
    const bool wanted = t_filterUsers > t_filterPaused;
    if (wanted && !t_filterHook)
        t_filterHook = ::SetWindowsHookExA(WH_MSGFILTER, &MessageFilter, nullptr, ::GetCurrentThreadId());
    else if (!wanted && t_filterHook)
        ::UnhookWindowsHookEx(std::exchange(t_filterHook, nullptr));
}

class FilterScope {
public:
    FilterScope()
    {
        ++t_filterUsers;
        UpdateFilter();
    }
    FilterScope(const FilterScope&) = delete;
    FilterScope& operator=(const FilterScope&) = delete;
    ~FilterScope()
    {
        --t_filterUsers;
        UpdateFilter();
    }
};

HWND OwnerFor(CWnd* parent)
{
    if (parent && parent->m_hWnd) return parent->m_hWnd;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) return app->m_pMainWnd->m_hWnd;
    return nullptr;
}
} // namespace

CDialog::~CDialog()
{
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ::DestroyWindow(m_hWnd); // its WM_NCDESTROY unbinds this object
    }
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd) return -1;
    m_bModal = true;
    m_bEnded = false;
    m_nModalResult = -1;
    FilterScope filter;
    HWND owner = OwnerFor(m_pParentWnd);
    // The main window of the application is its own owner's owner: never own oneself.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    CDialog* outer = std::exchange(t_creatingDialog, this);
    INT_PTR result = ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), owner,
                                       &FwDialogProcedure, 0);
    if (t_creatingDialog == this) t_creatingDialog = outer;
    PauseFilter(false);
    m_bShown = false;
    m_bModal = false;
    return result;
}

void CDialog::PauseFilter(bool pause)
{
    if (pause == m_bFilterPaused) return;
    m_bFilterPaused = pause;
    t_filterPaused += pause ? 1 : -1;
    UpdateFilter();
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    // Shown or hidden by ShowWindow, SetWindowPos or the style bit itself.
    if (m_bModal && m_hWnd && (message == WM_WINDOWPOSCHANGED || message == WM_STYLECHANGED)) {
        const bool shown = (GetStyle() & WS_VISIBLE) != 0;
        if (shown) m_bShown = true;
        PauseFilter(m_bShown && !shown);
    }
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (m_hWnd) return FALSE;
    if (templateId) m_nIDTemplate = templateId;
    if (parent) m_pParentWnd = parent;
    m_bModal = false;
    m_bEnded = false;
    m_nModalResult = -1;
    CDialog* outer = std::exchange(t_creatingDialog, this);
    HWND hWnd = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate),
                                     m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, &FwDialogProcedure, 0);
    if (t_creatingDialog == this) t_creatingDialog = outer;
    return hWnd != nullptr;
}

void CDialog::EndDialog(int result)
{
    m_bEnded = true;
    m_nModalResult = result;
    // Modal: the dialog manager ends its loop. Modeless: the window is hidden and stays
    // until the object is destroyed, so a test can still read its state.
    if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    if (!m_hWnd) return FALSE;
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog()
{
    ExecuteDlgInit(m_nIDTemplate);
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::ExecuteDlgInit(UINT templateId)
{
    // The data: records of WORD control id, WORD message, DWORD length and that many bytes
    // (the text with its terminating zero), ended by a control id of 0.
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC info = ::FindResourceA(module, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(kDialogInitResourceType));
    if (!info) return TRUE;
    HGLOBAL data = ::LoadResource(module, info);
    const auto* p = static_cast<const BYTE*>(data ? ::LockResource(data) : nullptr);
    if (!p) return FALSE;
    const BYTE* end = p + ::SizeofResource(module, info);
    while (p + 2 <= end) {
        WORD id = 0;
        std::memcpy(&id, p, 2);
        if (id == 0 || p + 8 > end) break;
        WORD message = 0;
        DWORD length = 0;
        std::memcpy(&message, p + 2, 2);
        std::memcpy(&length, p + 4, 4);
        p += 8;
        if (length > static_cast<DWORD>(end - p)) return FALSE;
        // The stored message is the 16-bit numbering: WM_USER + 3 stands for CB_ADDSTRING.
        UINT sent = message == WM_USER + 3 ? CB_ADDSTRING : message;
        std::string text(reinterpret_cast<const char*>(p), length);
        text.resize(std::strlen(text.c_str()));
        ::SendDlgItemMessageA(m_hWnd, id, sent, 0, reinterpret_cast<LPARAM>(text.c_str()));
        p += length;
    }
    return TRUE;
}

INT_PTR CALLBACK FwDialogProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd::FromHandlePermanent(hWnd)) return FALSE; // bound: our window procedure runs first
    CDialog* dialog = t_creatingDialog;
    if (!dialog) return FALSE;
    t_creatingDialog = nullptr;
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FwWindowProcedure)));
    dialog->Bind(hWnd, previous);
    // This first message arrived through the dialog manager: hand it to the object now.
    return static_cast<INT_PTR>(FwWindowProcedure(hWnd, message, wParam, lParam));
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd) return;
    control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

namespace {
// The controls that text exchanges found, by dialog and id. Under Wine every GetDlgItem lists
// the dialog's children through the window server, and a dialog that exchanges its texts
// every second would do so for every text; a control found once is only checked again (all
// answered in the process). A control that is gone is looked up anew.
struct FoundItem {
    HWND dialog;
    int id;
    HWND item;
};
constexpr size_t kFoundItems = 64;
thread_local std::array<FoundItem, kFoundItems> t_foundItems{};
thread_local size_t t_nextFoundItem = 0;

HWND FindDlgItem(HWND dialog, int id)
{
    for (FoundItem& found : t_foundItems) {
        if (found.dialog != dialog || found.id != id || !found.item) continue;
        // A handle that no longer names a window answers no id; one handed out again to another
        // window counts only if that window is the same dialog's item with the same id.
        if (::GetDlgCtrlID(found.item) == id && ::GetParent(found.item) == dialog) return found.item;
        found = {};
    }
    HWND item = ::GetDlgItem(dialog, id);
    if (item) t_foundItems[t_nextFoundItem++ % kFoundItems] = {dialog, id, item};
    return item;
}
} // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND item = FindDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (!item) return;
    // The texts exchanged are short: one WM_GETTEXT reads them whole, and the length is asked
    // only for a text that may not have fitted (each message runs the control's whole chain
    // of window procedures, and the dialog exchanges its texts several times a second).
    char shortText[128];
    int got = ::GetWindowTextA(item, shortText, static_cast<int>(sizeof shortText));
    std::string current(shortText, static_cast<size_t>(got > 0 ? got : 0));
    if (got >= static_cast<int>(sizeof shortText) - 1) {
        int length = ::GetWindowTextLengthA(item);
        current.assign(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        got = ::GetWindowTextA(item, current.data(), static_cast<int>(current.size()));
        current.resize(static_cast<size_t>(got > 0 ? got : 0));
    }
    if (dx->m_bSaveAndValidate) {
        value = CString(current);
    } else if (current != value.str()) {
        ::SetWindowTextA(item, value);
    }
}
