// How a child window of the control lets the control's other children catch up after its paint.
#pragma once

#include <windows.h>

// Called at the end of a child's WM_PAINT. When the child's parent is a COscilloscope, the
// other children that it invalidated for new samples paint now (PaintWaitingChildren); under
// any other parent, or with none, nothing happens.
void PaintWaitingSiblings(HWND painted) noexcept;
