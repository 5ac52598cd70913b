// The benchmark's peer: the sample program's rolling-scope workload as a Qt user would write it,
// on QCustomPlot, natively. Four strips stacked in one plot with aligned margins, one graph each:
// a 1-pixel line with 7-pixel filled triangles at every sample, a dotted grey grid on black, the
// value axis ranged to the data with a margin. A 10 ms timer adds one sample to each, keeps the
// newest N and replots at once, as the program's tick does. The plot keeps its library defaults
// (antialiased graphs among them): those are what a user gets.
//   qt_peer [--points N] [--seconds S] [--shot FILE.png]
// Once the window is on screen and full, it measures for S seconds and prints one line:
//   qt_peer points=N seconds=W ticks=T of E cpu_per_wall=X replot_ms_mean=A replot_ms_median=M
// where X is this process's CPU time over the wall time W, and T < E means replots fell behind the
// tick. Exit code 0, 2 for bad arguments, 1 when no window appears.
#include <qcustomplot.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "signal.h"

namespace {

constexpr int kStrips = 4;
constexpr int kTickMs = 10;

double CpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec * 1e-6;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double Mean(const std::vector<double>& values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

struct SOptions {
    int m_points = 100;
    int m_seconds = 10;
    QString m_shot;
};

// Whole numbers only, within [low, high].
bool ParseInt(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool ParseOptions(int argc, char** argv, SOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        // The program's "Last points" goes as far as its sample buffers.
        if (!std::strcmp(argv[i], "--points")) {
            if (!ParseInt(value, 2, static_cast<int>(kSampleCapacity), options.m_points))
                return false;
        } else if (!std::strcmp(argv[i], "--seconds")) {
            if (!ParseInt(value, 1, 3600, options.m_seconds)) return false;
        } else if (!std::strcmp(argv[i], "--shot")) {
            options.m_shot = QString::fromLocal8Bit(value);
        } else {
            return false;
        }
        ++i;
    }
    return true;
}

// The plot and its four graphs, fed as the sample program feeds its control.
class CRollingScope {
public:
    QCustomPlot m_plot;

    explicit CRollingScope(int points) : m_points(points) {
        m_plot.setWindowTitle("qt_peer");
        m_plot.resize(650, 420);  // about the sample program's dialog
        m_plot.setBackground(Qt::black);
        m_plot.plotLayout()->clear();
        m_plot.plotLayout()->setRowSpacing(0);
        const QColor colours[kStrips] = {Qt::green, Qt::yellow, Qt::cyan, Qt::magenta};
        const QPen grid(QColor(128, 128, 128), 0, Qt::DotLine);
        const QPen axis(QColor(200, 200, 200));
        // The margin group lines the strips up as the control's common value-axis width does.
        auto* group = new QCPMarginGroup(&m_plot);
        for (int c = 0; c < kStrips; ++c) {
            auto* rect = new QCPAxisRect(&m_plot, false);
            rect->addAxes(QCPAxis::atBottom | QCPAxis::atLeft);
            m_plot.plotLayout()->addElement(c, 0, rect);
            rect->setMarginGroup(QCP::msLeft | QCP::msRight, group);
            // Value axes at least 50 pixels wide; time labels under the last strip only.
            rect->setMinimumMargins(QMargins(50, 2, 5, c == kStrips - 1 ? 25 : 2));
            QCPAxis* x = rect->axis(QCPAxis::atBottom);
            QCPAxis* y = rect->axis(QCPAxis::atLeft);
            for (QCPAxis* a : {x, y}) {
                a->setBasePen(axis);
                a->setTickPen(axis);
                a->setSubTickPen(axis);
                a->setTickLabelColor(Qt::white);
                a->grid()->setPen(grid);
                a->grid()->setZeroLinePen(grid);
                a->grid()->setVisible(true);
            }
            x->setTickLabels(c == kStrips - 1);
            QCPGraph* graph = m_plot.addGraph(x, y);
            graph->setPen(QPen(colours[c], 1));
            graph->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssTriangle, colours[c], colours[c], 7));
            m_graphs[c] = graph;
        }
    }

    // One sample more in every strip, the newest N kept, the value axis ranged to them.
    void Step() {
        const double t = m_tick;
        for (int c = 0; c < kStrips; ++c) {
            QCPGraph* graph = m_graphs[c];
            graph->addData(t, Waveform(static_cast<unsigned>(c), m_tick));
            graph->data()->removeBefore(t - m_points + 1);
            graph->keyAxis()->setRange(t - m_points + 1, t);
            graph->rescaleValueAxis();
            // Room above and below, and an open range for a flat trace.
            const QCPRange range = graph->valueAxis()->range();
            const double margin = range.size() > 0 ? 0.05 * range.size() : 0.5;
            graph->valueAxis()->setRange(range.lower - margin, range.upper + margin);
        }
        ++m_tick;
    }

private:
    int m_points;
    std::uint32_t m_tick = 0;
    QCPGraph* m_graphs[kStrips] = {};
};

}  // namespace

int main(int argc, char** argv) {
    SOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: qt_peer [--points 2..%u] [--seconds 1..3600] [--shot FILE]\n",
                     static_cast<unsigned>(kSampleCapacity));
        return 2;
    }
    QApplication application(argc, argv);
    CRollingScope scope(options.m_points);
    // Measured full, as the program is once its window holds N points.
    for (int i = 0; i < options.m_points; ++i) scope.Step();
    scope.m_plot.show();

    // Only repaints of a window on screen count.
    QElapsedTimer waited;
    waited.start();
    auto exposed = [&] {
        return scope.m_plot.windowHandle() && scope.m_plot.windowHandle()->isExposed();
    };
    while (!exposed() && waited.elapsed() < 10000) {
        application.processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    if (!exposed()) {
        std::fprintf(stderr, "qt_peer: the window did not appear\n");
        return 1;
    }
    for (int i = 0; i < 5; ++i) {
        scope.m_plot.replot(QCustomPlot::rpImmediateRefresh);
        application.processEvents();
    }

    std::vector<double> replots;
    replots.reserve(static_cast<size_t>(options.m_seconds) * (1000 / kTickMs) + 16);
    QElapsedTimer wall;
    const double cpu0 = CpuSeconds();
    wall.start();
    QTimer timer;
    timer.setInterval(kTickMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        scope.Step();
        QElapsedTimer replot;
        replot.start();
        // Draws the buffers and repaints the widget before it returns.
        scope.m_plot.replot(QCustomPlot::rpImmediateRefresh);
        replots.push_back(replot.nsecsElapsed() * 1e-6);
    });
    QTimer::singleShot(options.m_seconds * 1000, Qt::PreciseTimer, [&] {
        timer.stop();
        const double wallSeconds = wall.nsecsElapsed() * 1e-9;
        const double cpu = CpuSeconds() - cpu0;
        std::printf(
            "qt_peer points=%d seconds=%.1f ticks=%zu of %d cpu_per_wall=%.4f "
            "replot_ms_mean=%.3f replot_ms_median=%.3f\n",
            options.m_points, wallSeconds, replots.size(), options.m_seconds * (1000 / kTickMs),
            cpu / wallSeconds, Mean(replots), Median(replots));
        std::fflush(stdout);
        if (!options.m_shot.isEmpty()) scope.m_plot.grab().save(options.m_shot);
        application.quit();
    });
    timer.start();
    return application.exec();
}
