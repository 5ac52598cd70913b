// Message maps: BEGIN_MSG_MAP(theClass) ... END_MSG_MAP() in a framework window or dialog class
// writes its ProcessWindowMessage. Entries are tried in order; a handler may clear bHandled
// (set before each call) to let the message go on to the next entry and, when none takes it, to
// the window's previous procedure (a dialog's: the default dialog handling). Only message-map
// identifier 0 is used.
//
// Entries, with the handlers they call:
//   MESSAGE_HANDLER(msg, f), MESSAGE_RANGE_HANDLER(first, last, f)
//       LRESULT f(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
//   COMMAND_ID_HANDLER(id, f), COMMAND_RANGE_HANDLER(first, last, f), COMMAND_HANDLER(id, code, f)
//       LRESULT f(WORD notifyCode, WORD id, HWND control, BOOL& bHandled)
//   CHAIN_MSG_MAP(theBase): the map of a base class
//   REFLECT_NOTIFICATIONS(): children's notifications back to the children
//   DEFAULT_REFLECTION_HANDLER(): reflected messages to the default procedure, unreflected
#pragma once

#include "framework/win32.h"

// True for the notifications that REFLECT_NOTIFICATIONS sends back to a child.
bool IsReflectedMessage(UINT uMsg);
// Sends a child's notification to the child as OCM__BASE + uMsg and gives its result; clears
// bHandled when the message is not a reflected one or names no child window.
LRESULT ReflectNotifications(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
// For a reflected message (OCM__BASE + a reflected one): the system's default window procedure
// with the original message. False for any other message.
BOOL DefaultReflectionHandler(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);

// Every parameter counts as used: a map with few entries, or none, is no warning in its host.
#define BEGIN_MSG_MAP(theClass)                                                   \
public:                                                                           \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, \
                              LRESULT& lResult, DWORD dwMsgMapID = 0) override {  \
        BOOL bHandled = TRUE;                                                     \
        (void)hWnd;                                                               \
        (void)uMsg;                                                               \
        (void)wParam;                                                             \
        (void)lParam;                                                             \
        (void)lResult;                                                            \
        (void)bHandled;                                                           \
        if (dwMsgMapID != 0) return FALSE;

// The call every handler entry makes: bHandled set before it, the message taken when the handler
// leaves it set.
#define FRAMEWORK_MSG_MAP_CALL(call) \
    {                                \
        bHandled = TRUE;             \
        lResult = call;              \
        if (bHandled) return TRUE;   \
    }

#define MESSAGE_HANDLER(msg, func) \
    if (uMsg == (msg)) FRAMEWORK_MSG_MAP_CALL(func(uMsg, wParam, lParam, bHandled))

#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func) \
    if (uMsg >= (msgFirst) && uMsg <= (msgLast))       \
    FRAMEWORK_MSG_MAP_CALL(func(uMsg, wParam, lParam, bHandled))

// A WM_COMMAND entry, for the commands that meet the condition.
#define FRAMEWORK_COMMAND_ENTRY(condition, func) \
    if (uMsg == WM_COMMAND && (condition))       \
    FRAMEWORK_MSG_MAP_CALL(                      \
        func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled))

#define COMMAND_HANDLER(id, code, func) \
    FRAMEWORK_COMMAND_ENTRY(LOWORD(wParam) == (id) && HIWORD(wParam) == (code), func)

#define COMMAND_ID_HANDLER(id, func) FRAMEWORK_COMMAND_ENTRY(LOWORD(wParam) == (id), func)

#define COMMAND_RANGE_HANDLER(idFirst, idLast, func) \
    FRAMEWORK_COMMAND_ENTRY(LOWORD(wParam) >= (idFirst) && LOWORD(wParam) <= (idLast), func)

#define CHAIN_MSG_MAP(theBase) \
    if (theBase::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID)) return TRUE;

#define REFLECT_NOTIFICATIONS() \
    FRAMEWORK_MSG_MAP_CALL(ReflectNotifications(hWnd, uMsg, wParam, lParam, bHandled))

#define DEFAULT_REFLECTION_HANDLER() \
    if (DefaultReflectionHandler(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;

#define END_MSG_MAP() \
    return FALSE;     \
    }
