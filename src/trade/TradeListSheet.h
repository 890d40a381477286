// SPDX-License-Identifier: MIT
#pragma once

#include "forms/ListSheet.h"

#include <functional>

namespace trade {

class TradeEditor;

// The list of purchases or sales: the list sheet without a query bar, whose
// 查询 opens the filter dialog over the grid (the dialog sets the filter on
// the grid itself; what it hands back is not read), and whose double-click
// opens the row's card with the row's 编号, without waiting for it: a window
// of its own over the frame, which closes with the frame. When the card is
// open already, it shows the double-clicked row's record instead.
class TradeListSheet : public forms::ListSheet {
    Q_OBJECT
protected:
    struct Design {
        forms::ListSheet::Design sheet; // no query bar
        const char *cardName;           // the card's window class
        std::function<TradeEditor *()> newCard;
    };
    TradeListSheet(const Design &design, QWidget *parent);

private:
    void query() override;
    void openCardOfRow(long row) override;

    QString m_cardName;
    std::function<TradeEditor *()> m_newCard;
};

} // namespace trade
