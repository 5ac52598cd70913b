// The child windows of a window: which they are, of what class, and where, for tests that check
// what the control builds and how it lays it out.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../native/rects.h"
#include "scope/core/layout.h"
#include "scope/oscilloscope.h"

// A child's rectangle in its parent's client coordinates.
inline RECT PlaceOf(HWND child) {
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassName(window, name, 64);
    return name;
}

// The child windows of a window in z-order: a new child goes below its siblings, so this is
// the order of creation.
inline std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// Every child of the control on its rectangle of the layout.
inline void ExpectLaidOut(const COscilloscope& scope, const COscilloscopeLayout& want) {
    for (int i = 0; i < kChannelCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_PRED2(IsSame, PlaceOf(scope.m_channels[i]), want.m_channels[i]);
        EXPECT_PRED2(IsSame, PlaceOf(scope.m_leftAxes[i]), want.m_leftAxes[i]);
        EXPECT_PRED2(IsSame, PlaceOf(scope.m_rightAxes[i]), want.m_rightAxes[i]);
    }
    EXPECT_PRED2(IsSame, PlaceOf(scope.m_topAxis), want.m_topAxis);
    EXPECT_PRED2(IsSame, PlaceOf(scope.m_bottomAxis), want.m_bottomAxis);
}
