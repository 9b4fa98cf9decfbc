// Which event of the main window each of its designed buttons raises, for
// every platform layer that wires the buttons of the form design.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace tess::platform::form {

using MainWindowHandler = void (MainWindowEvents::*)();

inline MainWindowHandler ButtonHandler(std::string_view buttonName)
{
    static constexpr struct {
        std::string_view name;
        MainWindowHandler handler;
    } kHandlers[] = {
        {"Button1", &MainWindowEvents::OnClick},  {"Button2", &MainWindowEvents::OnSaveAs},
        {"Button3", &MainWindowEvents::OnUp},     {"Button4", &MainWindowEvents::OnDown},
        {"Button5", &MainWindowEvents::OnDelete}, {"Button6", &MainWindowEvents::OnClearAll},
    };
    for (const auto& entry : kHandlers) {
        if (entry.name == buttonName)
            return entry.handler;
    }
    throw std::out_of_range("no handler for " + std::string(buttonName));
}

} // namespace tess::platform::form
