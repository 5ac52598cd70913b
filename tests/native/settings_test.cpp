/*
 * Checks that ResetSettings overwrites what a host held before, not just that a new host starts
 * out right. A setting already at its default would pass even if the reset skipped it, so each one
 * is changed first. Adding a setting therefore takes two lines: a different value before the call
 * and the expected default after it.
 */
#include <gtest/gtest.h>

#include "fake_host.h"
#include "scope/core/host.h"

namespace {

TEST(Settings, ResetWritesEveryDefaultOverEarlierValues) {
    CFakeHost s;  // then every setting something other than its default
    for (bool& shown : s.m_channelVisible) shown = true;
    s.m_topAxisVisible = s.m_rightAxesVisible = s.m_rangeReset = true;
    s.m_bottomAxisVisible = s.m_leftAxesVisible = s.m_gridVisible = false;
    s.m_marginEnabled = s.m_zoomEnabled = false;
    s.m_marginDivisor = 7.5;
    s.m_zoomMode = zmVertical;
    s.m_pointStyle = psXCross;
    s.m_lastPoints = 3;

    ResetSettings(s);

    for (bool shown : s.m_channelVisible) EXPECT_FALSE(shown);
    EXPECT_FALSE(s.m_topAxisVisible);
    EXPECT_TRUE(s.m_bottomAxisVisible);
    EXPECT_TRUE(s.m_leftAxesVisible);
    EXPECT_FALSE(s.m_rightAxesVisible);
    EXPECT_TRUE(s.m_gridVisible);
    EXPECT_FALSE(s.m_rangeReset);
    EXPECT_TRUE(s.m_marginEnabled);
    EXPECT_EQ(s.m_marginDivisor, 1.0);
    EXPECT_TRUE(s.m_zoomEnabled);
    EXPECT_EQ(s.m_zoomMode, 0);
    EXPECT_EQ(s.m_pointStyle, 0);
    EXPECT_EQ(s.m_lastPoints, 100);
}

}  // namespace
