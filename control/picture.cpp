#include "scope/oscilloscope.h"

LRESULT COscilloscope::OnPrintClient(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

HBITMAP COscilloscope::CopyPicture() {
    return nullptr;
}

HRESULT COscilloscope::SavePicture(const wchar_t*) {
    return E_NOTIMPL;
}
