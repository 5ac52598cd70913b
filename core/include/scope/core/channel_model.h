// The state of one channel of the control and every computation on it that needs no window:
// its three ranges, the automatic Y range with its margin, and the projection of the samples to
// pixel points. The channel window derives from this and adds painting and the mouse.
#pragma once

#include <cstdint>
#include <memory>

#include "scope/core/host.h"
#include "scope/core/projection.h"
#include "scope/core/win_types.h"

struct COscilloscopeChannelModel {
    double m_xMin;  // X view range, in sample-index units
    double m_xMax;
    double m_dataMin;  // smallest and largest sample seen since the last reset
    double m_dataMax;
    double m_yMin;  // Y view range: the data range plus the margin
    double m_yMax;
    double m_xScale = 0.0;  // pixels per unit, set by UpdatePoints
    double m_yScale = 0.0;
    std::uint32_t m_firstIndex;         // X value of the first sample
    const double* m_values;             // m_count samples, borrowed from the feeder
    std::unique_ptr<POINT[]> m_points;  // room for m_count projected points
    std::uint32_t m_count;
    bool m_decimated = false;        // m_points holds m_pointCount column-reduced points
    std::uint32_t m_pointCount = 0;  // set by UpdatePoints; m_count unless decimated
    COLORREF m_backColor;
    COLORREF m_lineColor;  // the trace, and the outline of markers
    COLORREF m_gridColor;
    COLORREF m_markerColor;     // the fill of markers
    bool m_selecting;           // a mouse selection is in progress
    POINT m_selStart = {0, 0};  // its anchor, client coordinates
    POINT m_selEnd = {0, 0};    // its moving corner
    IOscilloscopeHost* m_host;  // the container; not owned

    // Starts with the defaults, so that no field is ever undefined.
    COscilloscopeChannelModel() { InitDefaults(); }

    // Writes the defaults of all fields but the scales and the selection corners; the window
    // calls it again when it is created.
    void InitDefaults();

    // Sets both the data range and the Y view range, without margin; the caller reprojects.
    void SetYRange(double min, double max);

    // Brings the data range up to date with the current samples and derives the Y view range,
    // asking the host for the reset and margin settings. Samples that are not finite are
    // ignored; without a buffer, a usable sample or a host nothing changes.
    void AutoRange();

    // Recomputes the scales for the given client rectangle and, when the channel has points,
    // projects every sample; with more than four samples per pixel column (IsDecimated) the
    // points are then reduced per column (DecimatePoints).
    void UpdatePoints(const RECT& client);

    // The points in m_points to draw. Points written there directly, without UpdatePoints, are
    // all drawn, as before.
    std::uint32_t PointCount() const { return m_decimated ? m_pointCount : m_count; }

    // True when there are samples and room for their points: only then are points drawn.
    bool HasPoints() const { return m_values && m_points && m_count >= 1; }

private:
    CColumnCache m_columns;  // x of the points, reused while the view scrolls by whole samples
};
