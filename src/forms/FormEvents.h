// Which event of the main window each of its designed buttons raises, for
// every platform layer that wires the buttons of the form design.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace tess::form {

using MainWindowHandler = void (platform::MainWindowEvents::*)();

inline MainWindowHandler ButtonHandler(std::string_view buttonName)
{
    static constexpr struct {
        std::string_view name;
        MainWindowHandler handler;
    } kHandlers[] = {
        {"Button1", &platform::MainWindowEvents::OnClick},  {"Button2", &platform::MainWindowEvents::OnSaveAs},
        {"Button3", &platform::MainWindowEvents::OnUp},     {"Button4", &platform::MainWindowEvents::OnDown},
        {"Button5", &platform::MainWindowEvents::OnDelete}, {"Button6", &platform::MainWindowEvents::OnClearAll},
    };
    for (const auto& entry : kHandlers) {
        if (entry.name == buttonName)
            return entry.handler;
    }
    throw std::out_of_range("no handler for " + std::string(buttonName));
}

} // namespace tess::form
