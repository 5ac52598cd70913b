// What the cursor readout shows, without a window: the sample of a channel under a pixel column,
// and the line of text that lists it.
#pragma once

#include <cstdint>
#include <string>

#include "scope/core/channel_model.h"

// The index (from 0, into the channel's m_values) of the sample nearest to the centre of pixel
// column x, clamped to the samples the channel has, in either direction of the view; -1 for a
// channel without samples or without a usable scale.
std::int64_t NearestSample(const COscilloscopeChannelModel& channel, int x);

// One line of the readout: "ch<number> <value> @ <index>", or "@ <seconds> s" with a finite
// sample rate above 0 (any other is no rate). A value that is not finite shows as "nan", "inf" or
// "-inf".
std::wstring ReadoutLine(int channel, double value, std::uint64_t position, double rate,
                         double t0 = 0.0);
