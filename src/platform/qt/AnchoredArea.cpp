#include "platform/qt/AnchoredArea.h"

#include <QResizeEvent>

namespace tess::qt {

AnchoredArea::AnchoredArea(form::Size designSize, QWidget* parent) : QWidget(parent), m_designSize(designSize) {}

void AnchoredArea::Place(QWidget* child, const form::ControlDesign& design)
{
    m_children.push_back({child, &design});
    Arrange(size());
}

void AnchoredArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange(event->size());
}

void AnchoredArea::Arrange(QSize size)
{
    for (const Anchored& a : m_children) {
        const form::Rect r =
            form::Anchored(a.design->rect, a.design->anchors, m_designSize, {size.width(), size.height()});
        a.child->setGeometry(r.left, r.top, r.width, r.height);
    }
}

} // namespace tess::qt
