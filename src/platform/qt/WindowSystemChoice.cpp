#include "platform/qt/WindowSystemChoice.h"

#include <cstdlib>

namespace tess::qt {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt takes -platform NAME and -platform=NAME, with one dash or two, wherever
// they stand.
bool NamesPlatform(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        const std::string bare = argument.starts_with("--") ? argument.substr(1) : argument;
        if (bare == "-platform" || bare.starts_with("-platform="))
            return true;
    }
    return false;
}

} // namespace

std::string ChosenQpaPlatform(const SessionDisplays& session, const std::vector<std::string>& arguments)
{
    if (!session.qpaPlatform.empty() || NamesPlatform(arguments) || session.x11Display.empty())
        return {};
    return session.waylandDisplay.empty() ? "xcb" : "xcb;wayland";
}

void ChooseWindowSystem(const std::vector<std::string>& arguments)
{
    const SessionDisplays session{Environment("QT_QPA_PLATFORM"), Environment("DISPLAY"),
                                  Environment("WAYLAND_DISPLAY")};
    const std::string chosen = ChosenQpaPlatform(session, arguments);
    if (!chosen.empty())
        setenv("QT_QPA_PLATFORM", chosen.c_str(), 1);
}

} // namespace tess::qt
