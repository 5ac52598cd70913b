/*
 * Runs scripted sequences of data, zoom, freeze and capacity calls against COscilloscopeFeed and
 * checks which picture each one asks for. CFeedDriver plays the control: it owns the zoom history,
 * the count of last points and the start of X, hands them to the feed, and takes a new view only
 * when the answer is Show. Each table row gets a fresh driver, and its last answer, number of
 * views and last view are compared. Owned samples carry their position as their value and borrowed
 * ones are known by address, so a view tells which samples it shows. Two further tests cover the
 * frozen copy and the choice of capacity.
 */
#include "scope/core/feed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Positions start at 0, so this value cannot be mistaken for a real first sample.
constexpr double kAny = -1.0;  // a first sample the case does not look at

// The control as far as the feed sees it: the count of last points, the zoom history with its
// axes, and the start of the X view, each view applied as the control applies it.
struct CFeedDriver {
    COscilloscopeFeed m_feed;
    // The windows in the table follow from this: after 150 samples the view holds 100, from
    // position 50 to 149.
    int m_lastPoints = 100;
    ZoomStack m_undo[kChannelCount], m_redo[kChannelCount];
    ZoomAxes m_axes;
    double m_xMin = 0.0;
    FeedChange m_change = FeedChange::None;
    int m_views = 0;
    CFeedView m_view;
    // Moves on with both kinds of append and wraps at 2^32.
    std::uint32_t m_appended = 0;
    // Borrowed samples, told apart from owned ones by their address.
    double m_borrowed[kChannelCount][40] = {};
    const double* m_borrowedValues[kChannelCount];

    // The pointers lead into this same object, so a copied driver would still point at the first
    // one's samples; the tests build each driver in place.
    CFeedDriver() {
        for (int i = 0; i < kChannelCount; ++i) m_borrowedValues[i] = m_borrowed[i];
    }

    // Each answer of the feed ends up here. Anything but Show leaves the last view, the history
    // and the X start as they were.
    void Take(FeedChange change) {
        m_change = change;
        if (change != FeedChange::Show) return;
        // The view is worked out from the history and X start as they were before this change;
        // only then are both moved by the shift it returns.
        m_view = m_feed.View(m_lastPoints, ZoomsInEffect(m_axes, m_undo), m_xMin);
        ++m_views;
        MoveHistory(m_undo, m_redo, m_view.m_shift);
        // With X kept, a start of 50 and a shift of 10 give 60, so the zoomed range travels with
        // the samples. Without it the range starts afresh at tick - count, here 160 - 100.
        m_xMin = (m_view.m_keep & kZoomX) ? m_xMin + m_view.m_shift
                                          : static_cast<double>(m_view.m_tick - m_view.m_count);
    }
    void SetData(std::uint32_t tick) { Take(m_feed.SetData(tick, m_borrowedValues, 40)); }
    // Every owned sample is its own position, so the first one shown tells the window.
    void Append(std::uint32_t count) {
        // This array is gone when the call returns, while the checks read the view later, so the
        // feed has to keep its own copy.
        std::vector<double> samples(count);
        for (std::uint32_t k = 0; k < count; ++k) samples[k] = m_appended + k;
        const double* values[kChannelCount];
        for (const double*& v : values) v = samples.data();
        m_appended += count;
        Take(m_feed.AppendData(values, count, m_lastPoints));
    }
    void AppendNothing(std::uint32_t count) {  // a null values array: not a number everywhere
        m_appended += count;
        Take(m_feed.AppendData(nullptr, count, m_lastPoints));
    }
    void LastPoints(int points) {
        // Has to be set before Take, which passes it on to View.
        m_lastPoints = points;
        Take(m_feed.SetLastPoints());
    }
    void Zoom(int mode) {
        // The ranges themselves stay zero, as these tests look only at which axes are zoomed. The
        // feed turns the mode into axes, and Stored here just means that the zoom was recorded.
        ZoomRange current[kChannelCount] = {};
        m_change = RecordZoom(current, m_undo, m_redo, m_axes, m_feed.ZoomAxes(mode))
                       ? FeedChange::Stored
                       : FeedChange::None;
    }
    void Step(ZoomStep step) {
        ZoomRange current[kChannelCount] = {};
        // The feed hears of a step only if there was one to take. It gets the depth left in the
        // undo stack, where 0 means that no zoom is in effect.
        if (WalkHistory(step, current, m_undo, m_redo))
            Take(m_feed.HistoryStepped(m_undo[0].size()));
        else
            m_change = FeedChange::None;
    }
    void Freeze() {
        const double* shown[kChannelCount];
        std::uint32_t counts[kChannelCount];
        for (int i = 0; i < kChannelCount; ++i) {
            shown[i] = m_view.m_values[i];
            counts[i] = m_view.m_count;
        }
        Take(m_feed.Freeze(shown, counts));
    }
    void Unfreeze() {
        const FeedChange change = m_feed.Unfreeze();
        // The history must be empty before Take asks for the view, or the old zoom would still
        // count as in effect and its range would be kept. If nothing was frozen, the history
        // stays.
        if (change != FeedChange::None) ClearHistory(m_undo, m_redo, m_axes);
        Take(change);
    }
};

