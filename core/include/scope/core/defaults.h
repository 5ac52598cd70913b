// The default of every setting and colour of the control, each written here once: the control's
// members, ResetSettings, the channels, the axes and a default-constructed colour set read them.
#pragma once

#include <cstdint>

#include "scope/core/host.h"
#include "scope/core/win_types.h"

// A colour the control leaves to the platform: for axis label text the device context's text
// colour, for the control's own background its window's own painting, for the axis background
// the system's button face colour.
constexpr COLORREF kDefaultColor = 0xFF000000;

struct COscilloscopeDefaults {
    // The settings, as attaching writes them.
    bool m_channelVisible = false;  // every channel
    bool m_topAxisVisible = false;
    bool m_bottomAxisVisible = true;
    bool m_leftAxesVisible = true;
    bool m_rightAxesVisible = false;
    bool m_gridVisible = true;
    bool m_rangeReset = false;
    bool m_marginEnabled = true;
    double m_marginDivisor = 1.0;
    bool m_zoomEnabled = true;
    int m_zoomMode = zmRectangle;
    int m_pointStyle = psNone;
    int m_lastPoints = 100;
    // The owned samples kept per channel until a capacity is chosen: this, or m_lastPoints if
    // larger.
    std::uint32_t m_capacity = 1000;

    // The colours, as the children take them when their windows are created.
    COLORREF m_stripBack = 0x000000;   // black
    COLORREF m_grid = 0x808080;        // grey
    COLORREF m_markerFill = 0x00FFFF;  // yellow
    COLORREF m_trace = 0xFFFFFF;       // white, every channel's
    COLORREF m_axisBack = kDefaultColor;
    COLORREF m_axisLine = 0x000000;
    COLORREF m_axisText = kDefaultColor;
    COLORREF m_controlBack = kDefaultColor;
};

inline constexpr COscilloscopeDefaults kDefaults = {};

// Writes the default of every setting. The container calls it when it attaches to its window,
// over whatever was written before; any class with the settings members can use it.
template <class Settings>
void ResetSettings(Settings& s) {
    for (bool& shown : s.m_channelVisible) shown = kDefaults.m_channelVisible;
    s.m_topAxisVisible = kDefaults.m_topAxisVisible;
    s.m_bottomAxisVisible = kDefaults.m_bottomAxisVisible;
    s.m_leftAxesVisible = kDefaults.m_leftAxesVisible;
    s.m_rightAxesVisible = kDefaults.m_rightAxesVisible;
    s.m_gridVisible = kDefaults.m_gridVisible;
    s.m_rangeReset = kDefaults.m_rangeReset;
    s.m_marginEnabled = kDefaults.m_marginEnabled;
    s.m_marginDivisor = kDefaults.m_marginDivisor;
    s.m_zoomEnabled = kDefaults.m_zoomEnabled;
    s.m_zoomMode = kDefaults.m_zoomMode;
    s.m_pointStyle = kDefaults.m_pointStyle;
    s.m_lastPoints = kDefaults.m_lastPoints;
}
