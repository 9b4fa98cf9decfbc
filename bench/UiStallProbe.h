// How long the GUI thread goes without handling events: a thread of its own
// posts an event to it every 10 ms, and each event, once handled, notes how
// long it waited. The longest wait is the longest time the windows could not
// answer a click, a paint or the window system.
#pragma once

#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace tess::bench {

class UiStallProbe {
public:
    // Starts posting; construct on the GUI thread.
    UiStallProbe();
    ~UiStallProbe();
    UiStallProbe(const UiStallProbe&) = delete;
    UiStallProbe& operator=(const UiStallProbe&) = delete;

    // The longest wait of an event handled so far, in milliseconds.
    double LongestMs() const { return std::max(m_longestMs, m_longestAfterMarkMs); }
    // Of the events posted after MarkNow() only.
    double LongestAfterMarkMs() const { return m_longestAfterMarkMs; }
    // Splits the figures: events posted from now on count apart as well.
    void MarkNow() { m_mark = std::chrono::steady_clock::now(); }

private:
    QObject m_receiver; // lives on the GUI thread; events still queued die with it
    double m_longestMs = 0;
    double m_longestAfterMarkMs = 0;
    std::chrono::steady_clock::time_point m_mark = std::chrono::steady_clock::time_point::max();
    std::atomic<bool> m_stop{false};
    std::thread m_poster;
};

} // namespace tess::bench
