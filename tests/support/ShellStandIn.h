#pragma once
// The shell's open operation in the in-process suites. Every suite starts with a stand-in that
// opens nothing (creating the main dialog would otherwise start the updater each time); a test
// that wants to see the calls, or to let the real shell open, puts a recorder in its place.
#include "dialog/ShellOpen.h"
#include <optional>
#include <string>
#include <vector>

namespace qvtest {

// Starts nothing and answers as the shell does for a file it cannot find.
HINSTANCE WINAPI OpenNothing(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show);

// One call of the shell's open operation.
struct ShellCall {
    HWND owner = nullptr;
    std::optional<std::string> verb;
    std::string file;
    std::optional<std::string> parameters;
    std::optional<std::string> folder;
    INT show = 0;
};

// Takes the shell's place for its lifetime and records every call. With forward, each call
// then goes on to the real shell; otherwise it answers success and starts nothing.
class ShellRecorder {
public:
    explicit ShellRecorder(bool forward = false);
    ~ShellRecorder();
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;
    const std::vector<ShellCall>& Calls() const { return m_calls; }

private:
    static HINSTANCE WINAPI Record(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    bool m_forward;
    ShellExecuteFunction m_previous;
    ShellRecorder* m_outer;
    std::vector<ShellCall> m_calls;
};

} // namespace qvtest
