/*
 * Keeps one global pointer to the current module and, under a lock, a map from thread id to the
 * loop that thread registered; the map does not own the loops.
 */
#include "framework/module.h"

#include <new>

namespace {

CComModule* g_current = nullptr;

}  // namespace

HRESULT CComModule::Init(const void*, HINSTANCE instance, const GUID*) {
    m_hInst = instance;
    g_current = this;
    return S_OK;
}

void CComModule::Term() {
    // With A initialised and then B, ending A leaves B current; ending B gives null, not A.
    if (g_current == this) g_current = nullptr;
}

CComModule* CComModule::Current() {
    return g_current;
}

HRESULT CAppModule::Init(const void* objectMap, HINSTANCE instance, const GUID* libId) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_loops.clear();
    return CComModule::Init(objectMap, instance, libId);
}

void CAppModule::Term() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_loops.clear();
    CComModule::Term();
}

BOOL CAppModule::AddMessageLoop(CMessageLoop* loop) {
    if (!loop) return FALSE;
    std::lock_guard<std::mutex> lock(m_lock);
    try {
        // emplace leaves an existing entry alone, so a thread's second loop is refused and its
        // first stays.
        return m_loops.emplace(::GetCurrentThreadId(), loop).second;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

BOOL CAppModule::RemoveMessageLoop() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_loops.erase(::GetCurrentThreadId()) != 0;
}

CMessageLoop* CAppModule::GetMessageLoop(DWORD threadId) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_loops.find(threadId);
    // The lock covers the lookup only; the loop must outlive the caller's use of it.
    return found == m_loops.end() ? nullptr : found->second;
}
