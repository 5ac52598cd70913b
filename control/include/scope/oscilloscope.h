// COscilloscope: the control as a hosting window sees it. It attaches to an existing window (a
// dialog's empty static) or to one being created, owns 26 child windows (8 channels, a top and a
// bottom time axis, 8 left and 8 right value axes), keeps the settings, lays the children out,
// feeds them with SetData, and zooms them with a history.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/message_map.h"
#include "framework/window_impl.h"
#include "scope/axis.h"
#include "scope/channel.h"
#include "scope/core/defaults.h"
#include "scope/core/feed.h"
#include "scope/core/frame_pacer.h"
#include "scope/core/host.h"
#include "scope/core/measurements.h"
#include "scope/core/sample_queue.h"
#include "scope/core/trigger.h"
#include "scope/core/zoom.h"
#include "scope/cursors.h"
#include "scope/readout.h"

class ICsvSink;                 // where SaveData's text goes
struct CLayoutSizes;            // what the layout gives the axes
class COscilloscopeAccessible;  // what assistive technology reads

// The code of the WM_NOTIFY that the control sends its parent after every zoom, zoom history step
// and clearing of the history: the NMHDR's hwndFrom is the control's window, idFrom its control
// ID. A host enables its In, Out and Top commands from CanZoomIn and CanZoomOut there.
constexpr UINT OSCN_ZOOMCHANGED = 0x5C01;

// The code of the plain NMHDR WM_NOTIFY that the control sends its parent after every move of
// the measurement cursors: each step of a drag that moves one, and each SetCursorPositions that
// changes them. GetCursorPositions gives where they are then.
constexpr UINT OSCN_CURSORSCHANGED = 0x5C04;

// The code of the WM_NOTIFY that the control sends its parent after its window thread has
// appended samples that QueueData queued: lParam is an NMOSCQUEUE. The channels then show them
// as AppendData would (unless frozen).
constexpr UINT OSCN_QUEUEDRAINED = 0x5C02;
struct NMOSCQUEUE {
    NMHDR hdr;
    std::uint32_t first;  // the position of the first sample appended, as AppendData counts them
    std::uint32_t count;  // samples a channel appended
};

// The code of the WM_NOTIFY that the control sends its parent when it shows a new triggered
// frame: lParam is an NMOSCTRIGGER.
constexpr UINT OSCN_TRIGGERED = 0x5C03;
struct NMOSCTRIGGER {
    NMHDR hdr;
    double position;  // the crossing, in samples as AppendData counts them from the first one
    int state;        // GetTriggerState() as the frame shows
};

// What a host may turn on beyond the drag zoom and the right click (SetInteraction).
enum : unsigned { oiWheelZoom = 1, oiPan = 2, oiKeyboard = 4 };

// Every colour of the control; a default-constructed set is the control's defaults.
struct COscilloscopeColors {
    COLORREF m_stripBack = kDefaults.m_stripBack;    // the channels' background
    COLORREF m_grid = kDefaults.m_grid;              // the dotted grid
    COLORREF m_markerFill = kDefaults.m_markerFill;  // the inside of markers
    COLORREF m_trace[kChannelCount] = {kDefaults.m_trace, kDefaults.m_trace, kDefaults.m_trace,
                                       kDefaults.m_trace, kDefaults.m_trace, kDefaults.m_trace,
                                       kDefaults.m_trace, kDefaults.m_trace};  // and outlines
    COLORREF m_axisBack = kDefaults.m_axisBack;  // the axes' background, behind their labels too
    COLORREF m_axisLine = kDefaults.m_axisLine;  // the axes' line and ticks
    COLORREF m_axisText = kDefaults.m_axisText;  // the axes' labels
    // The control's own window, between the strips.
    COLORREF m_controlBack = kDefaults.m_controlBack;
};
static_assert(kChannelCount == 8, "a default trace colour for every channel");

class COscilloscope : public CWindowImpl<COscilloscope>, public IOscilloscopeHost {
public:
    DECLARE_WND_CLASS(L"WTL_Oscilloscope")