enum class Shows { Nothing, Borrowed, Owned, NoValues };

struct FeedCase {
    const char* what;
    std::function<void(CFeedDriver&)> script;
    FeedChange change;  // what the last operation asked
    bool frozen;
    int views;  // views taken in all
    // The last view taken.
    Shows shows;
    // The tick is the position just after the newest sample, so a full window starts at tick -
    // count.
    std::uint32_t tick, count;
    double first;  // the first owned sample shown, its position
    unsigned keep;
    // How far the tick moved since the last view of owned samples. It is reported even when keep
    // is 0, and is 0 if the last view was of borrowed ones.
    double shift;
};

constexpr FeedChange kNone = FeedChange::None, kStored = FeedChange::Stored,
                     kShow = FeedChange::Show;
constexpr unsigned kXY = kZoomX | kZoomY;

const FeedCase kFeedCases[] = {
    {"nothing given: a new count of last points shows nothing",
     [](CFeedDriver& d) { d.LastPoints(50); }, kNone, false, 0, Shows::Nothing, 0, 0, kAny, 0, 0},
    {"SetData shows its input as it is", [](CFeedDriver& d) { d.SetData(40); }, kShow, false, 1,
     Shows::Borrowed, 40, 40, kAny, 0, 0},
    {"SetData without a values array shows none",
     [](CFeedDriver& d) { d.Take(d.m_feed.SetData(7, nullptr, 7)); }, kShow, false, 1,
     Shows::NoValues, 7, 7, kAny, 0, 0},
    {"append shows the newest of the last points", [](CFeedDriver& d) { d.Append(150); }, kShow,
     false, 1, Shows::Owned, 150, 100, 50, 0, 0},
    {"append of fewer than the last points shows them all", [](CFeedDriver& d) { d.Append(30); },
     kShow, false, 1, Shows::Owned, 30, 30, 0, 0, 0},
    {"a horizontal zoom keeps X and moves on with the samples",
     [](CFeedDriver& d) {
         d.Append(150);
         d.Zoom(zmHorizontal);
         d.Append(10);
     },
     kShow, false, 2, Shows::Owned, 160, 100, 60, kZoomX, 10},
    {"a vertical zoom keeps Y",
     [](CFeedDriver& d) {
         d.Append(150);
         d.Zoom(zmVertical);
         d.Append(10);
     },
     kShow, false, 2, Shows::Owned, 160, 100, 60, kZoomY, 10},
    {"a rectangle zoom keeps both",
     [](CFeedDriver& d) {
         d.Append(150);
         d.Zoom(zmRectangle);
         d.Append(10);
     },
     kShow, false, 2, Shows::Owned, 160, 100, 60, kXY, 10},
    {"a zoom of borrowed samples keeps nothing once owned ones come",
     [](CFeedDriver& d) {
         // Owned positions start at 0 whatever tick SetData gave, so this view has tick 10 and
         // first sample 0.
         d.SetData(40);
         d.Zoom(zmRectangle);
         d.Append(10);
     },
     kShow, false, 2, Shows::Owned, 10, 10, 0, 0, 0},
    {"... nor while they flow",
     [](CFeedDriver& d) {
         // The second append follows a view of owned samples, so its shift is 10, yet the zoom
         // made over borrowed ones still keeps no axis.
         d.SetData(40);
         d.Zoom(zmRectangle);
         d.Append(10);
         d.Append(10);
     },
     kShow, false, 3, Shows::Owned, 20, 20, 0, 0, 10},
    {"a step back to the start follows the samples again",
     [](CFeedDriver& d) {
         // The step empties the undo stack, so a third view is taken although no sample came; the
         // tick stays at 160 and the shift is 0.
         d.Append(150);
         d.Zoom(zmHorizontal);
         d.Append(10);
         d.Step(zsOut);
     },
     kShow, false, 3, Shows::Owned, 160, 100, 60, 0, 0},
    {"a step that leaves a zoom in effect only shows ranges",
     [](CFeedDriver& d) {
         // Two zooms less one step leave a depth of 1, so the feed asks for nothing.
         d.Append(150);
         d.Zoom(zmHorizontal);
         d.Zoom(zmVertical);
         d.Step(zsOut);
     },
     kNone, false, 1, Shows::Owned, 150, 100, 50, 0, 0},
    {"Top over borrowed samples only shows ranges",
     [](CFeedDriver& d) {
         d.SetData(40);
         d.Zoom(zmRectangle);
         d.Step(zsTop);
     },
     kNone, false, 1, Shows::Borrowed, 40, 40, kAny, 0, 0},
    {"frozen, appending stores and the picture stays",
     [](CFeedDriver& d) {
         d.Append(150);
         d.Freeze();
         d.Append(10);
     },
     kStored, true, 1, Shows::Owned, 150, 100, 50, 0, 0},
    {"frozen, a step back to the start keeps the frozen picture",
     [](CFeedDriver& d) {
         d.Append(150);
         d.Freeze();
         d.Zoom(zmHorizontal);
         d.Append(10);
         d.Step(zsOut);
     },
     kNone, true, 1, Shows::Owned, 150, 100, 50, 0, 0},
    {"unfreezing shows the newest, with the history cleared",
     [](CFeedDriver& d) {
         // The last view was at tick 150, hence the shift of 10; keep is 0 because the driver
         // cleared the history first.
         d.Append(150);
         d.Zoom(zmHorizontal);
         d.Freeze();
         d.Append(10);
         d.Unfreeze();
     },
     kShow, false, 2, Shows::Owned, 160, 100, 60, 0, 10},
    {"frozen, a new count of last points waits for unfreezing",
     [](CFeedDriver& d) {
         d.Append(150);
         d.Freeze();
         d.LastPoints(50);
     },
     kNone, true, 1, Shows::Owned, 150, 100, 50, 0, 0},
    {"... and unfreezing shows it",
     [](CFeedDriver& d) {
         d.Append(150);
         d.Freeze();
         d.LastPoints(50);
         d.Unfreeze();
     },
     kShow, false, 2, Shows::Owned, 150, 50, 100, 0, 0},
    {"SetData while frozen shows it and stays frozen",
     [](CFeedDriver& d) {
         d.Append(150);
         d.Freeze();
         d.SetData(40);
     },
     kShow, true, 2, Shows::Borrowed, 40, 40, kAny, 0, 0},
    {"... and unfreezing shows the borrowed input again",
     [](CFeedDriver& d) {
         d.Append(150);
         d.Freeze();
         d.SetData(40);
         d.Unfreeze();
     },
     kShow, false, 3, Shows::Borrowed, 40, 40, kAny, 0, 0},
    {"SetData, then appending while frozen: unfreezing shows owned samples with new ranges",
     [](CFeedDriver& d) {
         // The append made while frozen turns the source back to owned samples, so unfreezing does
         // not return to the borrowed input.
         d.Append(150);
         d.Freeze();
         d.SetData(40);
         d.Zoom(zmRectangle);
         d.Append(10);
         d.Unfreeze();
     },
     kShow, false, 3, Shows::Owned, 160, 100, 60, 0, 0},
    {"a new count of last points shows the borrowed input again",
     [](CFeedDriver& d) {
         d.SetData(40);
         d.LastPoints(10);
     },
     kShow, false, 2, Shows::Borrowed, 40, 40, kAny, 0, 0},
    {"a new count of last points shows that many owned samples",
     [](CFeedDriver& d) {
         d.Append(150);
         d.LastPoints(50);
     },
     kShow, false, 2, Shows::Owned, 150, 50, 100, 0, 0},
    {"a smaller capacity shows the newest of the new rings",
     [](CFeedDriver& d) {
         // The new capacity is below the 100 last points, so the window shrinks to 60 and starts
         // at 150 - 60 = 90.
         d.Append(150);
         d.Take(d.m_feed.SetCapacity(60));
     },
     kShow, false, 2, Shows::Owned, 150, 60, 90, 0, 0},
    {"a capacity under borrowed samples leaves the picture",
     [](CFeedDriver& d) {
         d.SetData(40);
         d.Take(d.m_feed.SetCapacity(60));
     },
     kStored, false, 1, Shows::Borrowed, 40, 40, kAny, 0, 0},
    {"a capacity of 0 is refused", [](CFeedDriver& d) { d.Take(d.m_feed.SetCapacity(0)); }, kNone,
     false, 0, Shows::Nothing, 0, 0, kAny, 0, 0},
    {"a capacity above the most is refused",
     [](CFeedDriver& d) {
         d.Take(d.m_feed.SetCapacity(static_cast<std::uint32_t>(CSampleRing::kMaxCapacity) + 1));
     },
     kNone, false, 0, Shows::Nothing, 0, 0, kAny, 0, 0},
    {"freezing twice: the second does nothing",
     [](CFeedDriver& d) {
         d.Freeze();
         d.Freeze();
     },
     kNone, true, 0, Shows::Nothing, 0, 0, kAny, 0, 0},
    {"unfreezing what is not frozen does nothing", [](CFeedDriver& d) { d.Unfreeze(); }, kNone,
     false, 0, Shows::Nothing, 0, 0, kAny, 0, 0},
    {"freezing and unfreezing with nothing given shows nothing",
     [](CFeedDriver& d) {
         // Unfreeze answers Stored rather than None here: the state changed, but there is no
         // picture to take.
         d.Freeze();
         d.Unfreeze();
     },
     kStored, false, 0, Shows::Nothing, 0, 0, kAny, 0, 0},
    {"a live X range that passes 2^32 moves back by it, as positions wrap",
     [](CFeedDriver& d) {
         // The X start is 4294967286 - 100 = 4294967186. The tick wraps to 190, and adding 200 -
         // 2^32 brings the start to 90, which is again 190 - 100.
         d.AppendNothing(4294967286u);  // 10 short of 2^32
         d.Zoom(zmHorizontal);
         d.AppendNothing(200);
     },
     kShow, false, 2, Shows::Owned, 190, 100, kAny, kZoomX, 200 - 4294967296.0},
};

