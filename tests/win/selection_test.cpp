// The selection rectangle of a channel as the screen shows it while other things happen during a
// drag, and the drag ending when the channel loses the mouse. The window is read back from the
// screen; what it should show is the channel's own drawing into a bitmap, plus the focus
// rectangle of the current selection drawn into that bitmap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dib.h"
#include "parent.h"
#include "scope/channel.h"
#include "scope_fixtures.h"

namespace {

std::vector<double> Wave(int count, double phase) {
    std::vector<double> samples(count);
    for (int i = 0; i < count; ++i) samples[i] = std::sin(i * 0.13 + phase);
    return samples;
}

struct ScreenSelection : CChannelTest {
    void SetUp() override {
        CChannelTest::SetUp();
        ShowOnScreen();
        m_channel.reset(new COscilloscopeChannel);
    }
    void TearDown() override {
        m_channel.reset();
        CChannelTest::TearDown();
    }

    // A 300 x 120 strip with grid, trace and markers, painted.
    void Make(COscilloscopeChannel& channel) {
        CChannelTest::Make(channel, 300, 120);
        m_host.m_gridVisible = true;
        m_host.m_pointStyle = psCircle;
        channel.m_xMin = 0;
        channel.m_xMax = 99;
        channel.SetYRange(-1.1, 1.1);
        Feed(channel, Wave(100, 0));
        channel.UpdateWindow();
    }
    // The drag that every test begins with: a press, and a move to the opposite corner.
    static void StartDrag(COscilloscopeChannel& channel) {
        channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(40, 30));
        channel.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(200, 90));
    }

    // What the channel draws at its size, with the current selection's rectangle when asked.
    std::unique_ptr<CDib> Expected(bool withSelection) {
        RECT client = {};
        ::GetClientRect(*m_channel, &client);
        std::unique_ptr<CDib> dib(new CDib(client.right, client.bottom));
        const CPixelBuffer surface = dib->surface();
        m_channel->DrawContent(dib->dc(), client, &surface);
        if (withSelection) {
            const RECT r = m_channel->GetSelectionRect();
            ::GdiFlush();
            ::DrawFocusRect(dib->dc(), &r);
        }
        return dib;
    }
    void ExpectScreen(bool withSelection) {
        m_channel->UpdateWindow();
        EXPECT_EQ(Expected(withSelection)->Difference(*Screen(*m_channel)), "");
    }

    std::unique_ptr<COscilloscopeChannel> m_channel;
};

TEST_F(ScreenSelection, EventsDuringADragKeepExactlyTheCurrentRectangleOnScreen) {
    struct Case {
        const char* name;
        std::function<void(ScreenSelection&, COscilloscopeChannel&)> event;
    } const cases[] = {
        {"a paint of the whole strip",
         [](ScreenSelection&, COscilloscopeChannel& c) { c.Invalidate(FALSE); }},
        {"a paint of a part across the rectangle's corner",
         [](ScreenSelection&, COscilloscopeChannel& c) {
             const RECT part = {150, 60, 260, 115};
             ::InvalidateRect(c, &part, FALSE);
         }},
        {"a smaller size that clamps the rectangle",
         [](ScreenSelection&, COscilloscopeChannel& c) {
             ::SetWindowPos(c, nullptr, 0, 0, 170, 70, SWP_NOMOVE | SWP_NOZORDER);
         }},
        {"a larger size",
         [](ScreenSelection&, COscilloscopeChannel& c) {
             ::SetWindowPos(c, nullptr, 0, 0, 340, 150, SWP_NOMOVE | SWP_NOZORDER);
         }},
        {"the zoom mode changed, then a paint",
         [](ScreenSelection& t, COscilloscopeChannel& c) {
             t.m_host.m_zoomMode = zmHorizontal;
             c.Invalidate(FALSE);
         }},
        {"the zoom mode changed, then a move to the same place",
         [](ScreenSelection& t, COscilloscopeChannel& c) {
             t.m_host.m_zoomMode = zmVertical;
             c.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(200, 90));
         }},
        {"new samples, projected and invalidated",
         [](ScreenSelection& t, COscilloscopeChannel& c) {
             t.Feed(c, Wave(100, 1.5));
             c.Invalidate(FALSE);
         }},
        {"a size and a zoom mode changed, then a paint",
         [](ScreenSelection& t, COscilloscopeChannel& c) {
             ::SetWindowPos(c, nullptr, 0, 0, 250, 100, SWP_NOMOVE | SWP_NOZORDER);
             t.m_host.m_zoomMode = zmVertical;
             c.Invalidate(FALSE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_host = CFakeHost();
        Make(*m_channel);  // a fresh strip, as painted
        COscilloscopeChannel& channel = *m_channel;
        StartDrag(channel);
        ExpectScreen(true);

        c.event(*this, channel);
        ExpectScreen(true);
        // The next move removes the rectangle that is on screen and draws the current one.
        channel.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(150, 100));
        ExpectScreen(true);
        channel.SendMessage(WM_LBUTTONUP, 0, At(150, 100));
        ExpectScreen(false);
        ASSERT_EQ(m_host.m_zoomCorners.size(), 2u);
        EXPECT_EQ(m_host.m_zoomCorners[0].x, 40);
        EXPECT_EQ(m_host.m_zoomCorners[1].y, 100);

        // Abandoned after the event instead of released: the same plain picture.
        channel.DestroyWindow();
        Make(channel);
        StartDrag(channel);
        c.event(*this, channel);
        channel.UpdateWindow();
        channel.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(200, 90));
        ExpectScreen(false);
        EXPECT_EQ(m_host.m_zoomCorners.size(), 2u);
        channel.DestroyWindow();
    }
}

