#include "platform/qt/AnchoredArea.h"

#include <QResizeEvent>

namespace tess::qt {

AnchoredArea::AnchoredArea(QSize designSize, QWidget* parent) : QWidget(parent), m_designSize(designSize) {}

void AnchoredArea::Place(QWidget* child, QRect designRect, int anchors)
{
    m_children.push_back({child, designRect, anchors});
    Arrange(size());
}

void AnchoredArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange(event->size());
}

void AnchoredArea::Arrange(QSize size)
{
    const int dx = size.width() - m_designSize.width();
    const int dy = size.height() - m_designSize.height();
    for (const Anchored& a : m_children) {
        QRect r = a.designRect;
        // Anchored on both sides it stretches; on the far side only it moves.
        if (a.anchors & AnchorRight) {
            if (a.anchors & AnchorLeft)
                r.setWidth(r.width() + dx);
            else
                r.moveLeft(r.left() + dx);
        }
        if (a.anchors & AnchorBottom) {
            if (a.anchors & AnchorTop)
                r.setHeight(r.height() + dy);
            else
                r.moveTop(r.top() + dy);
        }
        r.setWidth(std::max(0, r.width()));
        r.setHeight(std::max(0, r.height()));
        a.child->setGeometry(r);
    }
}

} // namespace tess::qt
