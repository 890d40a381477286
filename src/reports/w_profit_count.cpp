// SPDX-License-Identifier: MIT
#include "reports/w_profit_count.h"

#include "calendar/DatePicker.h"
#include "globals/globals.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/ControlDesign.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/PictureButton.h"
#include "runtime/ui/StaticText.h"
#include "runtime/value/Format.h"

#include <QDate>

namespace {

const QString kDateMask = QStringLiteral("yyyy-mm-dd");
// The form in which dates are handed to the picker and written into the
// fields: the masks' own.
const QString kDateForm = QStringLiteral("yyyy-MM-dd");
const QColor kRed(255, 0, 0);

// The date a field holds, or nothing while it holds none (empty, or not
// filled in).
std::optional<QDate> fieldDate(const vr::EditMask *em)
{
    const auto v = em->value();
    return v ? v->toDate() : std::nullopt;
}

QString figure(const vr::Decimal &d)
{
    static const vr::Format format(QStringLiteral("0.00"));
    return format.apply(vr::Value(d));
}

// The total `hj` of a grid that read `rows` rows: 0 without rows or when
// the total is null.
vr::Decimal total(const vr::DataView *dw, long rows)
{
    if (rows <= 0)
        return vr::Decimal();
    return dw->getItemNumber(rows, QStringLiteral("hj")).value_or(vr::Decimal());
}

} // namespace

