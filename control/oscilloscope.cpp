#include "scope/oscilloscope.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "framework/gdi.h"
#include "scope/accessible.h"
#include "scope/core/dpi.h"
#include "scope/core/layout.h"
#include "scope/core/scale.h"

namespace {

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// The timer on the control's window that shows the fed pictures that came too soon for the
// display interval; it runs only while such pictures wait.
constexpr UINT_PTR kFrameTimer = 0x5C0F;
// The timer that drains QueueData's batches while they keep coming. 10 ms, the shortest a timer
// takes: at 1 MS/s a drain then takes some 10,000 samples a channel, and the display shows no
// more pictures than that anyway.
constexpr UINT_PTR kDrainTimer = 0x5C10;
constexpr UINT kDrainInterval = USER_TIMER_MINIMUM;

// A child whose creation failed has no window; invalidating "no window" would mean every window.
// A child without area (hidden) can show nothing, and asking costs a call to the window server.
bool HasArea(CWindow& window) {
    RECT client = {};
    return window.m_hWnd && window.GetClientRect(&client) && client.right > 0 && client.bottom > 0;
}

// True when it was invalidated.
bool InvalidateChild(CWindow& window) {
    return HasArea(window) && window.Invalidate(FALSE);
}

void MoveChild(CWindow& window, const RECT& rect) {
    if (window.m_hWnd) window.MoveWindow(rect, TRUE);
}

// A colour set as the children take it: the axes' background resolved as they paint it.
COscilloscopeColors AsApplied(const COscilloscopeColors& colors) {
    COscilloscopeColors applied = colors;
    applied.m_axisBack = AxisBackColor(colors.m_axisBack);
    return applied;
}

}  // namespace

BOOL COscilloscope::SubclassWindow(HWND hWnd) {
    if (!CWindowImpl<COscilloscope>::SubclassWindow(hWnd)) return FALSE;
    CreateChildren();
    return TRUE;
}

LRESULT COscilloscope::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    const LRESULT result = DefWindowProc();
    CreateChildren();
    return result;
}

LRESULT COscilloscope::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // From here on QueueData refuses; a producer inside it is waited for, never the reverse.
    m_queue.Close();
    m_readout.Release();
    m_cursors.Release();
    ReleaseAccessible();
    bHandled = FALSE;
    return 0;
}

void COscilloscope::CreateChildren() {
    ResetSettings(*this);
    // The colours as every child takes them at its creation.
    m_colors = AsApplied(COscilloscopeColors());
    m_frameTimer = false;  // a timer went with any earlier window
    m_announceTimer = false;
    m_announcedStrips = 0;  // none shown yet
    m_fresh = 0;
    m_pacer.Reset();
    LARGE_INTEGER frequency = {};
    m_pacer.SetFrequency(::QueryPerformanceFrequency(&frequency) ? frequency.QuadPart : 0);
    m_queueWindow = m_hWnd;
    m_queue.Open(GetCapacity(), WakeQueue, this);
    const RECT none = {0, 0, 0, 0};
    // Before the children are made: each makes its font once, at this DPI.
    ApplyDpi(ReadDpi());
    for (COscilloscopeAxis* axis : {&m_topAxis, &m_bottomAxis}) axis->m_host = this;
    for (int i = 0; i < kChannelCount; ++i) m_leftAxes[i].m_host = m_rightAxes[i].m_host = this;
    m_topAxis.Create(m_hWnd, none, nullptr, kChildStyle);
    m_topAxis.m_horizontal = true;
    m_topAxis.RecalcScale();
    m_topAxis.m_topRight = true;
    InvalidateChild(m_topAxis);

    m_bottomAxis.Create(m_hWnd, none, nullptr, kChildStyle);
    m_bottomAxis.m_horizontal = true;
    m_bottomAxis.RecalcScale();

    for (int i = 0; i < kChannelCount; ++i) {
        m_leftAxes[i].Create(m_hWnd, none, nullptr, kChildStyle);
        m_leftAxes[i].m_horizontal = false;
        m_leftAxes[i].RecalcScale();

        m_rightAxes[i].Create(m_hWnd, none, nullptr, kChildStyle);
        m_rightAxes[i].m_horizontal = false;
        m_rightAxes[i].RecalcScale();
        m_rightAxes[i].m_topRight = true;
        InvalidateChild(m_rightAxes[i]);

        // SS_NOTIFY: without it a static window lets the mouse fall through.
        m_channels[i].Create(m_hWnd, none, nullptr, kChildStyle | SS_NOTIFY);
        m_channels[i].m_host = this;
        m_channelVisible[i] = false;
    }
    RecalcLayout();
}

