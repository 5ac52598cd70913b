// The control's own samples, freezing and live zoom. (Being built.)
#include "scope/oscilloscope.h"

bool COscilloscope::AppendData(const double* const*, std::uint32_t) {
    return false;
}
bool COscilloscope::SetCapacity(std::uint32_t) {
    return false;
}
std::uint32_t COscilloscope::GetCapacity() const {
    return 0;
}
void COscilloscope::SetFrozen(bool) {}
bool COscilloscope::IsFrozen() const {
    return false;
}
