// COscilloscope: the control as a hosting window sees it. It attaches to an existing window (a
// dialog's empty static) or to one being created, owns 26 child windows (8 channels, a top and a
// bottom time axis, 8 left and 8 right value axes), keeps the settings, lays the children out,
// feeds them with SetData, and zooms them with a history.
#pragma once

#include <cstdint>

#include "framework/message_map.h"
#include "framework/window_impl.h"
#include "scope/axis.h"
#include "scope/channel.h"
#include "scope/core/host.h"
#include "scope/core/zoom.h"

class COscilloscope : public CWindowImpl<COscilloscope>, public IOscilloscopeHost {
public:
    DECLARE_WND_CLASS(L"WTL_Oscilloscope")

    COscilloscopeChannel m_channels[kChannelCount];
    COscilloscopeAxis m_topAxis;
    COscilloscopeAxis m_bottomAxis;
    COscilloscopeAxis m_leftAxes[kChannelCount];
    COscilloscopeAxis m_rightAxes[kChannelCount];

    // The settings, written directly by the host; attaching writes their defaults. Visibility:
    // call RecalcLayout after a change. Grid and point style: invalidate the control with its
    // children. The rest take effect at the next SetData, paint or mouse press.
    bool m_channelVisible[kChannelCount] = {};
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
    ZoomStack m_redoStacks[kChannelCount];  // the entries In takes
    ZoomStack m_undoStacks[kChannelCount];  // the entries Out and Top take
    int m_pointStyle = psNone;
    int m_lastPoints = 100;

    // Attaches to an existing window and builds the control in it; false, with no setting
    // written and no child created, when the window procedure cannot be replaced.
    BOOL SubclassWindow(HWND hWnd);

    // Places all children for the current client size and visibility settings.
    void RecalcLayout();

    // Hands one batch of samples to all channels: values holds one pointer per channel (null
    // for none) to count samples, oldest first; tick is the position one past the newest, at
    // least count. The buffers are borrowed until the next SetData.
    void SetData(std::uint32_t tick, const double* const* values, std::uint32_t count);

    // Paints each child that SetData invalidated and that has not painted since, each through
    // its own WM_PAINT, so that a feed faster than painting moves every strip and not just the
    // first. Children call it after their paint; paints inside it start no pass of their own.
    // When messages were posted meanwhile, the next invalidations wait for a timer (see below).
    void PaintWaitingChildren(HWND painted) noexcept;

    virtual int GetLastPoints() { return m_lastPoints; }

    bool IsGridVisible() const override { return m_gridVisible; }
    bool IsRangeReset() const override { return m_rangeReset; }
    bool IsMarginEnabled() const override { return m_marginEnabled; }
    double GetMarginDivisor() const override { return m_marginDivisor; }
    bool IsZoomEnabled() const override { return m_zoomEnabled; }
    void ZoomHistory(int step) override;
    void ZoomToRect(const POINT* corner1, const POINT* corner2) override;
    int GetZoomMode() const override { return m_zoomMode; }
    int GetPointStyle() const override { return m_pointStyle; }

    BEGIN_MSG_MAP(COscilloscope)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    void CreateChildren();
    // SetData's invalidation of a child: at once, or when the hold ends.
    void InvalidateFed(CWindow& child);
    // The children in the order of creation, which is z-order, and each one's bit in the masks.
    CWindow& Child(int index);
    std::uint32_t BitOf(const CWindow& child);
    // After a zoom or history step: reproject, invalidate channels and Y axes, and give the
    // X axes the range of the first shown channel.
    void ShowRanges();

    static constexpr int kChildCount = 2 + 3 * kChannelCount;
    static_assert(kChildCount <= 32, "a bit a child");
    bool m_paintingChildren = false;  // a PaintWaitingChildren pass is running
    std::uint32_t m_waiting = 0;      // children SetData invalidated that have not painted since
    // While the host feeds faster than the children paint, SetData's invalidations wait for a
    // timer of the control: WM_PAINT comes before every timer, so a child that is always
    // waiting for a paint would keep the thread's timers, the host's too, from ever running.
    bool m_holdingPaints = false;
    std::uint32_t m_held = 0;  // the children to invalidate when the hold ends
};