int COscilloscope::ReadDpi() const {
    if (!m_hWnd) return kBaseDpi;
    // Looked up at run time: the program must start on systems whose user32 lacks it.
    using GetDpiForWindowProc = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = [] {
        const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        const FARPROC found = user32 ? ::GetProcAddress(user32, "GetDpiForWindow") : nullptr;
        GetDpiForWindowProc proc = nullptr;
        static_assert(sizeof proc == sizeof found, "a function pointer either way");
        std::memcpy(&proc, &found, sizeof proc);
        return proc;
    }();
    int dpi = getDpiForWindow ? static_cast<int>(getDpiForWindow(m_hWnd)) : 0;
    if (dpi <= 0) {
        const CClientDC dc(m_hWnd);
        dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : kBaseDpi;
    }
    return UsableDpi(dpi);
}

void COscilloscope::ApplyDpi(int dpi) {
    m_dpi = dpi;
    for (int i = 0; i < kChannelCount; ++i) {
        m_channels[i].SetDpi(dpi);
        m_leftAxes[i].SetDpi(dpi);
        m_rightAxes[i].SetDpi(dpi);
    }
    m_topAxis.SetDpi(dpi);
    m_bottomAxis.SetDpi(dpi);
}

LRESULT COscilloscope::OnDpiChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;  // the platform's own handling goes on
    const int dpi = ReadDpi();
    if (dpi == m_dpi) return 0;
    ApplyDpi(dpi);
    RecalcLayout();
    Invalidate(FALSE);
    return 0;
}

void COscilloscope::RecalcLayout() {
    if (!m_fitLabels) m_valueAxisWidth = m_timeAxisHeight = 0;
    PlaceChildren();
    if (m_fitLabels) FitLabels(true);
    // The trigger's state stands in the corner of the top strip shown; hidden strips show no
    // measurements.
    UpdateTriggerMarks();
    if (m_measurementsVisible) RefreshMeasurements();
    PresentFresh();
    m_cursors.Refresh();  // the shown channels and the top strip's corner
    AnnounceStrips();
}

CLayoutSizes COscilloscope::PlacedSizes() const {
    CLayoutSizes sizes = LayoutSizesAt(m_dpi);
    if (m_valueAxisWidth) sizes.m_valueAxisWidth = m_valueAxisWidth;
    if (m_timeAxisHeight) sizes.m_timeAxisHeight = m_timeAxisHeight;
    return sizes;
}

void COscilloscope::PlaceChildren() {
    RECT client = {};
    GetClientRect(&client);
    const COscilloscopeLayout layout =
        ComputeLayout(client.right, client.bottom, m_channelVisible, m_topAxisVisible,
                      m_bottomAxisVisible, m_leftAxesVisible, m_rightAxesVisible, PlacedSizes());
    for (int i = 0; i < kChannelCount; ++i) {
        MoveChild(m_channels[i], layout.m_channels[i]);
        MoveChild(m_leftAxes[i], layout.m_leftAxes[i]);
        MoveChild(m_rightAxes[i], layout.m_rightAxes[i]);
    }
    MoveChild(m_topAxis, layout.m_topAxis);
    MoveChild(m_bottomAxis, layout.m_bottomAxis);
}

