// SPDX-License-Identifier: MIT
#include "runtime/ui/EditableDropDown.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemDelegate>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace vr {

namespace {

// The rows of an editable drop-down's open list, drawn as Qt draws them
// there, and as high as the style makes a menu item of the same text and
// font, which is what a drop-down that takes no typing shows.
class ListRows final : public QItemDelegate {
public:
    explicit ListRows(QComboBox *combo) : QItemDelegate(combo), m_combo(combo) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QItemDelegate::sizeHint(option, index);
        QStyleOptionMenuItem item;
        item.initFrom(m_combo);
        item.menuItemType = QStyleOptionMenuItem::Normal;
        item.checkType = QStyleOptionMenuItem::NonExclusive;
        item.text = index.data(Qt::DisplayRole).toString();
        item.rect = option.rect;
        item.maxIconWidth = option.decorationSize.width() + 4;
        const QVariant font = index.data(Qt::FontRole);
        item.font = font.isValid() ? qvariant_cast<QFont>(font) : m_combo->font();
        item.fontMetrics = QFontMetrics(item.font);
        const QSize menuItem = m_combo->style()->sizeFromContents(QStyle::CT_MenuItem, &item, option.rect.size(), m_combo);
        size.setHeight(std::max(size.height(), menuItem.height()));
        return size;
    }

private:
    QComboBox *m_combo;
};

} // namespace

void keepTypedText(QComboBox *combo)
{
    if (!combo || !combo->isEditable())
        return;
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setItemDelegate(new ListRows(combo));
}

} // namespace vr
