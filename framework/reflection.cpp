#include "framework/message_map.h"

namespace {

// The child window that a reflected notification comes from; null for every other message.
HWND NotifyingChild(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_COMMAND:  // from a control only: menus and accelerators send no handle
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_HSCROLL:  // a scroll bar control; a window's own bars send no handle
        case WM_VSCROLL:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<HWND>(lParam);
        case WM_NOTIFY:
            return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
        case WM_PARENTNOTIFY:
            if (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY)
                return reinterpret_cast<HWND>(lParam);
            {  // a mouse event, at a point in the client area: the child under it
                const POINT at = {static_cast<short>(LOWORD(lParam)),
                                  static_cast<short>(HIWORD(lParam))};
                const HWND child = ::ChildWindowFromPointEx(hWnd, at, CWP_SKIPINVISIBLE);
                return child == hWnd ? nullptr : child;
            }
        // The owner-drawing messages name no control when they come from a menu (id 0).
        case WM_DRAWITEM:
            return wParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
        case WM_MEASUREITEM:
            return wParam ? ::GetDlgItem(hWnd,
                                         reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID)
                          : nullptr;
        case WM_COMPAREITEM:
            return wParam ? reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem : nullptr;
        case WM_DELETEITEM:
            return wParam ? reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem : nullptr;
        default:
            return nullptr;
    }
}

}  // namespace

bool IsReflectedMessage(UINT uMsg) {
    switch (uMsg) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_PARENTNOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_COMPAREITEM:
        case WM_DELETEITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return true;
        default:
            return false;
    }
}

LRESULT ReflectNotifications(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const HWND child = NotifyingChild(hWnd, uMsg, wParam, lParam);
    if (!child) {
        bHandled = FALSE;
        return 0;
    }
    return ::SendMessage(child, OCM__BASE + uMsg, wParam, lParam);
}

BOOL DefaultReflectionHandler(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                              LRESULT& lResult) {
    if (uMsg < OCM__BASE || !IsReflectedMessage(uMsg - OCM__BASE)) return FALSE;
    lResult = ::DefWindowProc(hWnd, uMsg - OCM__BASE, wParam, lParam);
    return TRUE;
}
