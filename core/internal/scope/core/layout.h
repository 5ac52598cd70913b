// Where the container's 26 children go: shown channels stacked in equal strips from the top,
// each with its value axes to the left and right, and the time axes above and below them.
#pragma once

#include "scope/core/dpi.h"
#include "scope/core/host.h"
#include "scope/core/win_types.h"

struct COscilloscopeLayout {
    RECT m_channels[kChannelCount];
    RECT m_leftAxes[kChannelCount];
    RECT m_rightAxes[kChannelCount];
    RECT m_topAxis;
    RECT m_bottomAxis;
};

// The sizes the layout gives what surrounds the strips, in pixels; the defaults are the control's
// own at 96 DPI.
struct CLayoutSizes {
    int m_valueAxisWidth = 50;  // each left and right axis
    int m_timeAxisHeight = 25;  // the top and the bottom axis
    int m_inset = 4;            // a channel window sits this far inside its strip
};

// The sizes at a window's DPI.
inline CLayoutSizes LayoutSizesAt(int dpi) {
    const CLayoutSizes base;
    return {ScaleToDpi(base.m_valueAxisWidth, dpi), ScaleToDpi(base.m_timeAxisHeight, dpi),
            ScaleToDpi(base.m_inset, dpi)};
}

// The rectangles for a client area of width x height. No rectangle is ever inverted: where the
// area is too small for the shown axes, the channels get empty rectangles.
COscilloscopeLayout ComputeLayout(int width, int height,
                                  const bool (&channelVisible)[kChannelCount], bool topAxis,
                                  bool bottomAxis, bool leftAxes, bool rightAxes,
                                  const CLayoutSizes& sizes = {});
