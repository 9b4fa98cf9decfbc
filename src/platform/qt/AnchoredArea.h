// A widget whose children keep the distances to the edges that their anchors
// name, as the form design laid them out on an area of its designed size.
#pragma once

#include <vector>

#include <QWidget>

#include "forms/FormDesign.h"

namespace tess::qt {

class AnchoredArea : public QWidget {
    Q_OBJECT
public:
    AnchoredArea(form::Size designSize, QWidget* parent = nullptr);

    // Places `child` where `design` puts it and keeps it there by its anchors.
    void Place(QWidget* child, const form::ControlDesign& design);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Anchored {
        QWidget* child;
        const form::ControlDesign* design;
    };

    void Arrange(QSize size);

    form::Size m_designSize;
    std::vector<Anchored> m_children;
};

} // namespace tess::qt