    COscilloscopeChannel m_channels[kChannelCount];
    COscilloscopeAxis m_topAxis;
    COscilloscopeAxis m_bottomAxis;
    COscilloscopeAxis m_leftAxes[kChannelCount];
    COscilloscopeAxis m_rightAxes[kChannelCount];

    // The settings (kDefaults); attaching writes their defaults. The Set operations below write
    // them and show the change. A host that writes one directly: after visibility, call
    // RecalcLayout; after grid and point style, invalidate the control with its children. The
    // rest take effect at the next SetData, paint or mouse press.
    bool m_channelVisible[kChannelCount];
    bool m_topAxisVisible;
    bool m_bottomAxisVisible;
    bool m_leftAxesVisible;
    bool m_rightAxesVisible;
    bool m_gridVisible;
    bool m_rangeReset;
    bool m_marginEnabled;
    double m_marginDivisor;
    bool m_zoomEnabled;
    int m_zoomMode;
    ZoomStack m_redoStacks[kChannelCount];  // the entries In takes
    ZoomStack m_undoStacks[kChannelCount];  // the entries Out and Top take
    int m_pointStyle;
    int m_lastPoints;

    // The settings start at their defaults too, so that none is ever undefined.
    COscilloscope() { ResetSettings(*this); }

    // Attaches to an existing window and builds the control in it; false, with no setting
    // written and no child created, when the window procedure cannot be replaced. Parenthesised
    // for <windowsx.h>'s macro of that name.
    BOOL(SubclassWindow)(HWND hWnd);

    // Places all children for the current client size and visibility settings.
    void RecalcLayout();

    // The DPI of the control's window, as it read it when attached or created and at each
    // WM_DPICHANGED_AFTERPARENT: GetDpiForWindow where the system has it, else the LOGPIXELSY of
    // the window's device context; 96 for a DPI-unaware host, which the system scales as a whole.
    // Every size the control draws is given at 96 DPI and scales to it.
    int GetDpi() const { return m_dpi; }

    // Hands one batch of samples to all channels: values holds one pointer per channel (null
    // for none) to count samples, oldest first; tick is the position one past the newest, at
    // least count. The buffers are borrowed until the next SetData.
    void SetData(std::uint32_t tick, const double* const* values, std::uint32_t count);

    // New samples reach the screen without a paint cycle: each shown strip or axis they change
    // gets its picture composed as its paint composes it and put on its window's device context
    // (a WM_PAINT whose wParam is that context), at most once a display interval
    // (kFrameIntervalMs); what comes faster waits for the control's timer (see below), which
    // shows the newest. WM_PAINT without a context still answers exposure and invalidation.

    virtual int GetLastPoints() { return m_lastPoints; }

    // Settings that apply themselves: each writes its member and shows the change at once (a new
    // layout, a repaint of the children, or for SetLastPoints the samples last given shown as
    // SetData shows them). A channel out of range, an unknown style or mode is ignored; a count
    // of last points below 1 counts as 1.
    void SetChannelVisible(int channel, bool visible);
    void SetTopAxisVisible(bool visible);
    void SetBottomAxisVisible(bool visible);
    void SetLeftAxesVisible(bool visible);
    void SetRightAxesVisible(bool visible);
    void SetGridVisible(bool visible);
    void SetPointStyle(int style);
    void SetZoomMode(int mode);
    void SetZoomEnabled(bool enabled);
    void SetLastPoints(int points);

    // With fitting on, the value axes widen to their widest label and the time axes grow to
    // their labels' height, so that none is left out for want of room across the axis (a label
    // that the ends of an axis would cut still goes, as it does without). The strips keep
    // aligned: every value axis takes the same width. Never below the default geometry, nor
    // beyond a quarter of the control's width or height. While samples flow the axes grow at
    // once and narrow again only kFitShrinkMs after their last change, so that the strips do not
    // jump with each new range; RecalcLayout, SetAxesFitLabels and each zoom or history step fit
    // them at once. Off (the default), the axes keep their sizes.
    void SetAxesFitLabels(bool on);
    bool GetAxesFitLabels() const { return m_fitLabels; }
    static constexpr std::uint64_t kFitShrinkMs = 1000;

