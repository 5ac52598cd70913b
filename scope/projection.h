// The per-feed loops of a channel, kept apart from its rules so they can be fast: the range of
// the finite samples, and the projection of samples to pixel points. Both give exactly what
// the plain rules give (ValueToPixel for every point), only sooner.
#pragma once

#include <cstdint>
#include <memory>

#include "scope/win_types.h"

// The first finite sample, and the smallest and largest finite sample; false when there is none.
bool FiniteRange(const double* values, std::uint32_t count, double& first, double& lo, double& hi);

// The x coordinates of the sample positions, kept from one projection to the next. While the
// view moves only by whole samples together with the first index (a running display scrolls
// that way), and scale and left edge stay, the columns repeat and are not computed again.
class CColumnCache {
public:
    // x of sample positions firstIndex .. firstIndex + count - 1, as ValueToPixel gives them;
    // null when no storage could be had. The indices must not wrap.
    const std::int32_t* Columns(std::uint32_t firstIndex, std::uint32_t count, double xMin,
                                double xScale, std::int32_t left);

private:
    std::unique_ptr<std::int32_t[]> m_columns;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_valid = 0;  // entries that may be reused for the key below
    double m_offset = 0.0;      // firstIndex - xMin, exact when reusable
    double m_scale = 0.0;
    std::int32_t m_left = 0;
};

// Projects every sample: x from the sample index m_firstIndex + i (unsigned 32-bit), y from the
// value, each with ValueToPixel over the client rectangle.
void ProjectPoints(const double* values, std::uint32_t count, std::uint32_t firstIndex, double xMin,
                   double xScale, double yMin, double yScale, const RECT& client, POINT* points,
                   CColumnCache& columns);
