#include "platform/win32/WinAccessible.h"

#include "platform/win32/WinText.h"

// clang-format off: the GUIDs of oleacc.h are defined here.
#include <initguid.h>
#include <oleacc.h>
// clang-format on

namespace tess::win32 {

namespace {

// The annotation service of this thread's apartment, made on first use; none
// where it cannot be made.
IAccPropServices* Service()
{
    static IAccPropServices* const service = [] {
        IAccPropServices* made = nullptr;
        // The apartment stays for the life of the program, as the windows do.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (FAILED(com) && com != RPC_E_CHANGED_MODE)
            return made;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void**>(&made))))
            made = nullptr;
        return made;
    }();
    return service;
}

void Annotate(HWND control, const MSAAPROPID& property, const WideString& text)
{
    IAccPropServices* service = Service();
    if (!service)
        return;
    if (text.empty()) {
        MSAAPROPID properties[] = {property};
        service->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties, 1);
    } else {
        service->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, AsWide(text));
    }
}

} // namespace

void SetAccessibleName(HWND control, const WideString& name)
{
    SetWindowTextW(control, AsWide(name));
    Annotate(control, PROPID_ACC_NAME, name);
}

void SetAccessibleDescription(HWND control, const WideString& description)
{
    Annotate(control, PROPID_ACC_DESCRIPTION, description);
}

void SetAccessibleDialogRole(HWND window)
{
    IAccPropServices* service = Service();
    if (!service)
        return;
    VARIANT role{};
    role.vt = VT_I4;
    role.lVal = ROLE_SYSTEM_DIALOG;
    service->SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_ROLE, role);
}

} // namespace tess::win32
