// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Window.h"

namespace vr {
class CommandButton;
class DataView;
class EditMask;
class GroupBox;
class PictureButton;
class StaticText;
} // namespace vr

// "利润统计分析": the purchases and the sales of a date range in two grids
// (dw_purchase_list above, dw_sale_list below) and one result line with the
// purchase cost, the sales amount and the profit of the range. Read only.
//
// The range starts on the first day of the current month and ends today. Both
// date buttons open the date picker at the start field's date; the chosen
// date goes into the button's own field, nothing chosen changes nothing.
//
// 统计: both fields must hold dates, the start not after the end, else
// "开始日期应小于或等于结束日期" and nothing changes. Both grids get the
// filter "string(时间,'yyyy-mm-dd')>='<start>' and ...<='<end>'" and read
// their tables again; the result line then reads
// "统计结果:    进货成本<cost>   销售金额<amount>   利润=<profit>", each
// figure "0.00": the totals `hj` of the two grids, the sales amount rounded
// to cents (half away from zero) and the profit the difference of the two
// figures shown, so the line adds up. When a grid cannot be read (the data
// view reports the database's error) the line shows no figures:
// "统计结果:    统计失败".
class w_profit_count : public vr::Window {
    Q_OBJECT
public:
    explicit w_profit_count(QWidget *parent = nullptr);

    // Controls, in creation order.
    vr::StaticText *st_4 = nullptr; // the result line
    vr::CommandButton *cb_2 = nullptr; // 退出
    vr::CommandButton *cb_1 = nullptr; // 统计
    vr::StaticText *st_3 = nullptr;
    vr::StaticText *st_2 = nullptr;
    vr::StaticText *st_1 = nullptr;
    vr::PictureButton *pb_2 = nullptr; // the end date's button
    vr::PictureButton *pb_1 = nullptr; // the start date's button
    vr::EditMask *em_2 = nullptr;      // the end date
    vr::EditMask *em_1 = nullptr;      // the start date
    vr::DataView *dw_2 = nullptr;      // the sales
    vr::DataView *dw_1 = nullptr;      // the purchases
    vr::GroupBox *gb_1 = nullptr;
    vr::GroupBox *gb_2 = nullptr;
    vr::GroupBox *gb_3 = nullptr;

protected:
    void onOpen() override;

private:
    void pickDate(vr::EditMask *target);
    void count();
};
