// Time on the time axes and the channels' names. (Being built.)
#include "scope/oscilloscope.h"

bool COscilloscope::SetSampleRate(double, double) {
    return false;
}
double COscilloscope::GetSampleRate() const {
    return 0.0;
}
bool COscilloscope::SetChannelName(int, const wchar_t*, const wchar_t*) {
    return false;
}