bool COscilloscope::FitLabels(bool shrink) {
    RECT client = {};
    GetClientRect(&client);
    const CLayoutSizes standard = LayoutSizesAt(m_dpi);
    // Labels never take more than a quarter of the width a side, nor of the height; beyond that
    // the rule of a paint holds again and leaves out what would be cut.
    const int widest = std::max(standard.m_valueAxisWidth, int{client.right} / 4);
    const int highest = std::max(standard.m_timeAxisHeight, int{client.bottom} / 4);
    bool changed = false;
    // What a label needs does not depend on its own axis's extent across, and a layout changes
    // the next one's ticks only through the strips' height, which the time axes' height sets:
    // two rounds settle, the third is a guard.
    for (int round = 0; round < 3; ++round) {
        const CLayoutSizes now = PlacedSizes();
        int width = shrink ? standard.m_valueAxisWidth : now.m_valueAxisWidth;
        int height = shrink ? standard.m_timeAxisHeight : now.m_timeAxisHeight;
        for (int i = 0; i < kChannelCount; ++i) {
            if (!m_channelVisible[i]) continue;
            if (m_leftAxesVisible) width = std::max(width, m_leftAxes[i].FitExtent());
            if (m_rightAxesVisible) width = std::max(width, m_rightAxes[i].FitExtent());
        }
        if (m_topAxisVisible) height = std::max(height, m_topAxis.FitExtent());
        if (m_bottomAxisVisible) height = std::max(height, m_bottomAxis.FitExtent());
        width = std::min(width, widest);
        height = std::min(height, highest);
        if (width == now.m_valueAxisWidth && height == now.m_timeAxisHeight) break;
        m_valueAxisWidth = width;
        m_timeAxisHeight = height;
        PlaceChildren();
        changed = true;
    }
    if (changed) m_fittedAt = Now();
    return changed;
}

void COscilloscope::SetAxesFitLabels(bool on) {
    if (on == m_fitLabels) return;
    m_fitLabels = on;
    if (m_hWnd) RecalcLayout();
}

void COscilloscope::SetData(std::uint32_t tick, const double* const* values, std::uint32_t count) {
    Apply(m_feed.SetData(tick, values, count));
}

bool COscilloscope::Apply(FeedChange change) {
    if (change == FeedChange::Show) ShowFeed();
    return change != FeedChange::None;
}

bool COscilloscope::DrainQueue() {
    if (m_draining) return false;
    m_draining = true;
    // Only the batches there now: later ones wait for the next drain.
    std::size_t batches = m_queue.Pending();
    const bool any = batches != 0;
    bool unshown = false;  // the last batch appended asks to be shown
    bool ranged = false;   // the channels hold a view that was ranged and not projected
    CQueuedBatch batch;
    for (; batches && m_queue.Front(batch); --batches) {
        if (unshown) {
            // Ranged as its AppendData would show it, since ranges grow with every view shown;
            // the next batch's view replaces it before anything paints.
            m_rangingOnly = true;
            ShowFeed();
            m_rangingOnly = false;
            ranged = true;
        }
        // A batch around the end of the queue's storage arrives in two parts: the rings take
        // them as one, and only the whole is shown.
        const std::uint64_t now = Now();
        FeedChange change = m_feed.AppendData(batch.m_first, batch.m_firstCount, m_lastPoints, now);
        if (batch.m_count > batch.m_firstCount && change != FeedChange::None) {
            const FeedChange second = m_feed.AppendData(
                batch.m_second, batch.m_count - batch.m_firstCount, m_lastPoints, now);
            // A frame that the first part completed shows too.
            if (second != FeedChange::Stored || change != FeedChange::Show) change = second;
        }
        m_queue.Pop();
        unshown = change == FeedChange::Show;
    }
    // A ranged view is never left for a paint: its points are not there.
    if (unshown || ranged) ShowFeed();
    m_draining = false;
    // A state that changed without a frame shows in the corner.
    UpdateTriggerMarks();
    PresentFresh();
    return any;
}

void COscilloscope::DrainQueueAndNotify() {
    const std::uint32_t first = m_feed.OwnedTick();
    const bool any = DrainQueue();
    if (m_triggerNote) NotifyTriggered();
    if (!any) return;
    NMOSCQUEUE note = {};
    note.first = first;
    note.count = m_feed.OwnedTick() - first;
    NotifyParent(note.hdr, OSCN_QUEUEDRAINED);
}

void COscilloscope::WakeQueue(void* context) {
    // On the producer's thread: the window exists while the queue is open.
    ::PostMessageW(static_cast<COscilloscope*>(context)->m_queueWindow, kQueueMessage, 0, 0);
}

