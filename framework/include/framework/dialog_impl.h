// The dialog-implementation template, for modeless dialogs: a C++ object behind a dialog made
// from a dialog template resource, answering its messages through a message map like a window's.
// What the map does not handle goes to the system's default dialog handling.
#pragma once

#include "framework/window_impl.h"

class CDialogImplBase : public CWindowImplRoot {
public:
    // Runs after the dialog's last message; the object no longer has a window then.
    virtual void OnFinalMessage(HWND /*hWnd*/) {}

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The dialog procedure a dialog starts with: binds it to the object being created.
    static INT_PTR CALLBACK StartDialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

protected:
    CDialogImplBase() = default;
    ~CDialogImplBase();

    HWND CreateFromTemplate(int templateId, HWND parent, LPARAM initParam);
};

// T names its dialog template with `enum { IDD = ... };`.
template <class T>
class CDialogImpl : public CDialogImplBase {
public:
    // Creates the dialog modeless; WM_INITDIALOG receives initParam. Null when it fails.
    HWND Create(HWND hWndParent, LPARAM initParam = 0) {
        return CreateFromTemplate(T::IDD, hWndParent, initParam);
    }

protected:
    ~CDialogImpl() = default;
};
