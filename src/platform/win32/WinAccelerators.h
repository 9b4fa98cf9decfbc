// The shared key table of a window as Win32 accelerator tables: one for the
// window as a whole and one for while its file list has the focus, which
// holds the list's own keys too.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "forms/KeyTable.h"
#include "platform/win32/WinApi.h"

namespace tess::win32 {

struct AcceleratorKey {
    keys::Key key;
    bool ctrl;
    keys::Scope scope;
};

class WinAccelerators {
public:
    WinAccelerators() = default;
    explicit WinAccelerators(const std::vector<AcceleratorKey>& keys);
    ~WinAccelerators();
    WinAccelerators(WinAccelerators&& other) noexcept;
    WinAccelerators& operator=(WinAccelerators&& other) noexcept;
    WinAccelerators(const WinAccelerators&) = delete;
    WinAccelerators& operator=(const WinAccelerators&) = delete;

    // The table for a key pressed in the list or elsewhere; null when none.
    HACCEL Table(bool inList) const { return inList ? m_list : m_window; }
    // The entry of the key table an accelerator's command stands for.
    std::optional<std::size_t> IndexOf(WORD command) const;

    // Commands far above the controls' ids and the dialog ids.
    static constexpr WORD kFirstCommand = 0x7000;

private:
    void Destroy();

    HACCEL m_window = nullptr;
    HACCEL m_list = nullptr;
    std::size_t m_count = 0;
};

// The virtual-key code of a key of the table.
WORD VirtualKey(keys::Key key);

} // namespace tess::win32