TEST(Feed, EachTransitionAsksForWhatItShows) {
    for (const FeedCase& c : kFeedCases) {
        SCOPED_TRACE(c.what);
        CFeedDriver d;
        c.script(d);
        EXPECT_EQ(d.m_change, c.change);
        EXPECT_EQ(d.m_feed.IsFrozen(), c.frozen);
        // The checks of the view below mean something only if the expected number of views was
        // taken, so this stops the test.
        ASSERT_EQ(d.m_views, c.views);
        if (c.shows == Shows::Nothing) continue;
        const CFeedView& v = d.m_view;
        EXPECT_EQ(v.m_tick, c.tick);
        EXPECT_EQ(v.m_count, c.count);
        EXPECT_EQ(v.m_keep, c.keep);
        EXPECT_EQ(v.m_shift, c.shift);
        switch (c.shows) {
            case Shows::Borrowed:
                for (int i = 0; i < kChannelCount; ++i)
                    EXPECT_EQ(v.Values()[i], d.m_borrowed[i]) << i;
                break;
            case Shows::NoValues:
                EXPECT_EQ(v.Values(), nullptr);
                break;
            default:
                ASSERT_NE(v.Values(), nullptr);
                for (int i = 0; i < kChannelCount; ++i) ASSERT_NE(v.m_values[i], nullptr) << i;
                // Leaves the switch, not the loop over cases. Samples appended without values are
                // not numbers and would never compare equal.
                if (c.first == kAny) break;
                for (int i = 0; i < kChannelCount; ++i) {
                    EXPECT_EQ(v.m_values[i][0], c.first) << i;
                    // The window ends at the newest sample.
                    EXPECT_EQ(v.m_values[i][c.count - 1], c.first + c.count - 1) << i;
                }
        }
    }
}

