// The marker sprite: what it takes from two drawings, and where stamping may write.
#include "scope/core/marker_sprite.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framed_pixels.h"

namespace {

constexpr int kSize = CMarkerSprite::kSize, kOrigin = CMarkerSprite::kOrigin;

// A plus-shaped marker of 5 x 5 around the origin with a hole in its middle (the centre shows
// the background, so it is not part of the marker), drawn over the given background.
std::vector<std::uint32_t> Drawing(std::uint32_t background) {
    std::vector<std::uint32_t> bits(kSize * kSize, background);
    for (int d = -2; d <= 2; ++d) {
        if (d == 0) continue;
        bits[kOrigin * kSize + kOrigin + d] = 0x111111;
        bits[(kOrigin + d) * kSize + kOrigin] = 0x222222;
    }
    return bits;
}

struct MarkerSprite : testing::Test {
    void SetUp() override {
        const auto a = Drawing(0x000000), b = Drawing(0xFFFFFF);
        m_sprite.Capture(1, 2, 3, a.data(), b.data());
    }
    // A 10 x 8 surface of 7s inside a guard band of 7s that no stamp may touch.
    static constexpr int kW = 10, kH = 8;
    CFramedPixels m_memory{kW, kH, 4, 7, 7};
    CMarkerSprite m_sprite;
};

TEST_F(MarkerSprite, HoldsWhatItCapturedAndStampsOnlyTheMarkersPixels) {
    EXPECT_TRUE(m_sprite.Holds(1, 2, 3));
    EXPECT_FALSE(m_sprite.Holds(1, 2, 4));
    EXPECT_FALSE(m_sprite.Holds(2, 2, 3));
    m_sprite.Stamp(m_memory.Buffer(), 4, 4);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int dx = x - 4, dy = y - 4;
            const std::uint32_t expected = dy == 0 && dx != 0 && dx >= -2 && dx <= 2   ? 0x111111
                                           : dx == 0 && dy != 0 && dy >= -2 && dy <= 2 ? 0x222222
                                                                                       : 7;
            EXPECT_EQ(m_memory.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(MarkerSprite, StampsClipToTheSurfaceWhereverThePointIs) {
    const int distant = 1 << 26;
    const POINT points[] = {{0, 0},
                            {kW - 1, kH - 1},
                            {-2, 3},
                            {kW + 1, 3},
                            {5, -2},
                            {5, kH + 1},
                            {-3, -3},
                            {distant, distant},
                            {-distant, 0},
                            {0, -distant},
                            {INT_MAX, INT_MAX},
                            {INT_MIN, INT_MIN},
                            {INT_MIN, 2},
                            {3, INT_MAX}};
    for (const POINT& p : points) m_sprite.Stamp(m_memory.Buffer(), p.x, p.y);
    EXPECT_TRUE(m_memory.FrameKept());
    // The arm of the marker at (0, 0), and the right arm of the one at (-2, 3), which reaches
    // column 0.
    EXPECT_EQ(m_memory.At(1, 0), 0x111111u);
    EXPECT_EQ(m_memory.At(0, 3), 0x111111u);
}

// A surface that shows a part of the picture gets the pixels of the whole at that place, for
// markers inside it, across its edges and far away.
TEST_F(MarkerSprite, ASurfaceWithAnOriginGetsTheWholePicturesPixelsThere) {
    constexpr int kWholeW = 40, kWholeH = 30;
    const POINT points[] = {{12, 10}, {9, 9},   {17, 8},  {12, 6},      {15, 14},
                            {0, 0},   {39, 29}, {25, 20}, {INT_MIN, 9}, {20, INT_MAX}};
    CFramedPixels whole{kWholeW, kWholeH, 4, 7, 7};
    for (const POINT& p : points) m_sprite.Stamp(whole.Buffer(), p.x, p.y);
    for (const POINT origin : {POINT{10, 7}, POINT{0, 0}, POINT{30, 22}, POINT{3, 21}}) {
        m_memory.Clear();
        CPixelBuffer part = m_memory.Buffer();
        part.m_left = origin.x;
        part.m_top = origin.y;
        for (const POINT& p : points) m_sprite.Stamp(part, p.x, p.y);
        EXPECT_TRUE(m_memory.FrameKept());
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int wx = x + origin.x, wy = y + origin.y;
                const bool in = wx >= 0 && wx < kWholeW && wy >= 0 && wy < kWholeH;
                EXPECT_EQ(m_memory.At(x, y), in ? whole.At(wx, wy) : 7u)
                    << "origin " << origin.x << "," << origin.y << " at " << x << "," << y;
            }
    }
}

}  // namespace
