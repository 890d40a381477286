// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Window.h"

namespace vr {
class CommandButton;
class DataView;
class DropDownListBox;
class GroupBox;
class StaticText;
} // namespace vr

// "图表利润": the profit of each month of a chosen year as a graph
// (dw_profit_count: per month with sales, the sum of 数量 × (单价 − the
// product's 商品进货价) over the sales whose product code is in 库存信息).
//
// The year list offers 2010 to 2031, none chosen at first. 统计 without a
// year shows "请选择要统计的年份"; with one it reads that year's months and
// draws them in calendar order, January first. A year without sales shows
// "指定年份没有统计数据"; a failed read shows only the data view's report of
// the database's error. Read only.
class w_profit_count_graph : public vr::Window {
    Q_OBJECT
public:
    explicit w_profit_count_graph(QWidget *parent = nullptr);

    // Controls, in creation order.
    vr::CommandButton *cb_2 = nullptr; // 退出
    vr::CommandButton *cb_1 = nullptr; // 统计
    vr::StaticText *st_1 = nullptr;
    vr::DropDownListBox *ddlb_1 = nullptr; // the year
    vr::DataView *dw_1 = nullptr;          // the graph
    vr::GroupBox *gb_1 = nullptr;

protected:
    void onOpen() override;

private:
    void count();
};