TEST(Feed, TheFrozenCopyKeepsWhatWasShownWhileTheRingsMoveOn) {
    CFeedDriver d;
    d.Take(d.m_feed.SetCapacity(150));
    d.Append(150);
    // Only the first channel has samples to copy; the second has a count but a null pointer, and
    // any further ones are zero.
    const double* shown[kChannelCount] = {d.m_view.m_values[0], nullptr};
    const std::uint32_t counts[kChannelCount] = {100, 100};
    ASSERT_EQ(d.m_feed.Freeze(shown, counts), kStored);
    d.Append(500);  // the ring overwrites every sample that was shown
    const double* copy = d.m_feed.FrozenSamples(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy[0], 50);
    EXPECT_EQ(copy[99], 149);
    EXPECT_EQ(d.m_feed.Source(), FeedSource::Owned);
    d.Unfreeze();
    // 650 samples were appended in all, and the newest 100 start at 550.
    EXPECT_EQ(d.m_view.m_values[0][0], 650 - 100);
}

TEST(Feed, TheCapacityFollowsTheLastPointsUntilItIsChosen) {
    const std::uint32_t most = static_cast<std::uint32_t>(CSampleRing::kMaxCapacity);
    const struct {
        int lastPoints;
        // Until one is chosen, the capacity is the count of last points, but at least 1000 and at
        // most the ring's limit; a negative count gives 1000 as well.
        std::uint32_t capacity;
    } cases[] = {{100, 1000}, {-5, 1000}, {1000, 1000}, {5000, 5000}, {2147483647, most}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastPoints);
        COscilloscopeFeed feed;
        EXPECT_EQ(feed.Capacity(c.lastPoints), c.capacity);
    }
    // The first append chooses it; a later count of last points no longer moves it.
    COscilloscopeFeed feed;
    // Even a single sample without values fixes the capacity at the 5000 passed with it, so the
    // 100 below has no effect.
    ASSERT_EQ(feed.AppendData(nullptr, 1, 5000), kShow);
    EXPECT_EQ(feed.Capacity(100), 5000u);
    ASSERT_EQ(feed.SetCapacity(20), kShow);
    EXPECT_EQ(feed.Capacity(100000), 20u);
    // A refused capacity keeps the chosen one.
    ASSERT_EQ(feed.SetCapacity(0), kNone);
    EXPECT_EQ(feed.Capacity(100000), 20u);
}

}  // namespace
