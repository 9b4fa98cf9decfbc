#include "UiStallProbe.h"

#include <algorithm>
#include <chrono>

namespace tess::bench {

UiStallProbe::UiStallProbe()
{
    m_poster = std::thread([this] {
        using Clock = std::chrono::steady_clock;
        auto next = Clock::now();
        while (!m_stop) {
            const auto posted = Clock::now();
            QMetaObject::invokeMethod(
                &m_receiver,
                [this, posted] {
                    const std::chrono::duration<double, std::milli> waited = Clock::now() - posted;
                    double& longest = posted < m_mark ? m_longestMs : m_longestAfterMarkMs;
                    longest = std::max(longest, waited.count());
                },
                Qt::QueuedConnection);
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    });
}

UiStallProbe::~UiStallProbe()
{
    m_stop = true;
    m_poster.join();
}

} // namespace tess::bench
