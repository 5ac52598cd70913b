#include "scope/core/zoom.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <stdexcept>

#include "scope/core/scale.h"

namespace {

// A pair from pixel values: widened, then padded by a quarter of its step. Pairs that come out
// empty or not finite (views far below the spacing of doubles) are opened by a double or keep
// the range they had.
void Zoomed(double low, double high, double oldLow, double oldHigh, double& outLow,
            double& outHigh) {
    WidenRange(low, high);
    const double pad = 0.25 * NiceStep(low, high);
    low -= pad;
    high += pad;
    OpenEmptyRange(low, high);
    if (std::isfinite(low) && std::isfinite(high) && low < high) {
        outLow = low;
        outHigh = high;
    } else {
        outLow = oldLow;
        outHigh = oldHigh;
    }
}

// Makes room for one more entry on each of the eight stacks, or for none.
bool Reserve(ZoomStack (&stacks)[kChannelCount], size_t more) {
    try {
        for (ZoomStack& stack : stacks) stack.reserve(stack.size() + more);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace

ZoomRange CurrentRanges(const COscilloscopeChannelModel& channel) {
    return {channel.m_xMin, channel.m_xMax, channel.m_yMin, channel.m_yMax};
}

void ApplyRanges(COscilloscopeChannelModel& channel, const ZoomRange& ranges) {
    channel.m_xMin = ranges.xMin;
    channel.m_xMax = ranges.xMax;
    channel.SetYRange(ranges.yMin, ranges.yMax);
}

bool SelectionRanges(const COscilloscopeChannelModel& channel, const RECT& client,
                     const POINT& corner1, const POINT& corner2, ZoomRange& ranges) {
    ranges = CurrentRanges(channel);
    const double xStep = 1 / channel.m_xScale, yStep = 1 / channel.m_yScale;
    // No area, no conversion: a hidden channel's scales are zero.
    if (!std::isfinite(xStep) || !std::isfinite(yStep)) return false;

    const double x0 = std::min(corner1.x, corner2.x), x1 = std::max(corner1.x, corner2.x);
    const double y0 = std::min(corner1.y, corner2.y), y1 = std::max(corner1.y, corner2.y);
    const double left = client.left, bottom = client.bottom;
    Zoomed(channel.m_xMin + (x0 - left) * xStep, channel.m_xMin + (x1 - left) * xStep,
           channel.m_xMin, channel.m_xMax, ranges.xMin, ranges.xMax);
    Zoomed(channel.m_yMin + (bottom - y1 - 1) * yStep, channel.m_yMin + (bottom - y0 - 1) * yStep,
           channel.m_yMin, channel.m_yMax, ranges.yMin, ranges.yMax);
    return true;
}

bool RecordZoom(const ZoomRange (&current)[kChannelCount], ZoomStack (&undo)[kChannelCount],
                ZoomStack (&redo)[kChannelCount]) {
    if (!Reserve(undo, 1)) return false;
    for (int i = 0; i < kChannelCount; ++i) {
        redo[i].clear();  // keeps its storage
        undo[i].push_back(current[i]);
    }
    return true;
}

bool RecordZoom(const ZoomRange (&current)[kChannelCount], ZoomStack (&undo)[kChannelCount],
                ZoomStack (&redo)[kChannelCount], ZoomAxes& axes, unsigned changed) {
    const size_t depth = undo[0].size();
    if (!RecordZoom(current, undo, redo)) return false;
    try {
        axes.resize(std::min(depth, axes.size()));
        axes.push_back(static_cast<unsigned char>(changed));
    } catch (const std::exception&) {
        // Left short: ZoomsInEffect counts the missing entry as both ranges.
    }
    return true;
}

unsigned ZoomsInEffect(const ZoomAxes& axes, const ZoomStack (&undo)[kChannelCount]) {
    const size_t depth = undo[0].size();
    unsigned changed = depth > axes.size() ? kZoomX | kZoomY : 0;
    for (size_t k = 0; k < std::min(depth, axes.size()); ++k) changed |= axes[k];
    return changed;
}

void ClearHistory(ZoomStack (&undo)[kChannelCount], ZoomStack (&redo)[kChannelCount],
                  ZoomAxes& axes) {
    for (int i = 0; i < kChannelCount; ++i) {
        ZoomStack().swap(undo[i]);
        ZoomStack().swap(redo[i]);
    }
    ZoomAxes().swap(axes);
}

void MoveHistory(ZoomStack (&undo)[kChannelCount], ZoomStack (&redo)[kChannelCount], double shift) {
    const auto move = [shift](ZoomRange& r) {
        r.xMin += shift;
        r.xMax += shift;
    };
    for (int i = 0; i < kChannelCount; ++i) {
        std::for_each(undo[i].begin(), undo[i].end(), move);
        std::for_each(redo[i].begin(), redo[i].end(), move);
    }
}

bool WalkHistory(int step, ZoomRange (&current)[kChannelCount], ZoomStack (&undo)[kChannelCount],
                 ZoomStack (&redo)[kChannelCount]) {
    // Out and Top take from the undo stacks and leave what they pass on the redo stacks; In the
    // other way round.
    ZoomStack(&from)[kChannelCount] = step == zsIn ? redo : undo;
    ZoomStack(&to)[kChannelCount] = step == zsIn ? undo : redo;
    if (step < zsOut || step > zsTop || from[0].empty()) return false;
    const size_t moves = step == zsTop ? from[0].size() : 1;
    if (!Reserve(to, moves)) return false;
    for (size_t k = 0; k < moves; ++k) {
        for (int i = 0; i < kChannelCount; ++i) {
            to[i].push_back(current[i]);
            current[i] = from[i].back();
            from[i].pop_back();
        }
    }
    return true;
}
