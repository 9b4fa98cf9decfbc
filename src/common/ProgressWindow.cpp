#include "common/ProgressWindow.h"

namespace tess {

ProgressWindow::ProgressWindow(std::unique_ptr<platform::ProgressWindowView> view)
    : View(std::move(view)), ProgressBar1(View->ProgressBar1()), Label1(View->Label1()), Button1(View->Button1()),
      Label2(View->Label2()), Label3(View->Label3()), Label4(View->Label4())
{
}

} // namespace tess