LRESULT COscilloscope::OnQueueMessage(UINT, WPARAM, LPARAM, BOOL&) {
    DrainQueueAndNotify();
    SyncQueueCapacity();  // the first batch chose the rings' capacity
    // The flag stays set, so the producer posts nothing more: the timer drains what follows,
    // and clears the flag once the batches stop. Without a timer the next batch wakes us.
    if (!SetTimer(kDrainTimer, kDrainInterval)) m_queue.ClearWake();
    return 0;
}

void COscilloscope::SyncQueueCapacity() {
    if (m_queue.Capacity() == GetCapacity() || m_draining) return;
    const bool paused = m_queue.Pause();
    DrainQueueAndNotify();
    m_queue.Resize(GetCapacity());
    if (paused) m_queue.Resume();
}

bool COscilloscope::QueueData(const double* const* values, std::uint32_t count) {
    return m_queue.Push(values, count);
}

std::uint64_t COscilloscope::GetDroppedSamples() const {
    return m_queue.Dropped();
}

void COscilloscope::ShowFeed() {
    const CFeedView view =
        m_feed.View(m_lastPoints, ZoomsInEffect(m_zoomAxes, m_undoStacks), m_channels[0].m_xMin);
    if (view.m_shift != 0.0) {
        // The history moves with the data, so that Out and In give their views of the newest;
        // on triggered frames the cursors keep their place against the crossing too.
        MoveHistory(m_undoStacks, m_redoStacks, view.m_shift);
        if (view.m_framed) m_cursorShift += view.m_shift;
        if (view.m_keep & kZoomX) {
            for (COscilloscopeChannel& channel : m_channels) {
                channel.m_xMin += view.m_shift;
                channel.m_xMax += view.m_shift;
            }
        }
    }
    // Once a drain, as its view shows.
    const bool cursorsMoved = !m_rangingOnly && m_cursorShift != 0.0;
    if (cursorsMoved) {
        MoveCursors(m_cursorShift);
        m_cursorShift = 0.0;
    }
    Show(view);
    if (cursorsMoved) m_cursors.Refresh();  // their box reads the view that moved them
    // Each new frame shown, once; a drain tells after it has shown its last.
    if (m_rangingOnly || !view.m_framed || view.m_frame == m_notifiedFrame) return;
    m_notifiedFrame = view.m_frame;
    if (m_draining)
        m_triggerNote = true;
    else
        NotifyTriggered();
}

