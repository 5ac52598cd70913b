/*
 * Stacks one strip per visible channel down a client area, leaving room for value axes at the
 * sides and time axes above and below. The height the time axes leave is shared equally in whole
 * pixels, and all strips get the same left and right edges.
 */
#include "scope/core/layout.h"

#include <algorithm>

namespace {

// An inverted rectangle made empty at its left and top edges.
RECT Normalized(LONG left, LONG top, LONG right, LONG bottom) {
    return {left, top, std::max(left, right), std::max(top, bottom)};
}

}  // namespace

COscilloscopeLayout ComputeLayout(int width, int height,
                                  const bool (&channelVisible)[kChannelCount], bool topAxis,
                                  bool bottomAxis, bool leftAxes, bool rightAxes,
                                  const CLayoutSizes& sizes) {
    const int yAxisWidth = sizes.m_valueAxisWidth, xAxisHeight = sizes.m_timeAxisHeight;
    const int inset = sizes.m_inset;
    // As 0 or 1 the flags serve as factors, so an absent axis takes no room.
    const int T = topAxis, B = bottomAxis, L = leftAxes, R = rightAxes;
    const int shown =
        static_cast<int>(std::count(channelVisible, channelVisible + kChannelCount, true));
    // A client area lower than the X axes need gives strips of no height.
    const int strip = shown == 0 ? 0 : std::max(0, height - xAxisHeight * (T + B)) / shown;

    COscilloscopeLayout layout = {};
    const RECT empty = {0, 0, 0, 0};
    for (int i = 0, k = 0; i < kChannelCount; ++i) {
        if (!channelVisible[i]) {
            // The empty strip with the inset applied: no area, at (inset, inset).
            layout.m_channels[i] = Normalized(inset, inset, -inset, -inset);
            layout.m_leftAxes[i] = layout.m_rightAxes[i] = empty;
            continue;
        }
        // k counts visible channels only, so a hidden one leaves no gap.
        const int y = xAxisHeight * T + k * strip;
        const int left = yAxisWidth * L, right = width - yAxisWidth * R;
        layout.m_channels[i] =
            Normalized(left + inset, y + inset, right - inset, y + strip - inset);
        layout.m_leftAxes[i] = L ? Normalized(0, y, yAxisWidth, y + strip) : empty;
        layout.m_rightAxes[i] = R ? Normalized(width - yAxisWidth, y, width, y + strip) : empty;
        ++k;
    }
    const int left = yAxisWidth * L, right = width - yAxisWidth * R;
    // Just below the last strip, not at the client's lower edge: with height 105, two time axes of
    // 20 and 3 channels, a strip is 65 / 3 = 21 high, this is 20 + 63 = 83, and 2 rows stay unused
    // under the axis.
    const int bottom = xAxisHeight * T + shown * strip;
    layout.m_topAxis = T && shown ? Normalized(left, 0, right, xAxisHeight) : empty;
    layout.m_bottomAxis =
        B && shown ? Normalized(left, bottom, right, bottom + xAxisHeight) : empty;
    return layout;
}
