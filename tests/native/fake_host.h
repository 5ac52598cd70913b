// A host for the window-free tests: the settings as plain members, and a log of the queries that
// the channel makes, in order (R IsRangeReset, M IsMarginEnabled, D GetMarginDivisor, ...).
#pragma once

#include <string>
#include <vector>

#include "scope/core/defaults.h"
#include "scope/core/host.h"

struct CFakeHost : IOscilloscopeHost {
    // The settings start as the container's do.
    CFakeHost() { ResetSettings(*this); }

    bool m_channelVisible[kChannelCount];
    bool m_topAxisVisible, m_bottomAxisVisible, m_leftAxesVisible, m_rightAxesVisible;
    bool m_gridVisible, m_rangeReset, m_marginEnabled, m_zoomEnabled;
    double m_marginDivisor;
    int m_zoomMode, m_pointStyle, m_lastPoints;

    mutable std::string m_queries;
    std::vector<int> m_historySteps;
    std::vector<POINT> m_zoomCorners;

    bool IsGridVisible() const override { return Log('G', m_gridVisible); }
    bool IsRangeReset() const override { return Log('R', m_rangeReset); }
    bool IsMarginEnabled() const override { return Log('M', m_marginEnabled); }
    double GetMarginDivisor() const override { return Log('D', m_marginDivisor); }
    bool IsZoomEnabled() const override { return Log('Z', m_zoomEnabled); }
    void ZoomHistory(int step) override { m_historySteps.push_back(step); }
    void ZoomToRect(const POINT* corner1, const POINT* corner2) override {
        m_zoomCorners.push_back(*corner1);
        m_zoomCorners.push_back(*corner2);
    }
    int GetZoomMode() const override { return Log('O', m_zoomMode); }
    int GetPointStyle() const override { return Log('P', m_pointStyle); }
    CTimeMapping GetTimeMapping() const override { return m_time; }

    CTimeMapping m_time = {0.0, 0.0};  // none, as the container's default

private:
    template <class T>
    T Log(char query, T value) const {
        m_queries += query;
        return value;
    }
};
