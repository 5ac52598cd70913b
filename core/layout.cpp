#include "scope/core/layout.h"

#include <algorithm>

namespace {

constexpr int kYAxisWidth = 50;
constexpr int kXAxisHeight = 25;
constexpr int kInset = 4;  // a channel window sits this far inside its strip

// An inverted rectangle made empty at its left and top edges.
RECT Normalized(LONG left, LONG top, LONG right, LONG bottom) {
    return {left, top, std::max(left, right), std::max(top, bottom)};
}

}  // namespace

COscilloscopeLayout ComputeLayout(int width, int height,
                                  const bool (&channelVisible)[kChannelCount], bool topAxis,
                                  bool bottomAxis, bool leftAxes, bool rightAxes) {
    const int T = topAxis, B = bottomAxis, L = leftAxes, R = rightAxes;
    const int shown =
        static_cast<int>(std::count(channelVisible, channelVisible + kChannelCount, true));
    // A client area lower than the X axes need gives strips of no height.
    const int strip = shown == 0 ? 0 : std::max(0, height - kXAxisHeight * (T + B)) / shown;

    COscilloscopeLayout layout = {};
    const RECT empty = {0, 0, 0, 0};
    for (int i = 0, k = 0; i < kChannelCount; ++i) {
        if (!channelVisible[i]) {
            // The empty strip with the inset applied: no area, at (4, 4).
            layout.m_channels[i] = Normalized(kInset, kInset, -kInset, -kInset);
            layout.m_leftAxes[i] = layout.m_rightAxes[i] = empty;
            continue;
        }
        const int y = kXAxisHeight * T + k * strip;
        const int left = kYAxisWidth * L, right = width - kYAxisWidth * R;
        layout.m_channels[i] =
            Normalized(left + kInset, y + kInset, right - kInset, y + strip - kInset);
        layout.m_leftAxes[i] = L ? Normalized(0, y, kYAxisWidth, y + strip) : empty;
        layout.m_rightAxes[i] = R ? Normalized(width - kYAxisWidth, y, width, y + strip) : empty;
        ++k;
    }
    const int left = kYAxisWidth * L, right = width - kYAxisWidth * R;
    const int bottom = kXAxisHeight * T + shown * strip;
    layout.m_topAxis = T && shown ? Normalized(left, 0, right, kXAxisHeight) : empty;
    layout.m_bottomAxis =
        B && shown ? Normalized(left, bottom, right, bottom + kXAxisHeight) : empty;
    return layout;
}
