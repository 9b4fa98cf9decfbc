// A widget whose children keep the distances to the edges that their anchors
// name, as they were laid out on an area of a designed size.
#pragma once

#include <vector>

#include <QRect>
#include <QSize>
#include <QWidget>

namespace tess::qt {

enum Anchor { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

class AnchoredArea : public QWidget {
    Q_OBJECT
public:
    AnchoredArea(QSize designSize, QWidget* parent = nullptr);

    // Places `child` at `designRect` and keeps it there by its anchors.
    void Place(QWidget* child, QRect designRect, int anchors);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Anchored {
        QWidget* child;
        QRect designRect;
        int anchors;
    };

    void Arrange(QSize size);

    QSize m_designSize;
    std::vector<Anchored> m_children;
};

} // namespace tess::qt
