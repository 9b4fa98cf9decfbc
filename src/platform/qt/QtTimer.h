// The join timer: a precise QTimer, so that it also ticks inside the modal
// loops of message boxes and dialogs.
#pragma once

#include <functional>

#include <QTimer>

#include "platform/Platform.h"

namespace tess::qt {

class QtTimer : public platform::Timer {
public:
    explicit QtTimer(std::function<void()> tick);
    void Start(int intervalMs) override;
    void Stop() override;

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

} // namespace tess::qt
