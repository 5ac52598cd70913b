#include "host_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Eight line colours that stand out on the channels' black background.
constexpr COLORREF kColours[kChannelCount] = {
    RGB(0x80, 0xFF, 0x80), RGB(0xFF, 0x80, 0x80), RGB(0x80, 0x80, 0xFF), RGB(0xFF, 0xFF, 0x80),
    RGB(0x80, 0xFF, 0xFF), RGB(0xFF, 0x80, 0xFF), RGB(0xFF, 0xC0, 0x40), RGB(0xC0, 0xC0, 0xC0)};

constexpr std::uint32_t kPeriod = 200;  // samples a period of the wave
constexpr std::uint32_t kIndexMask = (1u << 28) - 1;
constexpr double kQuantum = 1.0 / 4096;             // of the wave
constexpr double kIndexUnit = 1.0 / 1099511627776;  // 2^-40: 28 bits below the quantum

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<LRESULT*>(count);
    return TRUE;
}

// A top-level window and its descendants, every one once: EnumChildWindows visits them all.
BOOL CALLBACK CountWindowTree(HWND window, LPARAM count) {
    CountWindow(window, count);
    ::EnumChildWindows(window, CountWindow, count);
    return TRUE;
}

}  // namespace

bool CHostOptions::Parse(const char* commandLine) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = commandLine ? commandLine : "";; ++p) {
        if (*p && *p != ' ' && *p != '\t') {
            word += *p;
            continue;
        }
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (!*p) break;
    }
    for (std::size_t i = 0; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) return false;
        if (words[i] == "--trigger") {
            const char* const modes[] = {"off", "auto", "normal", "single"};
            const auto mode = std::find(std::begin(modes), std::end(modes), words[i + 1]);
            if (mode == std::end(modes)) return false;
            m_trigger = static_cast<int>(mode - std::begin(modes));
            continue;
        }
        if (words[i] == "--measurements" || words[i] == "--cursors") {
            const std::string& value = words[i + 1];
            if (value != "on" && value != "off") return false;
            (words[i] == "--cursors" ? m_cursors : m_measurements) = value == "on";
            continue;
        }
        const char* value = words[i + 1].c_str();
        char* end = nullptr;
        const double number = std::strtod(value, &end);
        if (end == value || *end || !(number > 0) || number > 4294967295.0) return false;
        const std::string& name = words[i];
        if (name == "--rate")
            m_rate = number;
        else if (name == "--batch")
            m_batch = static_cast<std::uint32_t>(number);
        else if (name == "--points" && number <= 2147483647.0)
            m_points = static_cast<int>(number);
        else if (name == "--capacity")
            m_capacity = static_cast<std::uint32_t>(number);
        else
            return false;
    }
    return m_batch >= 1 && m_points >= 1;
}

std::uint32_t CHostOptions::Capacity() const {
    if (m_capacity) return m_capacity;
    const double wanted = std::max({m_rate / 2, static_cast<double>(m_points), 1000.0});
    return static_cast<std::uint32_t>(std::min(wanted, 16777216.0));
}

CHostWindow::~CHostWindow() {
    StopProducer();  // a window never created, or destroyed without WM_DESTROY reaching us
}

