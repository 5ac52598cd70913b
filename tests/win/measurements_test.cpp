// Measurements on the control: over what each strip shows, a line of them in its corner.
#include "scope/oscilloscope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dib.h"
#include "scope_fixtures.h"

namespace {

struct Measured : CControlTest {
    void SetUp() override {
        CControlTest::SetUp();
        ASSERT_TRUE(m_scope.SubclassWindow(m_static));
        for (int i = 0; i < 4; ++i) m_scope.m_channelVisible[i] = true;
        m_scope.RecalcLayout();
        m_scope.SetLastPoints(400);
        ASSERT_TRUE(m_scope.SetSampleRate(1000.0));
        // Channel 0 a square of 40 samples high for 10; 1 a flat line; 2 and 3 none.
        std::vector<double> square(400), flat(400, 0.5);
        for (int k = 0; k < 400; ++k) square[k] = k % 40 < 10 ? 1.0 : -1.0;
        const double* values[kChannelCount] = {square.data(), flat.data()};
        ASSERT_TRUE(m_scope.AppendData(values, 400));
    }

    static std::unique_ptr<CDib> Picture(COscilloscopeChannel& strip) {
        RECT client = {};
        strip.GetClientRect(&client);
        auto dib = std::make_unique<CDib>(client.right, client.bottom);
        strip.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib->dc()), PRF_CLIENT);
        return dib;
    }

    COscilloscope m_scope;
};

TEST_F(Measured, TheHostReadsEachChannelOverItsView) {
    COscilloscopeMeasurements m = {};
    ASSERT_TRUE(m_scope.GetMeasurements(0, m));
    EXPECT_EQ(m.m_count, 400u);
    EXPECT_NEAR(m.m_frequency, 25.0, 0.025);  // 40 samples at 1 kHz
    EXPECT_NEAR(m.m_period, 0.04, 4e-5);
    EXPECT_NEAR(m.m_dutyCycle, 0.25, 0.005);
    EXPECT_EQ(m.m_peakToPeak, 2.0);
    ASSERT_TRUE(m_scope.GetMeasurements(1, m));
    EXPECT_EQ(m.m_mean, 0.5);
    EXPECT_TRUE(std::isnan(m.m_frequency) && std::isnan(m.m_riseTime));
    ASSERT_TRUE(m_scope.GetMeasurements(2, m));  // no samples
    EXPECT_EQ(m.m_count, 0u);
    EXPECT_TRUE(std::isnan(m.m_mean) && std::isnan(m.m_min));
    const COscilloscopeMeasurements untouched = m;
    EXPECT_FALSE(m_scope.GetMeasurements(8, m));
    EXPECT_FALSE(m_scope.GetMeasurements(-1, m));
    EXPECT_EQ(m.m_count, untouched.m_count);

    // A zoom to the first 100 positions measures those alone.
    m_scope.SetZoomMode(zmHorizontal);
    RECT client = {};
    m_scope.m_channels[0].GetClientRect(&client);
    const int x = static_cast<int>(99.5 * m_scope.m_channels[0].m_xScale);
    const POINT a = {0, 5}, b = {x, 10};
    m_scope.ZoomToRect(&a, &b);
    ASSERT_TRUE(m_scope.GetMeasurements(0, m));
    EXPECT_LT(m.m_count, 120u);
    EXPECT_GT(m.m_count, 90u);
}

TEST_F(Measured, EachShownStripWithSamplesShowsALine) {
    COscilloscopeChannel& square = m_scope.m_channels[0];
    const auto plain = Picture(square);
    m_scope.SetMeasurementsVisible(true);
    EXPECT_TRUE(m_scope.AreMeasurementsVisible());
    EXPECT_EQ(square.GetFootnote(), L"pp 2  mean -0.5  rms 1  f 25 Hz  duty 25 %");
    EXPECT_EQ(m_scope.m_channels[1].GetFootnote(), L"pp 0  mean 0.5  rms 0.5  f --  duty --");
    // Samples that are not a number: nothing is defined.
    EXPECT_EQ(m_scope.m_channels[2].GetFootnote(), L"pp --  mean --  rms --  f --  duty --");
    EXPECT_TRUE(m_scope.m_channels[5].GetFootnote().empty());  // hidden

    // Drawn in the bottom-left corner in the trace colour, nowhere else.
    const auto marked = Picture(square);
    RECT client = {};
    square.GetClientRect(&client);
    int inCorner = 0, elsewhere = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            if (marked->Pixel(x, y) == plain->Pixel(x, y)) continue;
            (y >= client.bottom - 16 ? inCorner : elsewhere)++;
            EXPECT_EQ(marked->Pixel(x, y), square.m_lineColor);
        }
    EXPECT_GT(inCorner, 50);
    EXPECT_EQ(elsewhere, 0);
    // Off, the picture is as before.
    m_scope.SetMeasurementsVisible(false);
    EXPECT_TRUE(square.GetFootnote().empty());
    const auto again = Picture(square);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            ASSERT_EQ(again->Pixel(x, y), plain->Pixel(x, y)) << x << "," << y;

    // A unit follows the channel; hidden, the line goes.
    m_scope.SetMeasurementsVisible(true);
    m_scope.SetChannelName(1, L"Level", L"V");
    EXPECT_EQ(m_scope.m_channels[1].GetFootnote(),
              L"pp 0 V  mean 500 mV  rms 500 mV  f --  duty --");
    m_scope.SetChannelVisible(1, false);
    EXPECT_TRUE(m_scope.m_channels[1].GetFootnote().empty());
}

TEST_F(Measured, BetweenTheCursorsWhileTheyShow) {
    m_scope.SetMeasurementsVisible(true);
    ASSERT_TRUE(m_scope.SetCursorPositions(39.5, 119.5));  // two whole periods, 80 samples
    COscilloscopeMeasurements m = {};
    ASSERT_TRUE(m_scope.GetMeasurements(0, m));
    EXPECT_EQ(m.m_count, 400u);  // hidden, they measure nothing
    m_scope.SetCursorsVisible(true);
    ASSERT_TRUE(m_scope.GetMeasurements(0, m));
    EXPECT_EQ(m.m_count, 80u);
    EXPECT_NEAR(m.m_frequency, 25.0, 0.025);
    EXPECT_EQ(m.m_mean, -0.5);
    // The line follows each move at once; hidden again, the view is measured.
    ASSERT_TRUE(m_scope.SetCursorPositions(0.0, 4.0));
    EXPECT_EQ(m_scope.m_channels[0].GetFootnote(), L"pp 0  mean 1  rms 1  f --  duty --");
    m_scope.SetCursorsVisible(false);
    EXPECT_EQ(m_scope.m_channels[0].GetFootnote(), L"pp 2  mean -0.5  rms 1  f 25 Hz  duty 25 %");
}

}  // namespace
