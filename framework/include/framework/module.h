// The application module: the instance that classes are registered for and resources come from,
// and (CAppModule) the registry of the message loop each thread runs.
#pragma once

#include <map>
#include <mutex>

#include "framework/win32.h"

class CMessageLoop;

class CComModule {
public:
    // No COM objects are served: objectMap and libId are accepted and ignored.
    HRESULT Init(const void* objectMap, HINSTANCE instance, const GUID* libId = nullptr);
    void Term();

    HINSTANCE GetModuleInstance() const { return m_hInst; }

    // The module initialised last and not yet terminated, or null.
    static CComModule* Current();

protected:
    HINSTANCE m_hInst = nullptr;
};

class CAppModule : public CComModule {
public:
    HRESULT Init(const void* objectMap, HINSTANCE instance, const GUID* libId = nullptr);
    void Term();  // releases the registry

    // Registers the calling thread's loop; false if the thread has one already.
    BOOL AddMessageLoop(CMessageLoop* loop);
    // Forgets the calling thread's loop; false if it had none.
    BOOL RemoveMessageLoop();
    CMessageLoop* GetMessageLoop(DWORD threadId = ::GetCurrentThreadId()) const;

private:
    mutable std::mutex m_lock;  // threads register and look up their loops independently
    std::map<DWORD, CMessageLoop*> m_loops;
};