void COscilloscope::Show(const CFeedView& view) {
    const std::uint32_t count = view.m_count;
    const double* const* values = view.Values();
    // The oldest position wraps as the host's ticks do; the view's end counts on from it in
    // double, so a view never wraps or turns over, and positions past 2^32 continue it.
    const std::uint32_t firstIndex = view.m_tick - count;
    // A triggered frame starts where its crossing stands at the trigger's position, between
    // two samples; the rest start at their oldest sample.
    double first = view.m_framed ? view.m_start : firstIndex;
    double last = first + (std::max(m_lastPoints, 1) - 1);
    // One position (or fewer asked for) is an empty range: opened as every empty range is.
    WidenRange(first, last);
    OpenEmptyRange(first, last);
    if (view.m_keep & kZoomX) {
        first = m_channels[0].m_xMin;  // the eight are kept alike
        last = m_channels[0].m_xMax;
    }
    for (COscilloscopeChannel& channel : m_channels) {
        channel.m_xMin = first;
        channel.m_xMax = last;
    }
    // The time axes count from the crossing: their ticks follow it.
    const CTimeMapping mapping = GetTimeMapping();
    m_framed = view.m_framed;
    if (m_framed) {
        m_crossing = view.m_crossing;
        m_crossingCount = view.m_crossingCount;
    }
    const CTimeMapping now = GetTimeMapping();
    const bool remapped = now.m_rate != mapping.m_rate || now.m_origin != mapping.m_origin;
    if (m_rangingOnly) {
        // What a shown view leaves behind for the next: the ranges. The axes show only the last
        // view's, whose pixels do not depend on the views between.
        for (int i = 0; i < kChannelCount; ++i) {
            COscilloscopeChannel& channel = m_channels[i];
            channel.m_firstIndex = firstIndex;
            channel.m_values = values ? values[i] : nullptr;
            channel.m_count = count;
            if (channel.m_values && !(view.m_keep & kZoomY)) channel.AutoRange();
        }
        return;
    }
    bool topChanged = m_topAxis.SetRange(first, last);
    bool bottomChanged = m_bottomAxis.SetRange(first, last);
    if (remapped) {
        if (!topChanged) m_topAxis.RecalcScale();
        if (!bottomChanged) m_bottomAxis.RecalcScale();
        topChanged = bottomChanged = true;
    }

    bool leftChanged[kChannelCount], rightChanged[kChannelCount];
    for (int i = 0; i < kChannelCount; ++i) {
        COscilloscopeChannel& channel = m_channels[i];
        channel.m_firstIndex = firstIndex;
        channel.m_values = values ? values[i] : nullptr;
        channel.m_count = count;
        channel.m_summary = view.m_summaries[i];
        // Borrowed samples need room for all their points, reused while it fits. Without it the
        // samples are not read either: a count too large for its points is as large a buffer,
        // which cannot be there. Summarised ones are drawn from a few points a column, for
        // which UpdatePoints makes room.
        bool readable = channel.IsSummarised();
        if (!channel.m_values)
            channel.ReleaseRoom();  // no samples need no points
        else if (!readable)
            readable = channel.ReserveRoom(count);
        if (readable && !(view.m_keep & kZoomY)) channel.AutoRange();
        channel.UpdatePoints();
        leftChanged[i] = m_leftAxes[i].SetRange(channel.m_yMin, channel.m_yMax);
        rightChanged[i] = m_rightAxes[i].SetRange(channel.m_yMin, channel.m_yMax);
    }
    bool anyChanged = topChanged || bottomChanged;
    for (int i = 0; i < kChannelCount; ++i) {
        m_fresh |= BitOf(m_channels[i]);
        if (leftChanged[i]) m_fresh |= BitOf(m_leftAxes[i]);
        if (rightChanged[i]) m_fresh |= BitOf(m_rightAxes[i]);
        anyChanged = anyChanged || leftChanged[i] || rightChanged[i];
    }
    if (topChanged) m_fresh |= BitOf(m_topAxis);
    if (bottomChanged) m_fresh |= BitOf(m_bottomAxis);
    // New ranges may bring wider labels, fitted at once; narrower ones wait until kFitShrinkMs
    // after the last change, measured again with each view until then, so that the strips do
    // not jump with every range that flowing samples bring.
    if (m_fitLabels && (anyChanged || m_fitDue)) {
        const bool shrink = Now() - m_fittedAt >= kFitShrinkMs;
        FitLabels(shrink);
        m_fitDue = !shrink;
    }
    UpdateTriggerMarks();
    if (m_measurementsVisible) UpdateMeasurements(false);  // the strips are fresh already
    AnnounceValues();
    PresentFresh();
}

void COscilloscope::PresentFresh() {
    if (!m_hWnd || !m_fresh) return;
    LARGE_INTEGER now = {};
    ::QueryPerformanceCounter(&now);
    if (!m_drawingFresh && m_pacer.Due(now.QuadPart)) {
        m_pacer.Drawn(now.QuadPart);
        DrawFresh();
        // A tick is one interval after the last picture, never sooner.
        if (m_frameTimer && !SetTimer(kFrameTimer, kFrameIntervalMs)) m_frameTimer = false;
    } else if (!m_frameTimer) {
        m_frameTimer = SetTimer(kFrameTimer, kFrameIntervalMs) != 0;
        // Without a timer nothing would show these samples until the next ones: show them now.
        if (!m_frameTimer && !m_drawingFresh) DrawFresh();
    }
}

void COscilloscope::DrawFresh() {
    m_drawingFresh = true;
    const std::uint32_t fresh = m_fresh;
    m_fresh = 0;
    for (int k = 0; k < kChildCount; ++k) {
        if (!(fresh & (1u << k))) continue;
        CWindow& child = Child(k);
        // One without a window, without area or hidden shows nothing: its next paint, when it
        // is shown or grows, draws the newest.
        if (!HasArea(child) || !::IsWindowVisible(child)) continue;
        const CClientDC dc(child);
        // A window covered whole has nothing on screen to change.
        RECT clip = {};
        if (dc && ::GetClipBox(dc, &clip) != NULLREGION)
            child.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(dc)), 0);
    }
    // The values beside a resting cursor follow the picture under it.
    m_readout.Refresh();
    m_cursors.Refresh();
    m_drawingFresh = false;
}