double CHostWindow::Sample(int channel, std::uint32_t x) {
    // Each wave's periods worked out once, as whole numbers of samples: 2503 samples hold ten
    // periods of the square, 617 five of the sine, 200 one of the others. At 8 x 1 MS/s a sine a
    // sample would cost the worker most of a core.
    const double pi = 3.14159265358979323846;
    static const std::vector<double> square = [] {
        std::vector<double> wave(2503);
        for (std::uint32_t k = 0; k < wave.size(); ++k) wave[k] = k * 10 % 2503 < 751 ? 1.0 : -1.0;
        return wave;
    }();
    static const std::vector<double> sine = [pi] {
        std::vector<double> wave(617);
        for (std::uint32_t k = 0; k < wave.size(); ++k) wave[k] = std::sin(2 * pi * k * 5 / 617);
        return wave;
    }();
    static const std::vector<double> period = [pi] {
        std::vector<double> wave(kPeriod);
        for (std::uint32_t k = 0; k < kPeriod; ++k) wave[k] = std::sin(2 * pi * k / kPeriod);
        return wave;
    }();
    double wave;
    if (channel == 0) {
        wave = square[x % 2503];
    } else if (channel == 1) {
        // Noise from a hash of the position: the same sample every time it is asked for.
        std::uint32_t h = x * 2654435761u;
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        wave = sine[x % 617] + kNoise * ((h >> 8) / 8388608.0 - 1.0);
    } else {
        const std::uint32_t phase = static_cast<std::uint32_t>(channel) * (kPeriod / kChannelCount);
        wave = period[(x % kPeriod + phase) % kPeriod];
    }
    return std::floor(wave / kQuantum) * kQuantum + (x & kIndexMask) * kIndexUnit;
}

std::uint32_t CHostWindow::IndexOf(double sample) {
    const double wave = std::floor(sample / kQuantum) * kQuantum;
    return static_cast<std::uint32_t>((sample - wave) / kIndexUnit) & kIndexMask;
}

LRESULT CHostWindow::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    RECT client = {};
    GetClientRect(&client);
    // The control builds its children while it is being created, with its defaults; the
    // settings are ours to write after that.
    if (!m_scope.Create(m_hWnd, client, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN))
        return -1;
    for (int i = 0; i < kChannelCount; ++i) {
        m_scope.m_channelVisible[i] = true;
        m_scope.m_channels[i].m_lineColor = kColours[i];
        const std::wstring name = L"CH" + std::to_wstring(i + 1);
        m_scope.SetChannelName(i, name.c_str(), L"V");
    }
    m_scope.m_topAxisVisible = true;
    m_scope.m_rightAxesVisible = true;
    m_scope.m_marginDivisor = 2.0;
    m_scope.SetLastPoints(m_options.m_points);
    // Before the first batch, so that the queue has it from the start.
    ChangeCapacity(m_options.Capacity());
    m_scope.SetCursorReadout(true);
    m_scope.SetSampleRate(m_options.m_rate);
    COscilloscopeTrigger trigger;
    trigger.m_mode = m_options.m_trigger;
    m_scope.SetTrigger(trigger);
    m_scope.SetMeasurementsVisible(m_options.m_measurements);
    m_scope.SetCursorsVisible(m_options.m_cursors);
    m_scope.SetInteraction(oiWheelZoom | oiPan | oiKeyboard);
    m_scope.SetAxesFitLabels(true);
    m_scope.RecalcLayout();
    StartProducer();
    return 0;
}

LRESULT CHostWindow::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // The control does not follow its own size: its host lays it out again.
    m_scope.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
    m_scope.RecalcLayout();
    return 0;
}

LRESULT CHostWindow::OnKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Holding a key down does not act again with every repeat.
    if (lParam & (1 << 30)) return 0;
    switch (wParam) {
        case VK_SPACE:
            m_scope.SetFrozen(!m_scope.IsFrozen());
            break;
        case 'O':
            m_scope.ZoomHistory(zsOut);
            break;
        case 'I':
            m_scope.ZoomHistory(zsIn);
            break;
        case 'T':
            m_scope.ZoomHistory(zsTop);
            break;
        case 'C': {
            const std::uint32_t chosen = m_options.Capacity();
            ChangeCapacity(m_scope.GetCapacity() == chosen && chosen <= 8388608 ? 2 * chosen
                                                                                : chosen);
            break;
        }
        default:
            bHandled = OnTriggerKey(wParam);
    }
    return 0;
}

