#include "shell/AboutText.h"

namespace tess {

std::string AboutText(const std::string& webAddress)
{
    std::string text = "Tessaline 1.7.1\n"
                       "Copyright (c) 2026 The Tessaline developers, MIT License";
    if (!webAddress.empty())
        text += "\n" + webAddress;
    return text;
}

const char* ConfiguredWebAddress()
{
    return TESS_WEB_ADDRESS;
}

} // namespace tess
