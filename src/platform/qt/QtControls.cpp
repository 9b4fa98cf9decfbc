#include "platform/qt/QtControls.h"

#include <algorithm>

#include <QStyledItemDelegate>

#include "platform/qt/QtText.h"

namespace tess::qt {

void QtLabel::SetCaption(const WideString& caption)
{
    const QString text = ToQString(caption);
    if (text == m_label->text())
        return;
    m_label->setText(text);
    // A label is read by its text; empty, by what it would show.
    m_label->setAccessibleName(text.isEmpty() ? m_label->accessibleDescription() : QString());
    MarkChanged();
}

WideString QtLabel::Caption() const
{
    return ToWide(m_label->text());
}

void QtProgressBar::SetMin(int value)
{
    // Qt resets the bar when its value falls outside a new range, so Show applies m_position
    // again.
    m_bar->setMinimum(value);
    Show();
}

void QtProgressBar::SetMax(int value)
{
    m_bar->setMaximum(value);
    Show();
}

void QtProgressBar::SetPosition(int value)
{
    m_position = value;
    Show();
}

void QtProgressBar::Show()
{
    // The inner max keeps clamp's upper bound from lying below its lower one. With a range of 0 to
    // 100, position 130 shows as 100, while Position still returns 130.
    const int value = std::clamp(m_position, m_bar->minimum(), std::max(m_bar->minimum(), m_bar->maximum()));
    if (value == m_bar->value())
        return;
    MarkChanged();
    // QProgressBar paints a visible change at once, a round of its own on a
    // real display; queued instead, it goes out with the labels' next paint.
    m_bar->setUpdatesEnabled(false);
    m_bar->setValue(value);
    m_bar->setUpdatesEnabled(true); // queues the paint
}

namespace {

// Every entry as wide as the list: the view then never scrolls sideways,
// and the list's elide mode shortens what does not fit.
class ListWidthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {0, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};

} // namespace

QtListBox::QtListBox(QListWidget* list) : WidgetControl(list), m_list(list)
{
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setItemDelegate(new ListWidthDelegate(m_list));
    // Every entry is one line of one font: the view lays out ten thousand
    // entries from the first one's size instead of asking each.
    m_list->setUniformItemSizes(true);
}

int QtListBox::Count() const
{
    return m_list->count();
}

WideString QtListBox::Item(int index) const
{
    const QListWidgetItem* item = m_list->item(index);
    return item ? ToWide(item->text()) : WideString{};
}

void QtListBox::ReplaceItems(const std::vector<WideString>& items)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& item : items)
        texts.append(ToQString(item));
    m_list->clear();
    m_list->addItems(texts);
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setToolTip(texts[row]);
    m_list->clearSelection();
    m_list->setCurrentRow(-1);
}

int QtListBox::SelectedIndex() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void QtListBox::Select(int index)
{
    if (index < 0 || index >= m_list->count()) {
        m_list->clearSelection();
        return;
    }
    m_list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollToItem(m_list->item(index));
}

} // namespace tess::qt
