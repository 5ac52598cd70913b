// What a channel draws of its points, for the tests that compare two ways of making them: the
// trace's pixels over the client area (as DrawTrace writes them into the strip's bits) and the
// markers' positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scope/core/channel_model.h"
#include "scope/core/projection.h"
#include "scope/core/raster.h"

struct CTracePicture {
    std::vector<std::uint32_t> m_pixels;
    std::vector<POINT> m_markers;
};

inline CTracePicture DrawTracePicture(const COscilloscopeChannelModel& channel,
                                      const RECT& client) {
    const int width = client.right - client.left, height = client.bottom - client.top;
    CTracePicture picture;
    picture.m_pixels.assign(static_cast<std::size_t>(width) * height, 0);
    const CPixelBuffer buffer = {
        picture.m_pixels.data(), width, height, width, client.left, client.top};
    ForEachPointRun(channel.m_points.get(), channel.PointCount(),
                    [&](const POINT* run, std::size_t n) {
                        if (n > 1) DrawSolidPolyline(buffer, run, n, 0xFFFFFF);
                    });
    ForEachMarkerPoint(channel.m_points.get(), channel.PointCount(), channel.m_decimated, client,
                       [&](POINT p) { picture.m_markers.push_back(p); });
    return picture;
}
