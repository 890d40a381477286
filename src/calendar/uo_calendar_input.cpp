// SPDX-License-Identifier: MIT
// The calendar control's input: the grid's keys, clicks and double-clicks on
// its cells, and the year and month spin boxes.
#include "calendar/uo_calendar.h"

#include "calendar/CalendarRules.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/EditMask.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

using calendar::cellName;
using calendar::cellNumber;
using calendar::dateOf;
using calendar::integerOf;

namespace {

// The long parameter of the set-cursor message for a pointer move over a
// box's client area: hit-test code 1 in the low word, the mouse-move message
// 512 in the high word. Presses and releases carry other message numbers.
constexpr qint32 kPointerMoveOverClient = (512 << 16) | 1;
constexpr qint32 kButtonDownOverClient = (513 << 16) | 1;

} // namespace

long uo_calendar::ue_dwnkey(int, int)
{
    using calendar::KeyAction;
    const auto held = [this](int vk) {
        switch (vk) {
        case calendar::vk::Enter: return dw_cal->isKeyDown(Qt::Key_Return) || dw_cal->isKeyDown(Qt::Key_Enter);
        case calendar::vk::Ctrl: return dw_cal->isKeyDown(Qt::Key_Control);
        case calendar::vk::Left: return dw_cal->isKeyDown(Qt::Key_Left);
        case calendar::vk::Up: return dw_cal->isKeyDown(Qt::Key_Up);
        case calendar::vk::Right: return dw_cal->isKeyDown(Qt::Key_Right);
        case calendar::vk::Down: return dw_cal->isKeyDown(Qt::Key_Down);
        default: return false;
        }
    };
    const KeyAction action = calendar::keyAction(held);
    switch (action) {
    case KeyAction::None:
        return 0;
    case KeyAction::NextMonth:
    case KeyAction::PreviousMonth:
    case KeyAction::NextYear:
    case KeyAction::PreviousYear: {
        const auto step = action == KeyAction::NextMonth ? calendar::Step::NextMonth
                        : action == KeyAction::PreviousMonth ? calendar::Step::PreviousMonth
                        : action == KeyAction::NextYear ? calendar::Step::NextYear
                                                        : calendar::Step::PreviousYear;
        // A step that would leave January 1900 to December 2999, or start from
        // a box that holds no number, is ignored.
        if (const auto to = calendar::stepMonth(em_year->text(), em_month->text(), step)) {
            em_year->setText(QString::number(to->year));
            em_month->setText(QString::number(to->month));
            draw_month(integerOf(em_year->text()), integerOf(em_month->text()));
        }
        return 1;
    }
    case KeyAction::CellUp:
    case KeyAction::CellDown:
    case KeyAction::CellLeft:
    case KeyAction::CellRight: {
        const int t = calendar::arrowTarget(cellNumber(is_old_column), action);
        const QString text = cellText(t);
        if (t >= 1 && !text.isEmpty()) {
            highlight_column(cellName(t));
            ii_day = static_cast<qint16>(integerOf(text));
            id_date_selected = dateOf(ii_year, ii_month, ii_day);
            describeSelection();
        }
        return 1;
    }
    case KeyAction::Close:
        postEvent(QStringLiteral("ue_close"));
        return 1;
    }
    return 0;
}

long uo_calendar::dw_cal_clicked(const QString &objectName, const QString &value, int objectX, int objectY)
{
    if (objectName.isEmpty())
        return 0;
    if (objectName == QLatin1String("compute_today")) {
        init_cal(QDate::currentDate());
        return 1;
    }
    if (!objectName.contains(QLatin1String("cell")))
        return 0;
    const QString ls_clickedcolumn = objectName;
    const QString ls_day = value;
    if (ls_day.isEmpty())
        return 0;
    ii_day = static_cast<qint16>(integerOf(ls_day));
    dw_cal->modify(QStringLiteral("p_sel.x=%1 p_sel.y=%2").arg(objectX - 5).arg(objectY - 5));
    is_old_column = ls_clickedcolumn;
    id_date_selected = dateOf(ii_year, ii_month, ii_day);
    describeSelection();
    return 0;
}

long uo_calendar::dw_cal_doubleclicked(const QString &objectName, const QString &value)
{
    if (objectName.isEmpty() || !objectName.contains(QLatin1String("cell")))
        return 0;
    const QString ls_day = value;
    if (ls_day.isEmpty())
        return 0;
    ii_day = static_cast<qint16>(integerOf(ls_day));
    id_date_selected = dateOf(ii_year, ii_month, ii_day);
    describeSelection();
    postEvent(QStringLiteral("ue_close"));
    return 0;
}

long uo_calendar::em_month_other(quint32, qint32 lparam)
{
    if (lparam != kPointerMoveOverClient)
        return 0;
    const QString text = em_month->text();
    if (text.isNull() || text == QString::number(ii_month))
        return 0;
    // A box that names no month within the calendar's span is left alone
    // until it does.
    if (const auto to = calendar::boxMonth(em_year->text(), text))
        draw_month(to->year, to->month);
    return 0;
}

long uo_calendar::em_year_other(quint32, qint32 lparam)
{
    if (lparam != kPointerMoveOverClient)
        return 0;
    const QString text = em_year->text();
    if (text.isNull() || text == QString::number(ii_year))
        return 0;
    if (const auto to = calendar::boxMonth(text, em_month->text()))
        draw_month(to->year, to->month);
    return 0;
}

bool uo_calendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == em_month || watched == em_year) {
        qint32 lparam = 0;
        switch (event->type()) {
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                lparam = kPointerMoveOverClient;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            lparam = kButtonDownOverClient;
            // A press on a spin button steps the box: that is no typing,
            // even after a digit the box refused.
            m_typing = false;
            break;
        case QEvent::KeyPress: {
            const QString t = static_cast<QKeyEvent *>(event)->text();
            m_typing = !t.isEmpty() && t.at(0).isDigit();
            break;
        }
        case QEvent::Wheel:
            m_typing = false;
            break;
        default:
            break;
        }
        if (lparam != 0) {
            if (watched == em_month)
                em_month_other(0, lparam);
            else
                em_year_other(0, lparam);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void uo_calendar::autoSkip(vr::EditMask *box)
{
    // A box typed full hands the focus on to the next control.
    const bool typed = m_typing;
    m_typing = false;
    if (!typed || box->text().size() < box->mask().size() || box->cursorPosition() < box->text().size())
        return;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &tab);
}
