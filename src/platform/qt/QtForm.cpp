#include "platform/qt/QtForm.h"

#include <stdexcept>
#include <string>

namespace tess::qt {

namespace {

using form::ControlDesign;
using form::ControlKind;

Qt::Alignment ToAlignment(form::TextAlign align)
{
    switch (align) {
    case form::TextAlign::Centre:
        return Qt::AlignHCenter;
    case form::TextAlign::Right:
        return Qt::AlignRight;
    case form::TextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

QWidget* MakeControl(const ControlDesign& design, QWidget* parent)
{
    const QString caption = QString::fromUtf8(design.caption);
    switch (design.kind) {
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSortingEnabled(false);
        return list;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(caption, parent);
        // Enter does not press a button that merely has the focus.
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::Label:
        break;
    }
    auto* label = new QLabel(caption, parent);
    label->setAlignment(ToAlignment(design.align) | Qt::AlignVCenter);
    return label;
}

} // namespace

QtForm::QtForm(const form::FormDesign& design, QWidget* parent, const Placement& place) : m_design(design)
{
    QWidget* previousStop = nullptr;
    for (const ControlDesign& control : design.controls) {
        QWidget* widget = MakeControl(control, parent);
        widget->setObjectName(QString::fromUtf8(control.name));
        // A label is read by its text, which is its value: what it shows is
        // its description (and its name while it is empty, QtLabel).
        const std::string_view accessible = form::AccessibleName(control);
        const QString name = QString::fromUtf8(accessible.data(), qsizetype(accessible.size()));
        if (!name.isEmpty() && control.kind == ControlKind::Label)
            widget->setAccessibleDescription(name);
        else if (!name.isEmpty())
            widget->setAccessibleName(name);
        place(widget, control);
        if (control.tabStop) {
            if (previousStop)
                QWidget::setTabOrder(previousStop, widget);
            previousStop = widget;
        }
        m_controls.emplace_back(&control, widget);
    }
}

QWidget* QtForm::Widget(std::string_view name) const
{
    for (const auto& [design, widget] : m_controls) {
        if (name == design->name)
            return widget;
    }
    throw std::out_of_range("no control " + std::string(name) + " on " + m_design.name);
}

QRect ToQRect(const form::Rect& rect)
{
    return {rect.left, rect.top, rect.width, rect.height};
}

} // namespace tess::qt