    // The zoom history: whether In and Out have a step to take, and forgetting every step (the
    // parent is told, as after a zoom).
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    void ClearZoomHistory();

    // Owned samples. AppendData copies count new samples per channel (a null pointer, or a null
    // values: none for that channel) into ring buffers of the control's own, keeps the newest
    // GetCapacity() of each, and shows the newest m_lastPoints of them as SetData would (unless
    // frozen). False, with nothing stored, when the buffers cannot be had. SetCapacity changes how
    // many are kept (default 1000, or m_lastPoints if larger); a capacity that cannot be allocated
    // is refused with false and the old buffers kept. A SetData in between shows borrowed samples
    // again; the next AppendData shows the owned ones.
    // Every channel moves on by count: one with none gets count samples that are not a number
    // (no point), and the tick is the number of samples appended. 0 and capacities above
    // CSampleRing::kMaxCapacity are refused. While owned samples flow, a zoom stays: the X range
    // of a rectangle or horizontal zoom moves on with the newest at its width, the Y range of a
    // rectangle or vertical zoom stays, what the zoom left follows the data, and Top (or Out to
    // the start) follows everything again.
    bool AppendData(const double* const* values, std::uint32_t count);
    bool SetCapacity(std::uint32_t capacity);
    std::uint32_t GetCapacity() const;

    // Owned samples from another thread. QueueData may be called from any one thread while the
    // control's window exists, the window's thread running its message loop: it copies count
    // samples a channel, meant as AppendData's arguments are, into a queue of the control's own
    // and returns at once, never waiting for the window's thread. That thread appends them in
    // the order queued, woken by one posted message and then by a 10 ms timer while batches keep
    // coming, exactly as AppendData of the same batches would: the same rings, ranges, zoom and
    // picture (the parent hears of each drain: OSCN_QUEUEDRAINED). The queue holds GetCapacity()
    // samples a channel not appended yet; a batch that does not fit beside them (or larger than
    // the capacity, or arriving while SetCapacity resizes the queue) is refused whole with
    // false, and its count added to GetDroppedSamples(). 0 samples queue nothing and return true
    // (the view stays as it is). Before the window exists and once it is destroyed, QueueData
    // returns false and touches nothing; the object itself must outlive every call. The queue's
    // memory is allocated with the first batch. SetCapacity first appends what is queued, then
    // takes the new capacity for the queue too. A second thread calling QueueData while one is
    // inside it is refused as a full queue would refuse it.
    bool QueueData(const double* const* values, std::uint32_t count);
    // Samples a channel that QueueData refused since the control was made.
    std::uint64_t GetDroppedSamples() const;

    // While frozen the picture, the ranges and the zoom history stay, AppendData goes on storing,
    // and zoom and history work on the frozen samples; unfreezing shows the newest samples and
    // clears the history. Freezing copies the shown samples; when the copy cannot be had the
    // control stays unfrozen (IsFrozen tells). While frozen, SetLastPoints only writes its
    // member, and a SetData still shows its borrowed samples.
    void SetFrozen(bool frozen);
    bool IsFrozen() const;

