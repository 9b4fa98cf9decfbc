// Tessaline: joins files, in the order of a list, into one.
#include "platform/qt/QtPlatform.h"
#include "shell/Startup.h"

int main(int argc, char** argv)
{
    tess::qt::QtPlatform platform(argc, argv);
    return tess::RunTessaline(platform);
}
