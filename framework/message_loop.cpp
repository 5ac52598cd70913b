#include "framework/message_loop.h"

#include <algorithm>
#include <new>

namespace {

template <class T>
BOOL AddTo(std::vector<T*>& list, T* item) {
    if (!item) return FALSE;
    try {
        list.push_back(item);
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

template <class T>
BOOL RemoveFrom(std::vector<T*>& list, T* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return FALSE;
    list.erase(found);
    return TRUE;
}

constexpr UINT kSysTimer = 0x0118;

}  // namespace

BOOL CMessageLoop::AddMessageFilter(CMessageFilter* filter) {
    return AddTo(m_aMsgFilter, filter);
}

BOOL CMessageLoop::RemoveMessageFilter(CMessageFilter* filter) {
    return RemoveFrom(m_aMsgFilter, filter);
}

BOOL CMessageLoop::AddIdleHandler(CIdleHandler* handler) {
    return AddTo(m_aIdleHandler, handler);
}

BOOL CMessageLoop::RemoveIdleHandler(CIdleHandler* handler) {
    return RemoveFrom(m_aIdleHandler, handler);
}

int CMessageLoop::Run() {
    bool idle = true;
    int idleCount = 0;
    for (;;) {
        // While idle handlers are due, the message is taken by the same call that finds the
        // queue empty or not: one request to the window server a message instead of two.
        BOOL got;
        if (idle) {
            if (!::PeekMessage(&m_msg, nullptr, 0, 0, PM_REMOVE)) {
                if (!OnIdle(idleCount++)) idle = false;
                continue;
            }
            got = m_msg.message != WM_QUIT;
        } else {
            got = ::GetMessage(&m_msg, nullptr, 0, 0);
            if (got == -1) continue;  // an error: ignored, the idle flag as it was
        }
        if (!got) break;  // WM_QUIT
        if (!PreTranslateMessage(&m_msg)) {
            ::TranslateMessage(&m_msg);
            ::DispatchMessage(&m_msg);
        }
        if (IsIdleMessage(&m_msg)) {
            idle = true;
            idleCount = 0;
        }
    }
    return static_cast<int>(m_msg.wParam);
}

BOOL CMessageLoop::PreTranslateMessage(MSG* pMsg) {
    // By index, from the end: a filter may add or remove filters while it runs.
    for (size_t i = m_aMsgFilter.size(); i-- > 0;) {
        if (i < m_aMsgFilter.size() && m_aMsgFilter[i]->PreTranslateMessage(pMsg)) return TRUE;
    }
    return FALSE;
}

BOOL CMessageLoop::OnIdle(int /*idleCount*/) {
    for (size_t i = 0; i < m_aIdleHandler.size(); ++i) m_aIdleHandler[i]->OnIdle();
    return FALSE;
}

BOOL CMessageLoop::IsIdleMessage(const MSG* pMsg) {
    switch (pMsg->message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_PAINT:
        case kSysTimer:
            return FALSE;
        default:
            return TRUE;
    }
}
