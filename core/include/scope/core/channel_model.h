// The state of one channel of the control and every computation on it that needs no window:
// its three ranges, the automatic Y range with its margin, and the projection of the samples to
// pixel points. The channel window derives from this and adds painting and the mouse.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scope/core/host.h"
#include "scope/core/projection.h"
#include "scope/core/sample_summary.h"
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
    std::uint32_t m_firstIndex;  // X value of the first sample
    const double* m_values;      // m_count samples, borrowed from the feeder
    // Room for the points to draw: m_count of them, or, for summarised samples in a decimated
    // view, the few a column that UpdatePoints makes room for itself.
    std::unique_ptr<POINT[]> m_points;
    std::uint32_t m_count;
    // The summary of the owned samples that m_values may point into; null for borrowed ones. It
    // is used only while m_values points into the samples it summarises.
    const CSampleSummary* m_summary = nullptr;
    bool m_decimated = false;          // m_points holds m_pointCount column-reduced points
    std::uint32_t m_pointCount = 0;    // set by UpdatePoints; m_count unless decimated
    int m_markerReach = kMarkerReach;  // how far a marker reaches, at the window's DPI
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
    // points are then reduced per column (DecimatePoints). Summarised samples in a decimated
    // view give the reduced points of what can show straight from the summary instead, with
    // the same picture.
    void UpdatePoints(const RECT& client);

    // Room for count points in m_points: the room already there when this model made it and it
    // is large enough, otherwise a new one (a room a host put into m_points is replaced). False,
    // with no room, when it cannot be had.
    bool ReserveRoom(std::uint32_t count);
    // No room at all, and none remembered: a room of a host's own that comes at the address of
    // the one let go is not taken for this model's.
    void ReleaseRoom();

    // True when m_values are samples that m_summary summarises.
    bool IsSummarised() const;

    // The points in m_points to draw. Points written there directly, without UpdatePoints, are
    // all drawn, as before.
    std::uint32_t PointCount() const { return m_decimated ? m_pointCount : m_count; }

    // True when there are samples and room for their points: only then are points drawn.
    bool HasPoints() const { return m_values && m_points && m_count >= 1; }

private:
    // IsSummarised, with the position of m_values[0] in the summary.
    bool LocateSummarised(std::size_t& start) const;

    CColumnCache m_columns;  // x of the points, reused while the view scrolls by whole samples
    // The room this model made last, and how many points it holds: while m_points still holds
    // it, it is reused. A room of a host's own is taken to hold m_count points.
    const POINT* m_room = nullptr;
    std::uint32_t m_roomSize = 0;
    std::vector<POINT> m_summarised;  // the points from the summary, before they go to m_points
};
