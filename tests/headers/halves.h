// The two halves of one program, one built with the ANSI character set and one with Unicode;
// each uses the other's windows and the one control through the framework's inline code.
#pragma once

#include "scope/oscilloscope.h"

// The ANSI half: a label of its own under parent, its text set through the framework's
// SendMessage and stored through its DefWindowProc, both the A spellings there. It also shows a
// channel of the control and feeds it. Null when the label cannot be made.
HWND AnsiHalf(HWND parent, COscilloscope& scope);
// The label's text as the ANSI half reads it.
bool AnsiTextIs(HWND label, const char* text);
// How many WM_SETTEXT the label's map saw.
int AnsiTextsSeen();
