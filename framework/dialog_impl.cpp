#include "framework/dialog_impl.h"

namespace {

// Messages whose result a dialog procedure returns itself instead of setting DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT uMsg) {
    switch (uMsg) {
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_INITDIALOG:
        case WM_QUERYDRAGICON:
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

}  // namespace

CDialogImplBase::~CDialogImplBase() {
    // A dialog outliving its object answers with the default dialog handling from then on.
    if (m_hWnd && FromHandle(m_hWnd) == this) {
        ::SetWindowLongPtr(m_hWnd, DWLP_DLGPROC, 0);
        Unbind(m_hWnd);
    }
}

HWND CDialogImplBase::CreateFromTemplate(int templateId, HWND parent, LPARAM initParam) {
    if (m_hWnd) return nullptr;
    CCreating creating(this);
    return ::CreateDialogParam(FrameworkInstance(), MAKEINTRESOURCE(templateId), parent,
                               StartDialogProc, initParam);
}

INT_PTR CALLBACK CDialogImplBase::StartDialogProc(HWND hWnd, UINT uMsg, WPARAM wParam,
                                                  LPARAM lParam) {
    auto* object = static_cast<CDialogImplBase*>(CCreating::Take());
    if (!object || !object->Bind(hWnd)) return FALSE;
    ::SetWindowLongPtr(hWnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(DialogProc));
    return DialogProc(hWnd, uMsg, wParam, lParam);
}

INT_PTR CALLBACK CDialogImplBase::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* object = static_cast<CDialogImplBase*>(FromHandle(hWnd));
    if (!object) return FALSE;

    const MSG msg = {hWnd, uMsg, wParam, lParam, 0, {0, 0}};
    const MSG* outer = object->m_pCurrentMsg;
    object->m_pCurrentMsg = &msg;
    LRESULT lResult = 0;
    const BOOL handled = object->Dispatch(hWnd, uMsg, wParam, lParam, lResult);
    object->m_pCurrentMsg = outer;

    INT_PTR answer = FALSE;
    if (handled) {
        if (ReturnsResultDirectly(uMsg)) {
            answer = static_cast<INT_PTR>(lResult);
        } else {
            ::SetWindowLongPtr(hWnd, DWLP_MSGRESULT, lResult);
            answer = TRUE;
        }
    }
    if (uMsg == WM_NCDESTROY) {
        object->Unbind(hWnd);
        object->m_destroyed = true;
    }
    if (object->m_destroyed && !outer) {
        object->m_destroyed = false;
        object->m_hWnd = nullptr;
        object->OnFinalMessage(hWnd);
    }
    return answer;
}
