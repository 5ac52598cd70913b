// The thread's message loop, with message filters that may consume a message before it is
// dispatched and idle handlers that run once whenever the queue has run empty.
#pragma once

#include <vector>

#include "framework/win32.h"

class CMessageFilter {
public:
    // True when the filter consumed the message: it is then neither translated nor dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg) = 0;

protected:
    ~CMessageFilter() = default;
};

class CIdleHandler {
public:
    // The answer is not used.
    virtual BOOL OnIdle() = 0;

protected:
    ~CIdleHandler() = default;
};

class CMessageLoop {
public:
    std::vector<CMessageFilter*> m_aMsgFilter;
    std::vector<CIdleHandler*> m_aIdleHandler;
    MSG m_msg = {};  // the message retrieved last

    BOOL AddMessageFilter(CMessageFilter* filter);
    BOOL RemoveMessageFilter(CMessageFilter* filter);
    BOOL AddIdleHandler(CIdleHandler* handler);
    BOOL RemoveIdleHandler(CIdleHandler* handler);

    // Runs until WM_QUIT and returns its wParam. Idle processing starts armed, and each message
    // that arms it arms it again; while it is armed, each time the queue is found empty OnIdle
    // runs, and a false answer disarms it.
    int Run();

    // Offers the message to the filters, the last registered first, until one consumes it.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // One idle pass: every idle handler in the order of registration. Returns false: no more
    // idle work until the next message arms it again.
    virtual BOOL OnIdle(int idleCount);
    // False for the messages that do not arm idle processing: mouse and non-client mouse moves,
    // paints and the system timer (0x0118).
    static BOOL IsIdleMessage(const MSG* pMsg);

    // Virtual, for a loop of a derived class deleted through this one; declared after the other
    // virtual functions, so that their places in the virtual table stay. Copies and moves stay as
    // the compiler writes them.
    CMessageLoop() = default;
    CMessageLoop(const CMessageLoop&) = default;
    CMessageLoop(CMessageLoop&&) = default;
    CMessageLoop& operator=(const CMessageLoop&) = default;
    CMessageLoop& operator=(CMessageLoop&&) = default;
    virtual ~CMessageLoop() = default;
};
