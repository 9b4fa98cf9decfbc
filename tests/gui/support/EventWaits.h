// Waits for events that must come, so that a test can then check that
// something else did not happen, instead of sleeping for a while and hoping
// the event loop ran.
#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QResizeEvent>
#include <QSize>
#include <QTest>
#include <QTimer>

// Runs the event loop (a modal box's loop too) until a precise 1 ms timer has
// fired `rounds` times. Timers of the same interval fire in the order they
// fall due, so any 1 ms timer already running (the join timer) has fired as
// often by then. False when the timer stood still for five seconds.
inline bool LetOneMsTimersFire(int rounds)
{
    int fired = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
    timer.start();
    return QTest::qWaitFor([&fired, rounds] { return fired >= rounds; }, 5000);
}

// Counts the events of one type that an object receives.
class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }

    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    int m_count = 0;
};

// Records the size of every resize event a widget receives, offered sizes
// that the widget then refuses included.
class ResizeRecorder : public QObject {
public:
    explicit ResizeRecorder(QObject* watched) { watched->installEventFilter(this); }

    bool Saw(const QSize& size) const { return m_sizes.contains(size); }
    const QList<QSize>& Sizes() const { return m_sizes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_sizes << static_cast<QResizeEvent*>(event)->size();
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QSize> m_sizes;
};