    // The trigger of owned samples (AppendData and QueueData). Off (the default), every picture
    // is as without one. Normal shows the newest complete frame: m_lastPoints samples around the
    // newest crossing of the level on the edge (after the holdoff since the last one taken),
    // the crossing interpolated between its two samples and standing at m_position of the view,
    // so that a periodic trace stands still to the pixel; the frame holds until the next. Auto
    // does the same, and shows the newest samples as without a trigger (tsAuto) once neither a
    // frame came for 100 ms nor in the time a view's worth of samples took to arrive; a trigger
    // brings the frames back. Single captures one frame and stops (tsStopped) until ArmTrigger
    // or SetTrigger. A crossing needs the signal beyond the level by the hysteresis on the other
    // side first; 0 takes kAutoHysteresis of the source's range over its recent samples. With
    // a sample rate the time axes count seconds from the crossing. The level stands as an
    // arrow on the source's value axes, the crossing on the time axes, the state in the top
    // strip's corner ("Trig'd", "Auto", "Wait", "Stop"). Zoom, history and freezing work on the
    // frame shown; a zoom moves with the frames. SetTrigger changes nothing and returns false
    // for a field out of range (see IsValidTrigger) and while SetData's borrowed samples are on
    // show, which are never triggered; a new trigger looks only at samples appended after it.
    bool SetTrigger(const COscilloscopeTrigger& trigger);
    COscilloscopeTrigger GetTrigger() const { return m_feed.Trigger(); }
    int GetTriggerState() const { return m_feed.TriggerState(); }
    void ArmTrigger();

    // Automatic measurements of a channel's samples in its view (those whose positions lie in
    // its X range), or between the cursors while they show, as MeasureSamples gives them: in
    // seconds and hertz with a sample rate. False, out untouched, for a channel out of range; a
    // channel without samples gives m_count 0 and NaN. Visible, each shown strip with samples shows
    // a line of them in its bottom-left corner ("--" for what the samples do not define), brought
    // up to date with the picture at most every kMeasureIntervalMs while samples flow and at once
    // on a zoom, a history step or a new setting: a line that changed with every frame could not be
    // read.
    bool GetMeasurements(int channel, COscilloscopeMeasurements& out) const;
    void SetMeasurementsVisible(bool on);
    bool AreMeasurementsVisible() const { return m_measurementsVisible; }
    static constexpr std::uint64_t kMeasureIntervalMs = 200;

    // Interaction a host opts into; 0 (the default) leaves the mouse as it always was. With
    // oiWheelZoom the wheel over a strip zooms the time range about the sample under the mouse,
    // which keeps its column, by kWheelZoomPerNotch a notch (in proportion for the fractions a
    // precision touchpad sends; more than 100 notches count as 100); Ctrl + wheel zooms that
    // strip's value range about the value under the mouse; Shift + wheel, or the horizontal
    // wheel, pans the time range by a tenth of the view a notch. The steps of one gesture
    // (the same kind on the same strip, each within kWheelGestureMs of the last) make one
    // history entry and one OSCN_ZOOMCHANGED. On owned samples that flow the zoom stays as a
    // mouse zoom does; on borrowed ones it lasts until the next SetData.
    void SetInteraction(unsigned flags);
    unsigned GetInteraction() const { return m_interaction; }
    static constexpr std::uint64_t kWheelGestureMs = 400;

    // Time on the time axes: with a rate above 0 they label seconds from t0 (sample index 0) with
    // an SI prefix at 1-2-5 steps of time; 0 (the default) labels sample indices. A rate or t0
    // that is not finite, or a negative rate, is refused with false and nothing changed.
    bool SetSampleRate(double hz, double t0 = 0.0);
    double GetSampleRate() const { return m_timeMapping.m_rate; }
    double GetTimeOrigin() const { return m_timeMapping.m_origin; }

    // A name and unit drawn in the strip's top-left corner in the trace colour; null or empty
    // for none (the default). False for a channel out of range.
    bool SetChannelName(int channel, const wchar_t* name, const wchar_t* unit = nullptr);

    // With the readout on, moving the mouse over a strip shows a vertical line across every
    // shown strip (by inversion, never repainting the plot) and each strip's value of the sample
    // nearest to that X with its time or index; they go when the mouse leaves. Dragging still
    // zooms.
    void SetCursorReadout(bool on);
    bool IsCursorReadout() const;

