#include "platform/win32/WinAccelerators.h"

#include <utility>

namespace tess::win32 {

WORD VirtualKey(keys::Key key)
{
    using keys::Key;
    switch (key) {
    case Key::Delete:
        return VK_DELETE;
    case Key::Insert:
        return VK_INSERT;
    case Key::Up:
        return VK_UP;
    case Key::Down:
        return VK_DOWN;
    case Key::Escape:
        return VK_ESCAPE;
    case Key::O:
        return 'O';
    case Key::S:
        return 'S';
    }
    return 0;
}

namespace {

HACCEL MakeTable(const std::vector<ACCEL>& entries)
{
    if (entries.empty())
        return nullptr;
    std::vector<ACCEL> copy = entries;
    return CreateAcceleratorTableW(copy.data(), int(copy.size()));
}

} // namespace

WinAccelerators::WinAccelerators(const std::vector<AcceleratorKey>& keys) : m_count(keys.size())
{
    std::vector<ACCEL> window;
    std::vector<ACCEL> list;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ACCEL entry{BYTE(FVIRTKEY | (keys[i].ctrl ? FCONTROL : 0)), VirtualKey(keys[i].key),
                          WORD(kFirstCommand + i)};
        list.push_back(entry);
        if (keys[i].scope == keys::Scope::Window)
            window.push_back(entry);
    }
    m_window = MakeTable(window);
    m_list = MakeTable(list);
}

WinAccelerators::~WinAccelerators()
{
    Destroy();
}

WinAccelerators::WinAccelerators(WinAccelerators&& other) noexcept
    : m_window(std::exchange(other.m_window, nullptr)), m_list(std::exchange(other.m_list, nullptr)),
      m_count(std::exchange(other.m_count, 0))
{
}

WinAccelerators& WinAccelerators::operator=(WinAccelerators&& other) noexcept
{
    if (this != &other) {
        Destroy();
        m_window = std::exchange(other.m_window, nullptr);
        m_list = std::exchange(other.m_list, nullptr);
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

void WinAccelerators::Destroy()
{
    if (m_window)
        DestroyAcceleratorTable(m_window);
    if (m_list)
        DestroyAcceleratorTable(m_list);
    m_window = m_list = nullptr;
}

std::optional<std::size_t> WinAccelerators::IndexOf(WORD command) const
{
    if (command < kFirstCommand || command >= kFirstCommand + m_count)
        return std::nullopt;
    return std::size_t(command - kFirstCommand);
}

} // namespace tess::win32
