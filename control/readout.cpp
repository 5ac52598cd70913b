// The cursor readout. (Being built.)
#include "scope/oscilloscope.h"

void COscilloscope::SetCursorReadout(bool) {}
bool COscilloscope::IsCursorReadout() const {
    return false;
}
