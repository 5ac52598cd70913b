// The messages that reflection and the dialog procedure treat apart from the rest, each listed
// once with what both need to know of it. Private to the framework's sources.
#pragma once

#include "framework/win32.h"

namespace framework_detail {

constexpr unsigned kReflected = 1;     // REFLECT_NOTIFICATIONS sends it back to the control
constexpr unsigned kResultDirect = 2;  // a dialog procedure returns the result, not DWLP_MSGRESULT

struct CMessageTraits {
    UINT message;
    unsigned traits;
};

inline constexpr CMessageTraits kMessageTraits[] = {
    {WM_COMMAND, kReflected},
    {WM_NOTIFY, kReflected},
    {WM_PARENTNOTIFY, kReflected},
    {WM_DRAWITEM, kReflected},
    {WM_MEASUREITEM, kReflected},
    {WM_COMPAREITEM, kReflected | kResultDirect},
    {WM_DELETEITEM, kReflected},
    {WM_VKEYTOITEM, kReflected | kResultDirect},
    {WM_CHARTOITEM, kReflected | kResultDirect},
    {WM_HSCROLL, kReflected},
    {WM_VSCROLL, kReflected},
    {WM_CTLCOLORMSGBOX, kReflected | kResultDirect},
    {WM_CTLCOLOREDIT, kReflected | kResultDirect},
    {WM_CTLCOLORLISTBOX, kReflected | kResultDirect},
    {WM_CTLCOLORBTN, kReflected | kResultDirect},
    {WM_CTLCOLORDLG, kReflected | kResultDirect},
    {WM_CTLCOLORSCROLLBAR, kReflected | kResultDirect},
    {WM_CTLCOLORSTATIC, kReflected | kResultDirect},
    {WM_INITDIALOG, kResultDirect},
    {WM_QUERYDRAGICON, kResultDirect},
};

// The traits of a message; 0 for one not in the table.
constexpr unsigned TraitsOf(UINT uMsg) {
    for (const CMessageTraits& entry : kMessageTraits)
        if (entry.message == uMsg) return entry.traits;
    return 0;
}

}  // namespace framework_detail
