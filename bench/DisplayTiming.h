// Timing what a user of a real display sees: paints done by the event loop
// (outside the join timer's ticks), and the moment a message box has reached
// the X server.
#pragma once

#include <QApplication>

#include <chrono>
#include <functional>

namespace tess::bench {

using Clock = std::chrono::steady_clock;

// A QApplication that adds up the time spent in window paints dispatched by
// the event loop while `counting` is set.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;

    bool counting = false;
    double paintSeconds = 0;

private:
    bool m_inPaint = false;
};

// Whether the program draws on a real X display (xcb), not offscreen.
bool OnRealDisplay();

// Waits until the X server has handled every request sent so far (a round
// trip), so that what was drawn is on the screen. Does nothing offscreen.
void SyncDisplay();

// While alive: the first message box that paints is noted as shown (after a
// round trip to the display) and then answered with its first button, or
// with No.
class BoxCloser {
public:
    explicit BoxCloser(std::function<void(Clock::time_point)> onShown, bool answerNo = false);
    ~BoxCloser();
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

private:
    class Filter;
    Filter* m_filter;
};

} // namespace tess::bench
