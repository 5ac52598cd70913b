#include "framework/message_map.h"
#include "framework/message_traits.h"

namespace {

// The child window that a reflected notification comes from; null for every other message.
HWND NotifyingChild(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!IsReflectedMessage(uMsg)) return nullptr;
    switch (uMsg) {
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
        // The owner-drawing messages carry the control's identifier in wParam, 0 when a menu sends
        // them: with identifier 0, none of the four is reflected.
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
            // The rest name the control in lParam, or none: WM_COMMAND from a menu or an
            // accelerator, and the scroll messages from a window's own scroll bars.
            return reinterpret_cast<HWND>(lParam);
    }
}

}  // namespace

bool IsReflectedMessage(UINT uMsg) {
    return (framework_detail::TraitsOf(uMsg) & framework_detail::kReflected) != 0;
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