bool CHostWindow::IsOwnKey(WPARAM key) {
    switch (key) {
        case VK_SPACE:
        case 'O':
        case 'I':
        case 'T':
        case 'M':
        case 'E':
        case 'A':
        case VK_PRIOR:
        case VK_NEXT:
            return true;
        case 'C':
            return ::GetKeyState(VK_CONTROL) >= 0;  // Ctrl + C is the strip's: it copies
        default:
            return false;  // the arrows, + and -, Backspace, Home and Esc are the strip's
    }
}

BOOL CHostWindow::PreTranslateMessage(MSG* message) {
    if (message->message != WM_KEYDOWN || !m_hWnd || !IsOwnKey(message->wParam)) return FALSE;
    for (const COscilloscopeChannel& channel : m_scope.m_channels) {
        if (!channel.m_hWnd || message->hwnd != channel.m_hWnd) continue;
        BOOL handled = TRUE;
        OnKeyDown(WM_KEYDOWN, message->wParam, message->lParam, handled);
        return handled;
    }
    return FALSE;
}

LRESULT CHostWindow::OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const HWND under = ::WindowFromPoint(at);
    for (const COscilloscopeChannel& channel : m_scope.m_channels)
        if (under && under == channel.m_hWnd) return ::SendMessageW(under, message, wParam, lParam);
    bHandled = FALSE;
    return 0;
}

bool CHostWindow::OnTriggerKey(WPARAM key) {
    COscilloscopeTrigger trigger = m_scope.GetTrigger();
    switch (key) {
        case 'M': {
            static const int next[] = {tmAuto, tmNormal, tmSingle, tmOff};  // after each mode
            trigger.m_mode = next[trigger.m_mode];
            break;
        }
        case 'E':
            trigger.m_edge = (trigger.m_edge + 1) % 3;
            break;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            // In tenths, so that the level reads as it is meant.
            trigger.m_level =
                std::round(trigger.m_level * 10 + (key == VK_UP || key == VK_PRIOR ? 1 : -1)) / 10;
            break;
        case 'A':
            m_scope.ArmTrigger();
            return true;
        default:
            return false;
    }
    m_scope.SetTrigger(trigger);
    return true;
}

void CHostWindow::ChangeCapacity(std::uint32_t capacity) {
    const std::uint64_t before = m_scope.GetDroppedSamples();
    m_scope.SetCapacity(capacity);
    ++m_capacityChanges;
    m_resizeDrops += m_scope.GetDroppedSamples() - before;
}

void CHostWindow::StartProducer() {
    if (m_worker.joinable() || !m_hWnd) return;
    m_stop = false;
    m_worker = std::thread(Produce, &m_scope, m_options, m_tick, &m_stop);
}

void CHostWindow::StopProducer() {
    if (!m_worker.joinable()) return;
    m_stop = true;
    m_worker.join();
    // What it queued is appended now, so that m_tick is where a new worker goes on from.
    ChangeCapacity(m_scope.GetCapacity());
}

void CHostWindow::Produce(COscilloscope* scope, CHostOptions options, std::uint32_t first,
                          std::atomic<bool>* stop) {
    std::vector<double> values[kChannelCount];
    const double* pointers[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c) {
        values[c].resize(options.m_batch);
        pointers[c] = values[c].data();
    }
    LARGE_INTEGER frequency, start, now;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    for (std::uint64_t made = 0; !*stop; made += options.m_batch) {
        // The batch is due once the rate has made its last sample.
        const double due = static_cast<double>(made + options.m_batch) / options.m_rate;
        for (;;) {
            ::QueryPerformanceCounter(&now);
            const double late =
                static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart - due;
            if (late >= 0 || *stop) break;
            // A sleep may run long; the batches then due follow at once, so the rate holds.
            ::Sleep(1);
        }
        if (*stop) break;
        for (int c = 0; c < kChannelCount; ++c)
            for (std::uint32_t k = 0; k < options.m_batch; ++k) values[c][k] = Sample(c, first + k);
        // Refused (the queue full, resizing, or the window gone): counted by the control.
        scope->QueueData(pointers, options.m_batch);
        first += options.m_batch;
    }
}

