// The window-implementation template: a C++ object behind a window, answering its messages
// through a message map and passing the rest to the window's previous (or superclassed) window
// procedure. Objects are bound to their window by a window property, and found through a table
// kept beside it (reading a property can cost a round trip to the window server), so any number
// of objects of one class work, created by us or subclassed from a dialog's controls.
#pragma once

#include "framework/window.h"

// Answers a window's messages: slot 0 of the virtual table of every framework window.
// BEGIN_MSG_MAP (message_map.h) writes the override.
class CMessageMap {
public:
    // True when the message was handled; lResult is then its result.
    virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD dwMsgMapID = 0) = 0;

protected:
    ~CMessageMap() = default;
};

// What windows and dialogs of the framework share: the handle, the message being processed,
// and the binding between window and object.
class CWindowImplRoot : public CWindow, public CMessageMap {
public:
    const MSG* m_pCurrentMsg = nullptr;  // the message being processed, null between messages

    // The object bound to a window of this framework, or null.
    static CWindowImplRoot* FromHandle(HWND hWnd);

protected:
    CWindowImplRoot() = default;
    CWindowImplRoot(const CWindowImplRoot&) = delete;
    CWindowImplRoot& operator=(const CWindowImplRoot&) = delete;
    ~CWindowImplRoot() = default;

    // Binds this object to the window; false when the window property cannot be set.
    BOOL Bind(HWND hWnd);
    void Unbind(HWND hWnd);
    // ProcessWindowMessage, with any exception stopped here: it counts as not handled.
    BOOL Dispatch(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) noexcept;

    // Makes a message the one being processed for as long as this lives; the messages the window
    // is sent meanwhile nest in it.
    class CCurrentMessage {
    public:
        CCurrentMessage(CWindowImplRoot* object, HWND hWnd, UINT uMsg, WPARAM wParam,
                        LPARAM lParam);
        ~CCurrentMessage();
        CCurrentMessage(const CCurrentMessage&) = delete;
        CCurrentMessage& operator=(const CCurrentMessage&) = delete;

    private:
        CWindowImplRoot* m_object;
        const MSG m_msg;
        const MSG* m_outer;
    };

    // What the window and dialog procedures do after each message. At WM_NCDESTROY the object
    // lets go of the window; from then on, the first message to end with no other of the window
    // still being processed further out was the last one: the object forgets the window, and true
    // tells the caller to run OnFinalMessage.
    bool EndMessage(HWND hWnd, UINT uMsg);

    // The object that the next window or dialog created on this thread belongs to.
    class CCreating {
    public:
        explicit CCreating(CWindowImplRoot* object);
        ~CCreating();
        static CWindowImplRoot* Take();
    };

    bool m_destroyed = false;  // WM_NCDESTROY seen, the final message still to come
};

// The part of CWindowImpl that does not depend on the derived class.
class CWindowImplBase : public CWindowImplRoot {
public:
    WNDPROC m_pfnSuperWindowProc = ::DefWindowProcW;  // where unhandled messages go

    // Slots 1 and 2 of the virtual table, after ProcessWindowMessage.
    virtual WNDPROC GetWindowProc() { return WindowProc; }
    // Runs after the window's last message; the object no longer has a window then.
    virtual void OnFinalMessage(HWND /*hWnd*/) {}

    // Attaches to an existing window by replacing its window procedure; messages that the map
    // does not handle go to the procedure it had. False, and nothing changed, when the object
    // already has a window or the procedure cannot be replaced. The name is parenthesised for
    // <windowsx.h>, whose SubclassWindow is a macro; after it, a call is written the same way:
    // (window.SubclassWindow)(hWnd).
    BOOL(SubclassWindow)(HWND hWnd);

    // DefWindowProc: passes a message to the previous or superclassed window procedure. Both
    // spellings do the same: the framework's windows are Unicode windows in every program, so a
    // message arrives, and goes on, in its W form.
    LRESULT DefWindowProcW(UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProcA(UINT uMsg, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(uMsg, wParam, lParam);
    }
    // The same with the message being processed.
    LRESULT DefWindowProcW();
    LRESULT DefWindowProcA() { return DefWindowProcW(); }

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The class procedure of every window class of the framework: binds the window to the
    // object being created and hands it to the object's window procedure.
    static LRESULT CALLBACK StartWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

protected:
    CWindowImplBase() = default;
    // An object that goes before its window leaves the window to its previous procedure, unless
    // the window's procedure is then another than WindowProc: one subclassed after us, or one that
    // an override of GetWindowProc gave.
    ~CWindowImplBase();

    HWND CreateWindowOfClass(ATOM atom, WNDPROC superProc, HWND parent, const RECT& rect,
                             LPCWSTR windowName, DWORD style, DWORD exStyle, UINT id,
                             LPVOID createParam);

private:
    bool m_subclassed = false;
};

// A window class of the framework, registered on first use: of its own (DECLARE_WND_CLASS,
// DECLARE_WND_CLASS_EX) or as a copy of another class under a new name (DECLARE_WND_SUPERCLASS),
// in every case with the framework's start-up procedure.
class CWndClassInfo {
public:
    // A copy of baseName, or with none a class of its own with the default style and background.
    CWndClassInfo(LPCWSTR name, LPCWSTR baseName);
    // A class of its own with this class style and background: a system colour index
    // (COLOR_WINDOW...), or -1 for none, for a window that paints all of itself.
    CWndClassInfo(LPCWSTR name, UINT style, int background);
    ATOM m_atom = 0;                        // 0 when registration failed
    WNDPROC m_baseProc = ::DefWindowProcW;  // the copied class's procedure, or DefWindowProc
};

#define DECLARE_WND_CLASS(name)                   \
    static CWndClassInfo& GetWndClassInfo() {     \
        static CWndClassInfo info(name, nullptr); \
        return info;                              \
    }

#define DECLARE_WND_CLASS_EX(name, style, background)       \
    static CWndClassInfo& GetWndClassInfo() {               \
        static CWndClassInfo info(name, style, background); \
        return info;                                        \
    }

#define DECLARE_WND_SUPERCLASS(name, baseName)     \
    static CWndClassInfo& GetWndClassInfo() {      \
        static CWndClassInfo info(name, baseName); \
        return info;                               \
    }

template <class T>
class CWindowImpl : public CWindowImplBase {
public:
    // A class of its own, with a generated name, unless T declares one.
    DECLARE_WND_CLASS(nullptr)

    // Creates the window of T's class; the object's map sees every message from the first on.
    HWND Create(HWND hWndParent, const RECT& rect = RECT{}, LPCWSTR windowName = nullptr,
                DWORD style = 0, DWORD exStyle = 0, UINT id = 0, LPVOID createParam = nullptr) {
        const CWndClassInfo& info = T::GetWndClassInfo();
        return CreateWindowOfClass(info.m_atom, info.m_baseProc, hWndParent, rect, windowName,
                                   style, exStyle, id, createParam);
    }

protected:
    ~CWindowImpl() = default;
};

// The instance that window classes are registered for and resources are loaded from.
HINSTANCE FrameworkInstance();
