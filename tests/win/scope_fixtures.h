// Fixtures for the control's windows: channel windows with a fake host, and the control attached
// to a static in a shown window, as a dialog holds it.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "../native/fake_host.h"
#include "parent.h"
#include "scope/channel.h"
#include "scope/oscilloscope.h"

struct CChannelTest : CParentWindowTest {
    CChannelTest() : CParentWindowTest(400, 200) {}

    // A channel window of the given client size, with its host set as the container does.
    void Make(COscilloscopeChannel& channel, int width, int height) {
        ASSERT_TRUE(channel.Create(m_parent, RECT{0, 0, width, height}, nullptr,
                                   WS_CHILD | WS_VISIBLE | SS_NOTIFY));
        channel.m_host = &m_host;
    }
    // Samples with room for their points, projected for the window; none gives neither.
    void Feed(COscilloscopeChannel& channel, std::vector<double> samples) {
        m_samples = std::move(samples);
        const bool none = m_samples.empty();
        channel.m_values = none ? nullptr : m_samples.data();
        channel.m_count = static_cast<std::uint32_t>(m_samples.size());
        channel.m_points.reset(none ? nullptr : new POINT[m_samples.size()]);
        channel.UpdatePoints();
    }

    CFakeHost m_host;
    std::vector<double> m_samples;
};

struct CControlTest : CParentWindowTest {
    CControlTest() : CParentWindowTest(500, 400, WS_POPUP | WS_VISIBLE) {}

    void SetUp() override {
        CParentWindowTest::SetUp();
        m_static = NewStatic();
        ASSERT_TRUE(m_static);
    }
    // An empty static of 400 x 300 for a control to attach to.
    HWND NewStatic() const {
        return CreateStatic(m_parent, WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300});
    }

    // Channels 0 to 3 shown and laid out, fed with 100 samples each.
    void ShowAndFeed(COscilloscope& scope, std::uint32_t tick = 100) {
        for (int i = 0; i < 4; ++i) scope.m_channelVisible[i] = true;
        scope.RecalcLayout();
        for (int i = 0; i < kChannelCount; ++i) {
            m_samples[i].resize(100);
            for (int k = 0; k < 100; ++k) m_samples[i][k] = std::sin(k * 0.1 + i);
            m_values[i] = m_samples[i].data();
        }
        scope.SetData(tick, m_values, 100);
    }

    HWND m_static = nullptr;
    std::vector<double> m_samples[kChannelCount];
    const double* m_values[kChannelCount] = {};
};
