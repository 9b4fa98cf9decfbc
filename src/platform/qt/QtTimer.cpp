#include "platform/qt/QtTimer.h"

#include "platform/kit/Guard.h"

namespace tess::qt {

QtTimer::QtTimer(std::function<void()> tick) : m_tick(std::move(tick))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { platform::Guarded(m_tick); });
}

void QtTimer::Start(int intervalMs)
{
    m_timer.start(intervalMs);
}

void QtTimer::Stop()
{
    m_timer.stop();
}

} // namespace tess::qt