CWindow& COscilloscope::Child(int index) {
    if (index == 0) return m_topAxis;
    if (index == 1) return m_bottomAxis;
    const int i = (index - 2) / 3;
    switch ((index - 2) % 3) {
        case 0:
            return m_leftAxes[i];
        case 1:
            return m_rightAxes[i];
        default:
            return m_channels[i];
    }
}

std::uint32_t COscilloscope::BitOf(const CWindow& child) {
    for (int k = 0; k < kChildCount; ++k)
        if (&Child(k) == &child) return 1u << k;
    return 0;
}

LRESULT COscilloscope::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (wParam == kDrainTimer) {
        if (m_queue.Pending()) {
            DrainQueueAndNotify();
            SyncQueueCapacity();
            return 0;
        }
        // The batches stopped: the next one wakes us again. One that arrived between the look
        // and the clearing found the flag set and posted nothing: whoever claims it drains.
        KillTimer(kDrainTimer);
        m_queue.ClearWake();
        if (m_queue.Pending() && m_queue.ClaimWake()) {
            DrainQueueAndNotify();
            if (!SetTimer(kDrainTimer, kDrainInterval)) m_queue.ClearWake();
        }
        return 0;
    }
    if (wParam == kAnnounceTimer) {
        OnAnnounceTimer();
        return 0;
    }
    if (wParam != kFrameTimer) {
        bHandled = FALSE;
        return 0;
    }
    // Pictures come at the ticks while the feed outruns the interval; the first tick that finds
    // none to show ends the timer, and the next samples show at once.
    if (m_fresh && !m_drawingFresh) {
        LARGE_INTEGER now = {};
        ::QueryPerformanceCounter(&now);
        m_pacer.Drawn(now.QuadPart);
        DrawFresh();
    } else if (!m_fresh) {
        KillTimer(kFrameTimer);
        m_frameTimer = false;
    }
    return 0;
}

void COscilloscope::ZoomToRect(const POINT* corner1, const POINT* corner2) {
    if (!corner1 || !corner2) return;  // no selection: nothing to zoom or to record
    ZoomRange current[kChannelCount];
    for (int i = 0; i < kChannelCount; ++i) current[i] = CurrentRanges(m_channels[i]);
    // With the ranges this zoom changes, for a live view to keep while owned samples flow.
    if (!RecordZoom(current, m_undoStacks, m_redoStacks, m_zoomAxes,
                    m_feed.ZoomAxes(GetZoomMode())))
        return;

    ZoomRange zoomed[kChannelCount];
    bool converted[kChannelCount];
    int firstShown = -1;
    for (int i = 0; i < kChannelCount; ++i) {
        RECT client = {};
        m_channels[i].GetClientRect(&client);
        converted[i] = SelectionRanges(m_channels[i], client, *corner1, *corner2, zoomed[i]);
        if (firstShown < 0 && m_channelVisible[i]) firstShown = i;
    }
    for (int i = 0; i < kChannelCount; ++i) {
        COscilloscopeChannel& channel = m_channels[i];
        ZoomRange next = zoomed[i];
        // A channel without area (a hidden one) follows the first shown channel in X and keeps
        // its Y range, so no range ever becomes infinite or NaN.
        if (!converted[i] && firstShown >= 0 && converted[firstShown]) {
            next.xMin = zoomed[firstShown].xMin;
            next.xMax = zoomed[firstShown].xMax;
        }
        const int mode = channel.m_host ? channel.m_host->GetZoomMode() : m_zoomMode;
        if (mode == zmRectangle || mode == zmHorizontal) {
            channel.m_xMin = next.xMin;
            channel.m_xMax = next.xMax;
        }
        if (mode == zmRectangle || mode == zmVertical) channel.SetYRange(next.yMin, next.yMax);
    }
    ShowRanges();
    NotifyZoomChanged();
}

