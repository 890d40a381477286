// SPDX-License-Identifier: MIT
#include "trade/TradeListSheet.h"

#include "filter/FilterDialog.h"
#include "runtime/dataview/control/DataView.h"
#include "trade/TradeEditor.h"

namespace trade {

TradeListSheet::TradeListSheet(const Design &design, QWidget *parent)
    : forms::ListSheet(design.sheet, parent),
      m_cardName(QString::fromLatin1(design.cardName)),
      m_newCard(design.newCard)
{
}

void TradeListSheet::query()
{
    // The dialog filters the grid itself; the label it hands back is not read.
    filter::openFilterDialog(dw_1);
}

void TradeListSheet::openCardOfRow(long row)
{
    const auto ls_id = dw_1->getItem(row, kKeyColumn).toLong();
    if (!ls_id)
        return;
    for (vr::Window *w : vr::openWindows()) {
        auto *card = qobject_cast<TradeEditor *>(w);
        if (card && card->objectName() == m_cardName && card->isOpen() && !card->isClosing()) {
            card->showRecord(static_cast<long>(*ls_id));
            return;
        }
    }
    // A window of its own that stays over the frame and goes with it.
    TradeEditor *card = m_newCard();
    card->setParent(window(), card->windowFlags() | Qt::Window);
    card->setParentWindow(this);
    vr::openWithParm(card, vr::Parm(static_cast<double>(*ls_id)));
}

} // namespace trade