// Nothing tells the channel that the mode changed: the drag must still remove what it drew.
TEST_F(ScreenSelection, ADragEndedAfterAZoomModeChangeLeavesThePlainPicture) {
    for (const UINT end : {WM_LBUTTONUP, WM_RBUTTONDOWN, WM_CANCELMODE}) {
        SCOPED_TRACE(end);
        m_host = CFakeHost();
        Make(*m_channel);
        COscilloscopeChannel& channel = *m_channel;
        StartDrag(channel);
        m_host.m_zoomMode = zmHorizontal;
        channel.SendMessage(end, 0, At(200, 90));
        ExpectScreen(false);
        EXPECT_EQ(m_host.m_zoomCorners.size(), end == WM_LBUTTONUP ? 2u : 0u);
        channel.DestroyWindow();
    }
}

TEST_F(ScreenSelection, LosingTheMouseAbandonsTheDrag) {
    struct Case {
        const char* name;
        std::function<void(COscilloscopeChannel&, HWND other)> event;
    } const cases[] = {
        {"another window takes the capture",
         [](COscilloscopeChannel&, HWND other) { ::SetCapture(other); }},
        {"the host releases it", [](COscilloscopeChannel&, HWND) { ::ReleaseCapture(); }},
        {"the system cancels the mode",
         [](COscilloscopeChannel& c, HWND) { c.SendMessage(WM_CANCELMODE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_host = CFakeHost();
        Make(*m_channel);
        COscilloscopeChannel& channel = *m_channel;
        StartDrag(channel);
        ASSERT_EQ(::GetCapture(), channel.m_hWnd);

        c.event(channel, m_parent);
        EXPECT_FALSE(channel.m_selecting);
        EXPECT_NE(::GetCapture(), channel.m_hWnd);
        ExpectScreen(false);
        // The release that follows reports nothing and leaves another window's capture alone.
        const HWND holder = ::GetCapture();
        channel.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(220, 100));
        channel.SendMessage(WM_LBUTTONUP, 0, At(220, 100));
        EXPECT_EQ(::GetCapture(), holder);
        EXPECT_TRUE(m_host.m_zoomCorners.empty());
        ExpectScreen(false);
        ::ReleaseCapture();

        // The next drag starts from its own press.
        channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(60, 50));
        EXPECT_EQ(::GetCapture(), channel.m_hWnd);
        channel.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(100, 70));
        ExpectScreen(true);
        channel.SendMessage(WM_LBUTTONUP, 0, At(100, 70));
        ExpectScreen(false);
        ASSERT_FALSE(m_host.m_zoomCorners.empty());
        EXPECT_EQ(m_host.m_zoomCorners.size(), 2u);
        EXPECT_EQ(m_host.m_zoomCorners[0].x, 60);
        EXPECT_EQ(m_host.m_zoomCorners[0].y, 50);
        channel.DestroyWindow();
    }
}

TEST_F(ScreenSelection, AReleaseFreesTheMouseOnlyWhenTheChannelHoldsIt) {
    // A drag whose capture went without a word to the channel, as when it could not be taken.
    COscilloscopeChannel& channel = *m_channel;
    Make(channel);
    channel.m_selecting = true;
    channel.m_selStart = channel.m_selEnd = {10, 10};
    ::SetCapture(m_parent);
    channel.SendMessage(WM_LBUTTONUP, 0, At(30, 20));
    EXPECT_EQ(::GetCapture(), m_parent);
    EXPECT_EQ(m_host.m_zoomCorners.size(), 2u);
    ::ReleaseCapture();
}

TEST_F(ScreenSelection, LettingGoOfTheWindowDuringADragEndsIt) {
    // The window destroyed: the object ends the drag, and a window created later starts fresh.
    COscilloscopeChannel& channel = *m_channel;
    Make(channel);
    StartDrag(channel);
    channel.DestroyWindow();
    EXPECT_FALSE(channel.m_selecting);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(m_host.m_zoomCorners.empty());
    Make(channel);
    ExpectScreen(false);
    channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(60, 50));
    EXPECT_EQ(channel.m_selStart.x, 60);
    ExpectScreen(true);
    channel.SendMessage(WM_LBUTTONUP, 0, At(60, 50));
    ExpectScreen(false);

    // The object destroyed: its window stays, without the rectangle and without the mouse.
    m_host.m_zoomCorners.clear();
    StartDrag(channel);
    const std::unique_ptr<CDib> plain = Expected(false);
    const HWND window = channel;
    m_channel.reset();
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_NE(::GetCapture(), window);
    EXPECT_EQ(plain->Difference(*Screen(window)), "");
    EXPECT_TRUE(m_host.m_zoomCorners.empty());
    ::DestroyWindow(window);
}

}  // namespace