LRESULT CHostWindow::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom == m_scope.m_hWnd && header->code == OSCN_TRIGGERED) {
        ++m_frames;
        if (!m_cursorsPlaced) {
            // Around one period of CH1's square, between two of its falling edges, which stand
            // 175.2 samples before the crossing and 75.1 after: they then follow the frames.
            const double crossing = reinterpret_cast<const NMOSCTRIGGER*>(lParam)->position;
            m_cursorsPlaced = m_scope.SetCursorPositions(crossing - 180, crossing + 80);
        }
        return 0;
    }
    if (header->hwndFrom != m_scope.m_hWnd || header->code != OSCN_QUEUEDRAINED) {
        bHandled = FALSE;
        return 0;
    }
    const NMOSCQUEUE* note = reinterpret_cast<const NMOSCQUEUE*>(lParam);
    m_tick = note->first + note->count;
    ++m_drains;
    const int state = m_scope.GetTriggerState();
    if (m_scope.IsFrozen()) {
        m_unseen += note->count;  // the channels show the frozen copy
    } else if (state != tsOff && state != tsAuto) {
        // A frame, or what shows until the first: no longer the newest samples, and the order
        // check starts again from those that follow.
        CheckFrame();
        m_checking = false;
        m_unseen = 0;
    } else {
        Check(note->count);
    }
    return 0;
}

void CHostWindow::CheckFrame() {
    const COscilloscopeChannel& reference = m_scope.m_channels[0];
    if (!reference.m_values) return;
    // A sample stands at its position in the rings plus the samples dropped before it, which
    // the control counts: the position its bits give, near there.
    const std::uint32_t around =
        reference.m_firstIndex + static_cast<std::uint32_t>(m_scope.GetDroppedSamples());
    // A frame is shown again and again as it stands: some 256 samples of it, the last among
    // them, tell whether it stands right, at a cost that does not grow with the view.
    const std::uint32_t stride = std::max<std::uint32_t>(1, reference.m_count / 256);
    std::uint32_t previous = 0;
    if (!reference.m_count) return;
    const std::uint32_t last = reference.m_count - 1;
    for (std::uint32_t k = 0;; k = std::min(k + stride, last)) {
        const std::uint32_t guess = around + k;
        std::uint32_t ahead = (IndexOf(reference.m_values[k]) - guess) & kIndexMask;
        if (ahead >= (1u << 27)) ahead -= 1u << 28;  // behind, as a 28-bit difference
        const std::uint32_t index = guess + ahead;
        bool inOrder = k == 0 || index - previous - 1 < (1u << 27);  // later, by any drops
        for (int c = 0; c < kChannelCount; ++c) {
            const COscilloscopeChannel& channel = m_scope.m_channels[c];
            inOrder &= channel.m_values && channel.m_count == reference.m_count &&
                       channel.m_values[k] == Sample(c, index);
        }
        if (!inOrder) {
            ++m_orderFailures;
            return;
        }
        if (k == last) return;
        previous = index;
    }
}