void COscilloscope::ZoomHistory(int step) {
    ZoomRange current[kChannelCount];
    for (int i = 0; i < kChannelCount; ++i) current[i] = CurrentRanges(m_channels[i]);
    if (!WalkHistory(step, current, m_undoStacks, m_redoStacks)) return;
    for (int i = 0; i < kChannelCount; ++i) ApplyRanges(m_channels[i], current[i]);
    if (m_feed.HistoryStepped(m_undoStacks[0].size()) == FeedChange::Show)
        ShowFeed();
    else
        ShowRanges();
    NotifyZoomChanged();
}

bool COscilloscope::CanZoomIn() const {
    return !m_redoStacks[0].empty();  // the eight stacks are kept in step
}

bool COscilloscope::CanZoomOut() const {
    return !m_undoStacks[0].empty();
}

void COscilloscope::ClearZoomHistory() {
    ClearHistory(m_undoStacks, m_redoStacks, m_zoomAxes);
    NotifyZoomChanged();
}

void COscilloscope::NotifyParent(NMHDR& header, UINT code) {
    const HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent) return;
    header.hwndFrom = m_hWnd;
    header.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    header.code = code;
    ::SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void COscilloscope::NotifyZoomChanged() {
    NMHDR header = {};
    NotifyParent(header, OSCN_ZOOMCHANGED);
}

void COscilloscope::SetChannelVisible(int channel, bool visible) {
    if (channel < 0 || channel >= kChannelCount) return;
    m_channelVisible[channel] = visible;
    RecalcLayout();
}

void COscilloscope::SetTopAxisVisible(bool visible) {
    m_topAxisVisible = visible;
    RecalcLayout();
}

void COscilloscope::SetBottomAxisVisible(bool visible) {
    m_bottomAxisVisible = visible;
    RecalcLayout();
}

void COscilloscope::SetLeftAxesVisible(bool visible) {
    m_leftAxesVisible = visible;
    RecalcLayout();
}

void COscilloscope::SetRightAxesVisible(bool visible) {
    m_rightAxesVisible = visible;
    RecalcLayout();
}

void COscilloscope::SetGridVisible(bool visible) {
    m_gridVisible = visible;
    for (COscilloscopeChannel& channel : m_channels) InvalidateChild(channel);
}

void COscilloscope::SetPointStyle(int style) {
    if (style < psNone || style > psXCross) return;
    m_pointStyle = style;
    for (COscilloscopeChannel& channel : m_channels) InvalidateChild(channel);
}

void COscilloscope::SetZoomMode(int mode) {
    if (mode < zmRectangle || mode > zmVertical) return;
    m_zoomMode = mode;
    // A drag under way shows its rectangle in the new mode: its paint puts the new one up.
    for (COscilloscopeChannel& channel : m_channels)
        if (channel.m_selecting) InvalidateChild(channel);
}

void COscilloscope::SetZoomEnabled(bool enabled) {
    m_zoomEnabled = enabled;  // read at the next mouse press
}

bool COscilloscope::SetSampleRate(double hz, double t0) {
    if (!std::isfinite(hz) || !std::isfinite(t0) || hz < 0.0) return false;
    const bool changed = hz != m_timeMapping.m_rate || t0 != m_timeMapping.m_origin;
    m_timeMapping = {hz, t0};
    // The time axes' ticks and the grid's vertical lines follow the mapping.
    if (changed)
        for (COscilloscopeAxis* axis : {&m_topAxis, &m_bottomAxis}) {
            axis->RecalcScale();
            if (axis->m_hWnd) axis->Invalidate(FALSE);
        }
    for (COscilloscopeChannel& channel : m_channels)
        if (channel.m_hWnd) channel.Invalidate(FALSE);
    if (m_measurementsVisible) UpdateMeasurements(true);  // in other units; repainted above
    m_cursors.Refresh();
    return true;
}

bool COscilloscope::SetChannelName(int channel, const wchar_t* name, const wchar_t* unit) {
    if (channel < 0 || channel >= kChannelCount) return false;
    COscilloscopeChannel& strip = m_channels[channel];
    const std::wstring before = strip.GetName();
    strip.SetName(name, unit);
    if (strip.GetName() != before) AnnounceName(channel);
    if (m_measurementsVisible) UpdateMeasurements(true);  // with the unit; repainted below
    if (strip.m_hWnd) strip.Invalidate(FALSE);
    m_cursors.Refresh();
    return true;
}

