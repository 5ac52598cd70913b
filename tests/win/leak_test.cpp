// Painting and layout leave no GDI object behind, counted by the drawing helpers and shown by
// drawing correctly after more paints than Wine's handle table (65,536 entries) could hold if a
// single object leaked per paint.
#include <gtest/gtest.h>

#include "../native/fake_host.h"
#include "dib.h"
#include "framework/gdi.h"
#include "parent.h"
#include "scope/oscilloscope.h"

namespace {

// The control with four channels of 100 samples shown, circles at their points, in a 400 x 300
// popup of the given style.
struct CFourChannels {
    explicit CFourChannels(DWORD style)
        : m_parent(CreateStatic(nullptr, style, RECT{0, 0, 400, 300})) {
        m_created = m_scope.Create(m_parent, RECT{0, 0, 400, 300}, nullptr, WS_CHILD | WS_VISIBLE);
        for (int i = 0; i < 4; ++i) m_scope.m_channelVisible[i] = true;
        m_scope.m_pointStyle = psCircle;
        m_scope.RecalcLayout();
        for (int k = 0; k < 100; ++k) m_samples[k] = k % 10;
        const double* values[8] = {m_samples, m_samples, m_samples, m_samples};
        m_scope.SetData(100, values, 100);
    }

    HWND m_parent;
    COscilloscope m_scope;
    bool m_created = false;
    double m_samples[100];
};

TEST(Leaks, ManyPaintsAndLayoutsLeaveNoObjectBehind) {
    CFourChannels four(WS_POPUP);
    ASSERT_TRUE(four.m_created);
    const HWND parent = four.m_parent;
    COscilloscope& scope = four.m_scope;

    COscilloscopeChannel& channel = scope.m_channels[0];
    RECT client;
    channel.GetClientRect(&client);
    CDib dib(client.right, client.bottom);
    const long created = CGdiCount::s_created, deleted = CGdiCount::s_deleted;
    for (int i = 0; i < 100000; ++i) channel.DrawContent(dib.dc(), client);
    for (int i = 0; i < 10000; ++i) scope.m_leftAxes[0].DoPaint(dib.dc());
    for (int i = 0; i < 1000; ++i) scope.RecalcLayout();
    // Four pens and brushes a channel paint through GDI; an axis renders its labels once, with a
    // context and a DIB section, and later paints create nothing.
    EXPECT_EQ(CGdiCount::s_created - created, 100000 * 4 + 2);
    EXPECT_EQ(CGdiCount::s_deleted - deleted, CGdiCount::s_created - created);

    // Still drawing: the last point's circle has its outline in the line colour.
    channel.DrawContent(dib.dc(), client);
    const POINT last = channel.m_points[channel.m_count - 1];
    EXPECT_EQ(dib.Pixel(last.x - 3, last.y), channel.m_lineColor);
    ::DestroyWindow(parent);
}

// A fed picture composes off-screen on the window's own context, with the selection and the
// cursor line put back: every object it makes goes again, and drawing still works after many.
TEST(Leaks, FedPicturesLeaveNoObjectBehind) {
    const long live = CGdiCount::s_created - CGdiCount::s_deleted;
    {
        CFourChannels four(WS_POPUP | WS_VISIBLE);
        ASSERT_TRUE(four.m_created);
        const HWND parent = four.m_parent;
        COscilloscope& scope = four.m_scope;
        COscilloscopeChannel& channel = scope.m_channels[0];
        channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        channel.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 40));
        scope.m_channels[1].InvertCursorLine(30);

        const long created = CGdiCount::s_created, deleted = CGdiCount::s_deleted;
        // Each picture as the control puts it; its pacing is the paint pass tests' concern.
        for (int i = 0; i < 22000; ++i) {
            for (CWindow* window :
                 {static_cast<CWindow*>(&channel), static_cast<CWindow*>(&scope.m_channels[1]),
                  static_cast<CWindow*>(&scope.m_bottomAxis)}) {
                const CClientDC dc(*window);
                window->SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(dc)), 0);
            }
        }
        // Each strip draws into a context and bitmap of its own, kept until its window goes.
        EXPECT_EQ(CGdiCount::s_deleted - deleted, CGdiCount::s_created - created);

        // After more pictures than Wine's table has handles (65,536), pictures still show the
        // trace.
        RECT client;
        channel.GetClientRect(&client);
        CDib dib(client.right, client.bottom);
        dib.CopyFrom(channel);
        const POINT last = channel.m_points[channel.m_count - 1];
        EXPECT_EQ(dib.Pixel(last.x - 3, last.y), channel.m_lineColor);
        channel.SendMessage(WM_RBUTTONDOWN);
        ::DestroyWindow(parent);
    }
    // What the strips kept, their bitmaps among it, went with their windows and the object.
    EXPECT_EQ(CGdiCount::s_created - CGdiCount::s_deleted, live);
}

}  // namespace