void CHostWindow::Check(std::uint32_t count) {
    const COscilloscopeChannel& reference = m_scope.m_channels[0];
    if (!reference.m_values) return;
    const std::uint32_t seen = std::min(count, reference.m_count);
    m_unseen += count - seen;
    const std::uint32_t from = reference.m_count - seen;
    for (std::uint32_t k = from; k < reference.m_count; ++k) {
        // The position: the 28 bits the sample keeps, and above them what the check expects.
        const std::uint32_t bits = IndexOf(reference.m_values[k]);
        std::uint32_t index = bits;
        bool inOrder = true;
        if (m_checking) {
            // What came after the last sample checked: the samples no check saw, then any
            // that were dropped. Going back, or too far ahead, is out of order.
            const std::uint32_t next = m_expected + static_cast<std::uint32_t>(m_unseen);
            const std::uint32_t ahead = (bits - next) & kIndexMask;
            if (ahead >= (1u << 27) || m_unseen >= (1u << 27))
                inOrder = false;
            else
                m_skipped += ahead;
            index = next + ahead;
        }
        for (int c = 0; c < kChannelCount; ++c) {
            const COscilloscopeChannel& channel = m_scope.m_channels[c];
            inOrder &= channel.m_values && channel.m_count == reference.m_count &&
                       channel.m_values[k] == Sample(c, index);
        }
        if (!inOrder) ++m_orderFailures;
        m_checking = true;
        m_expected = index + 1;
        m_unseen = 0;
    }
    // Skipped samples are dropped ones, counted by the control, or lost.
    if (m_skipped > m_scope.GetDroppedSamples()) ++m_orderFailures, m_skipped = 0;
}

int CHostWindow::Verdict() const {
    if (m_orderFailures) return kOrderFailed;
    if (m_scope.GetDroppedSamples() > m_resizeDrops) return kDropped;
    return 0;
}

LRESULT CHostWindow::OnStatus(UINT, WPARAM wParam, LPARAM, BOOL&) {
    const auto clip = [](std::uint64_t n) {
        return static_cast<LRESULT>(std::min<std::uint64_t>(n, 0x7FFFFFFF));
    };
    switch (wParam) {
        case stOrderFailures:
            return clip(m_orderFailures);
        case stUnexplainedDrops:
            return clip(m_scope.GetDroppedSamples() - m_resizeDrops);
        case stAppended:
            return static_cast<LRESULT>(m_tick & 0x7FFFFFFF);
        case stWindows: {
            LRESULT count = 0;
            ::EnumThreadWindows(::GetCurrentThreadId(), CountWindowTree,
                                reinterpret_cast<LPARAM>(&count));
            return count;
        }
        case stGdiObjects:
            return static_cast<LRESULT>(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS));
        case stDrains:
            return clip(m_drains);
        case stCapacityChanges:
            return clip(m_capacityChanges);
        case stFrames:
            return clip(m_frames);
        case stStripLeft:
        case stStripTop:
        case stStripRight:
        case stStripBottom: {
            RECT strip = {};
            m_scope.m_channels[0].GetWindowRect(&strip);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&strip), 2);
            const LONG sides[] = {strip.left, strip.top, strip.right, strip.bottom};
            return sides[wParam - stStripLeft];
        }
        case stFrequency:
        case stDuty:
        case stRms: {
            COscilloscopeMeasurements m = {};
            m_scope.GetMeasurements(wParam == stRms ? 1 : 0, m);
            const double value = wParam == stFrequency ? m.m_frequency * 1e3
                                 : wParam == stDuty    ? m.m_dutyCycle * 1e4
                                                       : m.m_rms * 1e5;
            return std::isfinite(value) && std::fabs(value) < 2e9 ? std::lround(value) : -1;
        }
        case stLevelRow: {
            const COscilloscopeChannel& strip = m_scope.m_channels[0];
            RECT client = {};
            strip.GetClientRect(&client);
            // As the strip puts a value: the row above the bottom edge, truncated upwards.
            const double up =
                std::trunc((m_scope.GetTrigger().m_level - strip.m_yMin) * strip.m_yScale);
            return std::fabs(up) < 1e9 ? client.bottom - 1 - static_cast<LRESULT>(up) : -1;
        }
        default:
            return -1;
    }
}

void CHostWindow::Feed() {
    const double* values[kChannelCount];
    double samples[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c) {
        samples[c] = Sample(c, m_tick);
        values[c] = &samples[c];
    }
    if (m_scope.AppendData(values, 1)) ++m_tick;
}

LRESULT CHostWindow::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    StopProducer();
    ::PostQuitMessage(Verdict());
    return 0;
}
