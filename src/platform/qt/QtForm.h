// The Qt widgets of a form design: one child widget per designed control, in
// the design's tab order, named, captioned and aligned as designed. Both
// windows are built by it, as the Win32 layer builds its windows by WinForm.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "forms/FormDesign.h"

namespace tess::qt {

class QtForm {
public:
    // Where a control goes; given each control once, after it is made.
    using Placement = std::function<void(QWidget* widget, const form::ControlDesign& design)>;

    // Makes the controls of `design` as children of `parent`.
    QtForm(const form::FormDesign& design, QWidget* parent, const Placement& place);

    const form::FormDesign& Design() const { return m_design; }

    // The control `name` of the design; std::out_of_range when the design has
    // no such control, std::logic_error when it is of another kind.
    QListWidget* ListBox(std::string_view name) const { return As<QListWidget>(name); }
    QPushButton* Button(std::string_view name) const { return As<QPushButton>(name); }
    QLabel* Label(std::string_view name) const { return As<QLabel>(name); }
    QProgressBar* ProgressBar(std::string_view name) const { return As<QProgressBar>(name); }

private:
    QWidget* Widget(std::string_view name) const;
    template <class T> T* As(std::string_view name) const
    {
        auto* control = qobject_cast<T*>(Widget(name));
        if (!control)
            throw std::logic_error("control " + std::string(name) + " is of another kind");
        return control;
    }

    const form::FormDesign& m_design;
    std::vector<std::pair<const form::ControlDesign*, QWidget*>> m_controls;
};

// The rectangle of the form design as Qt's.
QRect ToQRect(const form::Rect& rect);

} // namespace tess::qt
