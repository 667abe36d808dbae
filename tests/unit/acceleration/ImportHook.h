#pragma once
// Routes this executable's import of one function through a replacement for the object's
// life: the program's calls to the platform then reach the test first. Only calls made
// through this executable's import table are seen (all of the program's are).
#include <windows.h>

namespace acceltest {

class ImportHook {
public:
    ImportHook(const char* module, const char* function, void* replacement);
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    bool Installed() const { return m_slot != nullptr; }
    // The function the import pointed at before.
    template <class Function>
    Function Original() const
    {
        return reinterpret_cast<Function>(m_original);
    }

private:
    void** m_slot = nullptr;
    void* m_original = nullptr;
};

} // namespace acceltest