void COscilloscope::SetLastPoints(int points) {
    m_lastPoints = std::max(points, 1);
    Apply(m_feed.SetLastPoints());  // frozen, the picture stays: unfreezing shows the new count
    SyncQueueCapacity();            // until chosen, the capacity follows the count
}

void COscilloscope::SetColors(const COscilloscopeColors& given) {
    m_colors = AsApplied(given);
    const COscilloscopeColors& colors = m_colors;
    for (int i = 0; i < kChannelCount; ++i) {
        COscilloscopeChannel& channel = m_channels[i];
        channel.m_backColor = colors.m_stripBack;
        channel.m_gridColor = colors.m_grid;
        channel.m_markerColor = colors.m_markerFill;
        channel.m_lineColor = colors.m_trace[i];
        InvalidateChild(channel);
    }
    const auto paintAxis = [&](COscilloscopeAxis& axis) {
        axis.m_backColor = colors.m_axisBack;
        axis.m_lineColor = colors.m_axisLine;
        axis.m_textColor = colors.m_axisText;
        InvalidateChild(axis);
    };
    paintAxis(m_topAxis);
    paintAxis(m_bottomAxis);
    for (int i = 0; i < kChannelCount; ++i) {
        paintAxis(m_leftAxes[i]);
        paintAxis(m_rightAxes[i]);
    }
    UpdateTriggerMarks();  // the marks take the source's colour; everything repaints anyway
    if (m_hWnd) Invalidate(TRUE);
}

COscilloscopeColors COscilloscope::GetColors() const {
    return m_colors;
}

LRESULT COscilloscope::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = m_colors.m_controlBack != kDefaultColor;
    return 1;  // the paint fills the gaps; children paint themselves
}

LRESULT COscilloscope::OnPaint(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (m_colors.m_controlBack == kDefaultColor) {
        bHandled = FALSE;  // the window paints itself as before
        return 0;
    }
    const CPaintDC dc(m_hWnd);
    FillGaps(dc);
    return 0;
}

void COscilloscope::FillGaps(HDC dc) {
    const int saved = ::SaveDC(dc);
    for (int k = 0; k < kChildCount; ++k) {
        CWindow& child = Child(k);
        RECT r = {};
        if (!child.m_hWnd || !child.GetWindowRect(&r)) continue;
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    RECT client = {};
    GetClientRect(&client);
    ::SetBkColor(dc, m_colors.m_controlBack);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    if (saved) ::RestoreDC(dc, saved);
}

void COscilloscope::RefreshMeasurements() {
    const std::uint32_t changed = UpdateMeasurements(true);
    for (int k = 0; k < kChildCount; ++k)
        if (changed & (1u << k)) InvalidateChild(Child(k));
}

void COscilloscope::ShowRanges() {
    // Every strip repaints: their lines of measurements go with them.
    if (m_measurementsVisible) UpdateMeasurements(true);
    for (int i = 0; i < kChannelCount; ++i) {
        COscilloscopeChannel& channel = m_channels[i];
        channel.UpdatePoints();
        InvalidateChild(channel);
        m_leftAxes[i].SetRange(channel.m_yMin, channel.m_yMax);
        InvalidateChild(m_leftAxes[i]);
        m_rightAxes[i].SetRange(channel.m_yMin, channel.m_yMax);
        InvalidateChild(m_rightAxes[i]);
    }
    for (int i = 0; i < kChannelCount; ++i) {
        if (!m_channelVisible[i]) continue;
        m_topAxis.SetRange(m_channels[i].m_xMin, m_channels[i].m_xMax);
        InvalidateChild(m_topAxis);
        m_bottomAxis.SetRange(m_channels[i].m_xMin, m_channels[i].m_xMax);
        InvalidateChild(m_bottomAxis);
        break;
    }
    // A zoom is the user's: the axes fit its ranges at once, narrower too.
    if (m_fitLabels) FitLabels(true);
}
