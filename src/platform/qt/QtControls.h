// The controls the logic talks to, each a thin handle on a Qt widget that the
// window owns.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "platform/Platform.h"

namespace tess::qt {

// Hint and ShowHint are kept apart as the logic sets them; the widget's tooltip
// shows the hint only while ShowHint is on, and the hint is the control's
// accessible description.
template <class Interface> class WidgetControl : public Interface {
public:
    explicit WidgetControl(QWidget* widget) : m_widget(widget) {}

    void SetHint(const WideString& hint) override
    {
        m_hint = hint;
        ApplyHint();
    }
    WideString Hint() const override { return m_hint; }
    void SetShowHint(bool show) override
    {
        m_showHint = show;
        ApplyHint();
    }
    bool ShowHint() const override { return m_showHint; }
    // Paints at once what the logic changed since the last Repaint; a control
    // with nothing new already shows it (a change from elsewhere, such as the
    // mouse over a button, has its own paint queued), and on a real display
    // each paint is a round of drawing and sending the image.
    void Repaint() override
    {
        if (!m_changed)
            return;
        m_changed = false;
        m_widget->repaint();
    }

protected:
    void MarkChanged() { m_changed = true; }

    QWidget* m_widget;

private:
    // What the hint says describes the control to a screen reader, shown or not.
    void ApplyHint()
    {
        const QString hint = QString::fromStdU16String(m_hint);
        m_widget->setToolTip(m_showHint ? hint : QString());
        m_widget->setAccessibleDescription(hint);
    }

    WideString m_hint;
    bool m_showHint = false;
    bool m_changed = true;
};

class QtButton : public WidgetControl<platform::Button> {
public:
    explicit QtButton(QPushButton* button) : WidgetControl(button) {}
};

class QtLabel : public WidgetControl<platform::Label> {
public:
    explicit QtLabel(QLabel* label) : WidgetControl(label), m_label(label) {}
    void SetCaption(const WideString& caption) override;
    WideString Caption() const override;

private:
    QLabel* m_label;
};

class QtProgressBar : public WidgetControl<platform::ProgressBar> {
public:
    explicit QtProgressBar(QProgressBar* bar) : WidgetControl(bar), m_bar(bar) {}
    void SetMin(int value) override;
    void SetMax(int value) override;
    void SetPosition(int value) override;
    int Min() const override { return m_bar->minimum(); }
    int Max() const override { return m_bar->maximum(); }
    int Position() const override { return m_position; }

private:
    void Show();

    QProgressBar* m_bar;
    // QProgressBar ignores values outside its range; the logic may set more
    // than Max and expects a full bar.
    int m_position = 0;
};

class QtListBox : public WidgetControl<platform::ListBox> {
public:
    // Long entries are shortened in the middle, so that the file name stays
    // in view, with the whole name as the entry's tooltip.
    explicit QtListBox(QListWidget* list);
    int Count() const override;
    WideString Item(int index) const override;
    void ReplaceItems(const std::vector<WideString>& items) override;
    int SelectedIndex() const override;
    void Select(int index) override;

private:
    QListWidget* m_list;
};

} // namespace tess::qt