    // Two measurement cursors at sample positions (the channels' X coordinate, as SetData counts
    // samples). Shown, each is a dashed line inverted across every shown strip where the channels
    // draw that position (not drawn when outside the view; the line moves with zooms and new
    // samples), and a box inside the top strip's top-right corner lists t1, t2, Δt and 1/Δt (in
    // seconds and hertz with a sample rate, in samples without) and each shown channel's values
    // at both and their difference, interpolated between the two samples around the position;
    // "--" where the channel's samples give none. Within 3 pixels of a line the mouse shows the
    // horizontal resize shape and the left button drags the line instead of zooming (it stays
    // where the last move put it when the drag ends: release, Esc, or the mouse lost). The first
    // time they show without positions set, they go to a third and two thirds of the view. Off by
    // default; off leaves every picture as without them. Prints and pictures do not show them.
    void SetCursorsVisible(bool on);
    bool AreCursorsVisible() const;
    // False, with nothing changed, for a position that is not finite. Tells the parent
    // (OSCN_CURSORSCHANGED) when they change, shown or not.
    bool SetCursorPositions(double x1, double x2);
    // Where the cursors are, shown or not; false, with x1 and x2 untouched, while they have none:
    // never set and never shown.
    bool GetCursorPositions(double& x1, double& x2) const;

    // Every colour of the control at once: SetColors writes them into the children, which paint
    // from their own colour members, and repaints. GetColors gives the set SetColors stored last,
    // or since attaching the defaults; the axes' background as they took it, the system's colour
    // for kDefaultColor. Colours written into the children directly are not in it.
    void SetColors(const COscilloscopeColors& colors);
    COscilloscopeColors GetColors() const;

    // The control as it stands, every child included, as a top-down 32 bpp DIB section of its
    // client size; the caller deletes it (DeleteObject). Null when it cannot be made.
    HBITMAP CopyPicture();
    // Writes CopyPicture's picture to path: a BMP file when the name ends in ".bmp" (in any
    // case), otherwise PNG. S_OK, or a failure code with no file written and any file of that name
    // left as it was.
    HRESULT SavePicture(const wchar_t* path);

    // Writes the samples in view at full resolution as CSV, UTF-8 with CRLF line ends: each shown
    // channel's samples whose positions lie in its X range, or while the cursors show, between
    // them. A header row ("index", or with a sample rate "time [s]"; then each shown channel's
    // name and unit as the strip shows them, or "Channel n" counted from 1, quoted where it holds
    // a comma, a quote or a line break), then a row for each position any of them has a sample
    // at: the position, or its time as the time axes count it (from the crossing on a triggered
    // frame), and each channel's sample there, in the shortest form that reads back as the same
    // double; empty for a sample that is not finite and for a channel without one there. Nothing
    // shown, or no samples: the header alone. Written row by row, never whole in memory, through
    // a temporary file beside path as SavePicture writes. S_OK, E_POINTER for a null path,
    // E_INVALIDARG for an empty one, or the file system's failure, with no file written and any
    // file of that name left as it was.
    HRESULT SaveData(const wchar_t* path);
    // Puts the picture (CF_DIB: CopyPicture's pixels at 24 bpp, bottom up) and SaveData's text
    // (CF_UNICODETEXT) on the clipboard, in the control's name. The text is left out when
    // SaveData's file would be longer than kClipboardTextLimit bytes: a view of millions of
    // samples belongs in a file. False, with the clipboard as it was, when the control has no
    // window or no client area, when memory for either is lacking, or when the clipboard cannot
    // be opened (another window holds it open); false too, with what it did put there, when the
    // clipboard refuses a format after it was emptied.
    bool CopyToClipboard();
    static constexpr std::size_t kClipboardTextLimit = 32u << 20;

    // Assistive technology (MSAA, and UI Automation through it) reads the control as a chart
    // named by its window's text, whose children are the shown strips in shown order: each a
    // chart named as SetChannelName named it without the unit (or "Channel n" counted from 1),
    // whose value reads "newest 1.5 V, min -2 mV, max 2 V" (its newest sample and the extremes
    // of the samples in view, as the measurements format them), at the strip's place on screen,
    // focusable with oiKeyboard. While samples flow each shown strip announces its new value at
    // most once a second, and the last once more; a RecalcLayout that changes the shown strips
    // tells clients to read the children again, and a new name of a shown strip, and the strip
    // that takes the keyboard, are told. The object is handed out through COM, which
    // the window's thread initialises; without it, or without memory, the window answers as it
    // always did. An object a client holds after the window is gone fails every call
    // (RPC_E_DISCONNECTED).