w_profit_count::w_profit_count(QWidget *parent) : vr::Window(parent)
{
    setObjectName(QStringLiteral("w_profit_count"));
    setTitle(QStringLiteral("利润统计分析"));
    setDesignSize(3579, 2692);
    setBoxes(false, false, true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    using vr::makeControl;
    const QFont text10 = vr::windowFont(vr::Face::SongTi, 10);
    const QFont text9 = vr::windowFont(vr::Face::SongTi, 9);

    st_4 = makeControl<vr::StaticText>(
        this, {.name = "st_4", .at = {50, 2508, 3397, 52}, .text = "统计结果:", .font = text10});
    vr::setTextColour(st_4, kRed);
    cb_2 = makeControl<vr::CommandButton>(
        this, {.name = "cb_2", .at = {2258, 84, 311, 84}, .text = "退出", .font = text9, .tab = 20});
    cb_1 = makeControl<vr::CommandButton>(
        this, {.name = "cb_1", .at = {1952, 84, 311, 84}, .text = "统计", .font = text9, .tab = 10});
    st_3 = makeControl<vr::StaticText>(this, {.name = "st_3", .at = {1312, 92, 91, 84}, .text = "至", .font = text10});
    st_2 = makeControl<vr::StaticText>(this, {.name = "st_2", .at = {645, 92, 91, 84}, .text = "从", .font = text10});
    st_1 = makeControl<vr::StaticText>(
        this, {.name = "st_1", .at = {64, 92, 562, 72}, .text = "统计时间段的利润", .font = text10});
    const QFont arial12 = vr::windowFont(vr::Face::Arial, 12);
    pb_2 = makeControl<vr::PictureButton>(
        this, {.name = "pb_2", .at = {1787, 80, 101, 88}, .font = arial12, .tab = 20});
    pb_1 = makeControl<vr::PictureButton>(
        this, {.name = "pb_1", .at = {1106, 76, 101, 88}, .font = arial12, .tab = 20});
    // The buttons show a picture alone; assistive tools name them by their use.
    pb_2->setAccessibleName(QStringLiteral("选择结束日期"));
    pb_1->setAccessibleName(QStringLiteral("选择开始日期"));
    for (vr::PictureButton *pb : {pb_2, pb_1}) {
        pb->setOriginalSize(false);
        pb->setPictureName(QStringLiteral("Custom023!"));
    }
    em_2 = makeControl<vr::EditMask>(this, {.name = "em_2", .at = {1422, 84, 357, 84}, .font = text9, .tab = 20});
    em_1 = makeControl<vr::EditMask>(this, {.name = "em_1", .at = {745, 80, 357, 84}, .font = text9, .tab = 10});
    for (vr::EditMask *em : {em_2, em_1}) {
        em->setMask(kDateMask);
        em->setBorder(true);
    }
    st_2->labelFor(em_1);
    st_3->labelFor(em_2);
    dw_2 = makeControl<vr::DataView>(this, {.name = "dw_2", .at = {50, 1420, 3424, 992}, .font = text9, .tab = 20});
    dw_2->setDataObject(QStringLiteral("dw_sale_list"));
    dw_2->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    dw_1 = makeControl<vr::DataView>(this, {.name = "dw_1", .at = {50, 296, 3415, 968}, .font = text9, .tab = 10});
    dw_1->setDataObject(QStringLiteral("dw_purchase_list"));
    dw_1->setHScrollBar(true);
    dw_1->setVScrollBar(true);
    dw_1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    gb_1 = makeControl<vr::GroupBox>(this, {.name = "gb_1", .at = {37, 28, 2606, 172}, .font = text10, .tab = 10});
    gb_2 = makeControl<vr::GroupBox>(
        this, {.name = "gb_2", .at = {27, 1328, 3483, 1120}, .text = "销售统计", .font = text10, .tab = 20});
    gb_3 = makeControl<vr::GroupBox>(
        this, {.name = "gb_3", .at = {27, 212, 3483, 1084}, .text = "进货统计", .font = text10, .tab = 30});
    for (vr::GroupBox *gb : {gb_1, gb_2, gb_3})
        gb->setEnabled(false);
    vr::setTextColour(gb_2, kRed);
    vr::setTextColour(gb_3, kRed);

    // constructors of em_1 and em_2: the first of this month, and today.
    const QDate today = QDate::currentDate();
    em_1->setText(today.toString(QStringLiteral("yyyy-MM")) + QStringLiteral("-01"));
    em_2->setText(today.toString(kDateForm));

    pb_1->on(QStringLiteral("clicked"), [this] { pickDate(em_1); });
    pb_2->on(QStringLiteral("clicked"), [this] { pickDate(em_2); });
    cb_1->on(QStringLiteral("clicked"), [this] { count(); });
    cb_2->on(QStringLiteral("clicked"), [this] { closeWindow(); });
}

void w_profit_count::onOpen()
{
    dw_1->setTransObject(sqlca);
    dw_2->setTransObject(sqlca);
}

void w_profit_count::pickDate(vr::EditMask *target)
{
    // Both buttons start the picker at the start date (today when the start
    // field holds none).
    const auto ld_val = fieldDate(em_1);
    const QString chosen = calendar::pickDate(ld_val ? ld_val->toString(kDateForm) : QString(), this);
    if (chosen.isEmpty())
        return;
    if (const auto date = vr::parseDate(chosen))
        target->setText(date->toString(kDateForm));
}

void w_profit_count::count()
{
    const auto start = fieldDate(em_1);
    const auto end = fieldDate(em_2);
    if (!start || !end || *start > *end) {
        vr::messageBox(QStringLiteral("提示"), QStringLiteral("开始日期应小于或等于结束日期"));
        return;
    }
    const QString ls_start_day = start->toString(kDateForm);
    const QString ls_end_day = end->toString(kDateForm);
    const QString filter = QStringLiteral("string(时间,'yyyy-mm-dd')>='") + ls_start_day
        + QStringLiteral("' and string(时间,'yyyy-mm-dd')<='") + ls_end_day + QStringLiteral("'");
    dw_1->setFilter(filter);
    dw_2->setFilter(filter);
    // Each retrieve applies the filter just set to the rows it reads;
    // filtering the rows it replaces first would show nothing.
    const long ll_row1 = dw_1->retrieve();
    const long ll_row2 = dw_2->retrieve();
    if (ll_row1 < 0 || ll_row2 < 0) {
        // The view has reported the database's error; no figure of this
        // count can be trusted.
        st_4->setText(QStringLiteral("统计结果:    统计失败"));
        return;
    }
    // The totals as the rows hold them; only the figures shown are rounded,
    // so that each agrees with a sum over the same rows in the database.
    const vr::Decimal ld_purchase = total(dw_1, ll_row1);
    const vr::Decimal ld_sale = total(dw_2, ll_row2);
    st_4->setText(QStringLiteral("统计结果:    进货成本") + figure(ld_purchase) + QStringLiteral("   销售金额")
                  + figure(ld_sale) + QStringLiteral("   利润=") + figure(ld_sale - ld_purchase));
}
