#include "ShellStandIn.h"
#include <utility>

namespace qvtest {

namespace {
ShellRecorder* g_recorder = nullptr;

std::optional<std::string> Optional(LPCSTR text) { return text ? std::optional<std::string>(text) : std::nullopt; }
} // namespace

HINSTANCE WINAPI OpenNothing(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)
{
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_FNF));
}

ShellRecorder::ShellRecorder(bool forward)
    : m_forward(forward), m_previous(std::exchange(g_pfnShellExecute, &Record)),
      m_outer(std::exchange(g_recorder, this))
{
}

ShellRecorder::~ShellRecorder()
{
    g_pfnShellExecute = m_previous;
    g_recorder = m_outer;
}

HINSTANCE WINAPI ShellRecorder::Record(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder,
                                       INT show)
{
    g_recorder->m_calls.push_back(
        {owner, Optional(verb), file ? file : "", Optional(parameters), Optional(folder), show});
    if (g_recorder->m_forward) return ::ShellExecuteA(owner, verb, file, parameters, folder, show);
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42)); // a success: above 32
}

} // namespace qvtest