    bool IsGridVisible() const override { return m_gridVisible; }
    bool IsRangeReset() const override { return m_rangeReset; }
    bool IsMarginEnabled() const override { return m_marginEnabled; }
    double GetMarginDivisor() const override { return m_marginDivisor; }
    bool IsZoomEnabled() const override { return m_zoomEnabled; }
    void ZoomHistory(int step) override;
    void ZoomToRect(const POINT* corner1, const POINT* corner2) override;
    int GetZoomMode() const override { return m_zoomMode; }
    int GetPointStyle() const override { return m_pointStyle; }
    // The host's mapping, or on a triggered frame with a rate, seconds from its crossing.
    CTimeMapping GetTimeMapping() const override;
    // The wheel over a strip, with oiWheelZoom.
    bool Wheel(HWND channel, POINT at, double delta, unsigned keys,
               bool horizontal) noexcept override;
    // The shown strip of a channel's window, or -1.
    int ShownStrip(HWND window) const;
    // A wheel's or a key's new ranges, of kind 0 (time zoom), 1 (the strip's values) or 2 (time
    // pan), applied: a new gesture records a history entry and tells the parent.
    void ApplyGesture(int kind, int strip, double xMin, double xMax, double yMin, double yMax);
    // With oiPan, a middle-button or Shift + left drag moves time across every strip and the
    // values of the strip under it with the mouse: one history entry and one OSCN_ZOOMCHANGED
    // a drag; the left button's rectangle zoom without Shift is as it was.
    bool CanPan() const noexcept override { return (m_interaction & oiPan) != 0; }
    bool Pan(HWND channel, POINT from, POINT to, bool first) noexcept override;
    // With oiKeyboard a click gives a strip the focus and a dotted cue inside its edge; then
    // Left and Right pan by a tenth of the view (Ctrl: a whole one), + and - zoom time about the
    // middle of the view (Ctrl: the strip's values), Up and Down move the focus between the shown
    // strips, Backspace is Out (Shift: In), Home is Top, Ctrl + C is CopyToClipboard, and Esc
    // abandons a drag. Steps of one
    // kind, each within kWheelGestureMs of the last, make one history entry as the wheel's do.
    // A dialog host keeps Tab and Enter.
    bool WantsKeys() const noexcept override { return (m_interaction & oiKeyboard) != 0; }
    bool Key(HWND channel, unsigned key, unsigned held) noexcept override;
    // Tells assistive technology which strip has the focus: the system's own event names the
    // strip's window, which has no accessible object of its own.
    void ChannelFocused(HWND channel) noexcept override;

    BEGIN_MSG_MAP(COscilloscope)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(kQueueMessage, OnQueueMessage)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_PRINT, OnPrint)
    MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrintClient)
    MESSAGE_HANDLER(kDpiChangedAfterParent, OnDpiChanged)
    MESSAGE_HANDLER(WM_GETOBJECT, OnGetObject)
    REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // Virtual, for a control of a derived class deleted through this one; declared after every
    // other virtual function, so that their places in the virtual table stay.
    virtual ~COscilloscope();

