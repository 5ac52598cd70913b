/*
 * Ties a C++ object to a modeless dialog and routes its messages. CreateFromTemplate leaves the
 * object in a CCreating for StartDialogProc, which binds it to the new handle and installs
 * DialogProc for later messages. DialogProc then dispatches each message and turns the outcome
 * into a dialog procedure's answer.
 */
#include "framework/dialog_impl.h"

#include "framework/message_traits.h"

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

    LRESULT lResult = 0;
    BOOL handled;
    {
        const CCurrentMessage current(object, hWnd, uMsg, wParam, lParam);
        handled = object->Dispatch(hWnd, uMsg, wParam, lParam, lResult);
    }

    INT_PTR answer = FALSE;
    if (handled) {
        // Messages flagged kResultDirect return their result itself; for others the system reads
        // it from DWLP_MSGRESULT once TRUE is returned.
        if (framework_detail::TraitsOf(uMsg) & framework_detail::kResultDirect) {
            answer = static_cast<INT_PTR>(lResult);
        } else {
            ::SetWindowLongPtr(hWnd, DWLP_MSGRESULT, lResult);
            answer = TRUE;
        }
    }
    // Nothing touches the object after OnFinalMessage, so an override may delete it; the answer is
    // already in a local.
    if (object->EndMessage(hWnd, uMsg)) object->OnFinalMessage(hWnd);
    return answer;
}
