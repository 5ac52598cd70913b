#include "scope/core/ticks.h"

#include <cmath>
#include <cstdio>

CTickLayout LayOutTicks(double min, double max, int length) {
    CTickLayout t;
    t.m_scale = ScaleOf(length, min, max);  // finite for every finite range
    bool isFive = false;
    t.m_step = NiceStep(min, max, isFive);
    // The distance covers the whole range plus one step; it is the same on either orientation.
    const int p1 = ValueToPixel(min, min, t.m_scale, true, 0);
    const int p2 = ValueToPixel(max + t.m_step, min, t.m_scale, true, 0);
    t.m_minorTicks = MinorTickCount(p2 - p1, isFive);
    return t;
}

int FormatTickLabel(double v, wchar_t (&text)[kTickLabelSize]) {
    char narrow[kTickLabelSize];
    const int n = std::snprintf(narrow, sizeof narrow, "%g", std::fabs(v) < kEpsilon ? 0.0 : v);
    const int length = n < 0 ? 0 : n < kTickLabelSize ? n : kTickLabelSize - 1;
    for (int i = 0; i < length; ++i) text[i] = static_cast<unsigned char>(narrow[i]);
    text[length] = L'\0';
    return length;
}