private:
    // The wake-up that QueueData posts to the control's window, at most one at a time: in the
    // range private to a window class (WM_USER + 0x5810), which no static window's message uses.
    static constexpr UINT kQueueMessage = 0x5C10;
    // WM_DPICHANGED_AFTERPARENT, which older SDK headers lack: the system sends it to child
    // windows after their top-level window moved to a monitor of another DPI.
    static constexpr UINT kDpiChangedAfterParent = 0x02E3;

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    // Takes the cursor readout's line and window away with the control's window.
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    // With a background colour of its own, the control paints the gaps between its children;
    // without, its window does as it always did.
    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    // The platform's printing of the window, less its erasing and its printing of the children:
    // WM_PRINTCLIENT does both.
    LRESULT OnPrint(UINT, WPARAM, LPARAM, BOOL&);
    // The picture of the control, each child included, into the device context in wParam.
    LRESULT OnPrintClient(UINT, WPARAM, LPARAM, BOOL&);
    void CreateChildren();
    // Reads the window's DPI and, when it changed, gives it to every child, lays them out again
    // and repaints.
    LRESULT OnDpiChanged(UINT, WPARAM, LPARAM, BOOL&);
    void ApplyDpi(int dpi);
    int ReadDpi() const;
    // The sizes the children are placed with.
    CLayoutSizes PlacedSizes() const;
    // Moves the children to the layout of PlacedSizes.
    void PlaceChildren();
    // Grows the placed sizes to what the shown axes' labels need, or with shrink sets them to
    // it, and places the children again; true when they changed.
    bool FitLabels(bool shrink);
    // Sends the parent a WM_NOTIFY of code with header, which it fills in, at the head of its
    // note; nothing without a parent.
    void NotifyParent(NMHDR& header, UINT code);
    // Tells the parent that the zoom or its history changed.
    void NotifyZoomChanged();
    // Fills what of the client area no shown child covers with the control's background colour.
    void FillGaps(HDC dc);
    // After Show: the children marked fresh get their pictures now when the interval allows,
    // otherwise at a tick of the frame timer.
    void PresentFresh();
    // Puts the picture of each fresh child on its window, and the readout over the newest.
    void DrawFresh();
    // The children in the order of creation, which is z-order, and each one's bit in the masks.
    CWindow& Child(int index);
    std::uint32_t BitOf(const CWindow& child);
    // After a zoom or history step: reproject, invalidate channels and Y axes, and give the
    // X axes the range of the first shown channel.
    void ShowRanges();
    // Shows the feed's view when a change of it asks for that; false when the feed refused it.
    bool Apply(FeedChange change);
    // What the feed shows now, on the channels and axes: a live view and its history moved on
    // with the samples, then shown as SetData shows, keeping the ranges a live zoom keeps.
    void ShowFeed();
    void Show(const CFeedView& view);
    // Appends the batches queued now, each ranged as AppendData would show it, and shows the
    // last; true when there were any.
    bool DrainQueue();
    // Drains, and tells the parent what was appended.
    void DrainQueueAndNotify();
    LRESULT OnQueueMessage(UINT, WPARAM, LPARAM, BOOL&);
    // The trigger's marks, the state in the top strip's corner, brought up to what is shown;
    // the children they change are marked fresh.
    void UpdateTriggerMarks();
    // Tells the parent of the frame shown last.
    void NotifyTriggered();
    // Milliseconds of a steady clock, for the trigger's while.
    static std::uint64_t Now();
    // The shown strips' lines of measurements brought up to what they show: at once, or when
    // kMeasureIntervalMs have passed since the last time. The bits of the strips whose line
    // changed.
    std::uint32_t UpdateMeasurements(bool now);
    // UpdateMeasurements at once, and the strips it changed invalidated.
    void RefreshMeasurements();
    // The samples of a channel whose positions lie in [from, to]: first and count, none when
    // count is 0.
    void SamplesBetween(int channel, double from, double to, std::uint32_t& first,
                        std::uint32_t& count) const;
    // SaveData's table into sink; false when the sink refused a piece. Throws std::bad_alloc.
    bool WriteData(ICsvSink& sink) const;
    // Gives the queue the capacity GetCapacity() gives now, appending what it holds first.
    void SyncQueueCapacity();
    // Moves both measurement cursors by shift sample positions with their lines, without telling
    // the parent: for a view that moves under them as a whole, which then refreshes their box.
    void MoveCursors(double shift);
    // The cursors moved, or showed or went: the measurements between them follow at once.
    void CursorsMoved();
    friend class CMeasureCursors;  // tells CursorsMoved, and the parent through NotifyParent
    friend class COscilloscopeAccessible;  // reads the samples in view
    // The accessible object of the client area, made at the first request.
    LRESULT OnGetObject(UINT, WPARAM, LPARAM, BOOL&);
    // Cuts the accessible object off the control and lets go of it.
    void ReleaseAccessible();
    // After new samples show: the shown strips announce their values when a second has passed
    // since they last did, otherwise once it has (a timer).
    void AnnounceValues();
    void OnAnnounceTimer();
    // Tells assistive technology that the shown strips, and so the children, changed.
    void AnnounceStrips();
    // Tells it that a shown channel's strip has a new name.
    void AnnounceName(int channel);
    static void WakeQueue(void* context);

    static constexpr int kChildCount = 2 + 3 * kChannelCount;
    static_assert(kChildCount <= 32, "a bit a child");
    // The children whose pictures lack samples that Show gave them. A paint does not clear a bit:
    // it may cover only part of the window.
    std::uint32_t m_fresh = 0;
    CFramePacer m_pacer;          // when the next fed picture may go to the screen
    bool m_frameTimer = false;    // the frame timer runs: fresh pictures wait for its tick
    bool m_drawingFresh = false;  // DrawFresh is running: a Show inside it waits for the tick

    // What SetColors stored last, or the defaults: GetColors gives it, and the control's own
    // background is painted from it.
    COscilloscopeColors m_colors;
    int m_dpi = 96;                           // of the window, read by ReadDpi
    CTimeMapping m_timeMapping = {0.0, 0.0};  // SetSampleRate's, read by the axes and channels
    COscilloscopeFeed m_feed;  // what is shown: borrowed or owned samples, frozen or live
    // QueueData's batches on their way to m_feed; open while the window exists.
    CSampleQueue m_queue;
    HWND m_queueWindow = nullptr;  // where the wake-up goes, fixed while the queue is open
    // A drain's view of a batch that a later batch of the same drain replaces: it is ranged,
    // as its AppendData would range it, and neither projected nor painted.
    bool m_rangingOnly = false;
    bool m_draining = false;
    ZoomAxes m_zoomAxes;  // which ranges each zoom of the history changed
    // What the channels show of the trigger: a frame, and its crossing in their positions.
    bool m_framed = false;
    double m_crossing = 0.0;
    double m_crossingCount = 0.0;       // and as AppendData counts, for the parent
    std::uint64_t m_notifiedFrame = 0;  // the trigger's count of frames when last told
    bool m_triggerNote = false;         // a frame shown inside a drain waits to be told
    double m_cursorShift = 0.0;         // how far frames moved the cursors, not yet applied
    unsigned m_interaction = 0;
    bool m_fitLabels = false;
    // The value axes' width and the time axes' height the children are placed with: 0 for the
    // default geometry, more where fitted labels need it.
    int m_valueAxisWidth = 0;
    int m_timeAxisHeight = 0;
    std::uint64_t m_fittedAt = 0;  // when they last changed
    bool m_fitDue = false;         // ranges changed while they could only grow
    // The wheel's gesture under way: its kind (0 time zoom, 1 value zoom, 2 pan), its strip and
    // when its last step came.
    int m_wheelKind = -1;
    int m_wheelStrip = -1;
    std::uint64_t m_wheelAt = 0;
    bool m_measurementsVisible = false;
    std::uint64_t m_measuredAt = 0;                   // when the lines were last brought up to date
    COscilloscopeAccessible* m_accessible = nullptr;  // one reference, while the window exists
    std::uint64_t m_announcedAt = 0;                  // when the strips last announced their values
    bool m_announceTimer = false;                     // a later announcement waits for its timer
    std::uint32_t m_announcedStrips = 0;  // the shown strips as clients last heard of them

    // Last, so that they go first and still find the channels they drew on.
    CMeasureCursors m_cursors{*this};
    CCursorReadout m_readout{*this};
};
