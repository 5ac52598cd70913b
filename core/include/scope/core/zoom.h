// The arithmetic of zoom and zoom history, without windows: the view ranges a selection gives a
// channel, the two history stacks of every channel and which ranges each zoom changed, kept in
// step. The container applies the results to its channels and axes.
#pragma once

#include <vector>

#include "scope/core/channel_model.h"
#include "scope/core/host.h"

using ZoomStack = std::vector<ZoomRange>;

// Which view ranges a zoom changed.
constexpr unsigned kZoomX = 1, kZoomY = 2;
// For each zoom of the history, in the order they were made, which ranges it changed. The zooms
// in effect are the first as many as the undo stacks are deep, so a step through the history
// leaves this as it is.
using ZoomAxes = std::vector<unsigned char>;

// A channel's current view ranges as one history entry.
ZoomRange CurrentRanges(const COscilloscopeChannelModel& channel);
// Sets the X view range and, as SetYRange does, the data and Y view ranges.
void ApplyRanges(COscilloscopeChannelModel& channel, const ZoomRange& ranges);

// The ranges a selection between two corners (client pixels, either order, possibly outside)
// gives a channel of that client rectangle, in its own scales: each pair widened, then padded by
// a quarter of its 1-2-5 step. False when the channel has no area to convert from (a hidden
// channel's scales are zero); the result then holds its current ranges.
bool SelectionRanges(const COscilloscopeChannelModel& channel, const RECT& client,
                     const POINT& corner1, const POINT& corner2, ZoomRange& ranges);

// Records the current ranges of all channels before a zoom: pushed onto every undo stack, every
// redo stack emptied. False, and nothing changed, when the storage cannot be had.
bool RecordZoom(const ZoomRange (&current)[kChannelCount], ZoomStack (&undo)[kChannelCount],
                ZoomStack (&redo)[kChannelCount]);
// The same, and which ranges the zoom changes (kZoomX, kZoomY): the zooms the redo stacks held are
// forgotten with them. A zoom whose axes cannot be stored counts as changing both.
bool RecordZoom(const ZoomRange (&current)[kChannelCount], ZoomStack (&undo)[kChannelCount],
                ZoomStack (&redo)[kChannelCount], ZoomAxes& axes, unsigned changed);
// The ranges that the zooms in effect changed, together.
unsigned ZoomsInEffect(const ZoomAxes& axes, const ZoomStack (&undo)[kChannelCount]);
// Forgets every step, the storage of the stacks too.
void ClearHistory(ZoomStack (&undo)[kChannelCount], ZoomStack (&redo)[kChannelCount],
                  ZoomAxes& axes);
// Moves the X range of every entry by shift positions, for a history that follows the samples.
void MoveHistory(ZoomStack (&undo)[kChannelCount], ZoomStack (&redo)[kChannelCount], double shift);

// One step through the history (a ZoomStep). On success current holds the ranges to
// apply. False, and nothing changed, for an empty stack, any other step, or when the storage
// cannot be had. Emptiness is judged on channel 0's stacks: all eight are kept in step.
bool WalkHistory(int step, ZoomRange (&current)[kChannelCount], ZoomStack (&undo)[kChannelCount],
                 ZoomStack (&redo)[kChannelCount]);
