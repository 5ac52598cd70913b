// The marker sprite: what it takes from two drawings, and where stamping may write.
#include "scope/core/marker_sprite.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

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
    // A 10 x 8 surface inside a guard band that no stamp may touch.
    static constexpr int kW = 10, kH = 8, kGuard = 4, kStride = kW + 2 * kGuard;
    std::vector<std::uint32_t> m_memory =
        std::vector<std::uint32_t>(kStride * (kH + 2 * kGuard), 7);
    CPixelBuffer Surface() {
        return {m_memory.data() + kGuard * kStride + kGuard, kW, kH, kStride};
    }
    std::uint32_t At(int x, int y) const { return m_memory[(y + kGuard) * kStride + x + kGuard]; }
    CMarkerSprite m_sprite;
};

TEST_F(MarkerSprite, HoldsWhatItCapturedAndStampsOnlyTheMarkersPixels) {
    EXPECT_TRUE(m_sprite.Holds(1, 2, 3));
    EXPECT_FALSE(m_sprite.Holds(1, 2, 4));
    EXPECT_FALSE(m_sprite.Holds(2, 2, 3));
    m_sprite.Stamp(Surface(), 4, 4);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int dx = x - 4, dy = y - 4;
            const std::uint32_t expected = dy == 0 && dx != 0 && dx >= -2 && dx <= 2   ? 0x111111
                                           : dx == 0 && dy != 0 && dy >= -2 && dy <= 2 ? 0x222222
                                                                                       : 7;
            EXPECT_EQ(At(x, y), expected) << x << "," << y;
        }
    }
    m_sprite.Forget();
    EXPECT_FALSE(m_sprite.Holds(1, 2, 3));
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
    for (const POINT& p : points) m_sprite.Stamp(Surface(), p.x, p.y);
    for (int y = -kGuard; y < kH + kGuard; ++y)
        for (int x = -kGuard; x < kW + kGuard; ++x)
            if (x < 0 || y < 0 || x >= kW || y >= kH) {
                EXPECT_EQ(At(x, y), 7u) << x << "," << y;
            }
    EXPECT_EQ(At(1, 0), 0x111111u);  // the arm of the marker at (0, 0)
    EXPECT_EQ(At(0, 3), 0x111111u);  // the right arm of the one at (-2, 3) reaches column 0
}

}  // namespace
