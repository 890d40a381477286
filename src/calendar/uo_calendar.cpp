// SPDX-License-Identifier: MIT
#include "calendar/uo_calendar.h"

#include "calendar/CalendarRules.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/Units.h"
#include "runtime/ui/Window.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTime>

namespace {

const QString kClockPrefix = QStringLiteral("当前时间：");

// The long parameter of the set-cursor message for a pointer move over a
// box's client area: hit-test code 1 in the low word, the mouse-move message
// 512 in the high word. Presses and releases carry other message numbers.
constexpr qint32 kPointerMoveOverClient = (512 << 16) | 1;
constexpr qint32 kButtonDownOverClient = (513 << 16) | 1;

QString clockText()
{
    return kClockPrefix + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

QString cellName(int cell)
{
    return QStringLiteral("cell") + QString::number(cell);
}

// The number of a cell name, "cell15" -> 15; 0 when the rest is no number.
int cellNumber(const QString &name)
{
    return calendar::boxNumber(name.mid(4)).value_or(0);
}

// The system's integer() of a text: its number, 0 when it is none.
int integerOf(const QString &text)
{
    return calendar::boxNumber(text).value_or(0);
}

std::optional<QDate> dateOf(int year, int month, int day)
{
    if (year <= 0 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

vr::EditMask *makeSpinBox(QWidget *parent, const char *name, const QString &mask, double min, double max)
{
    auto *box = new vr::EditMask(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMask(mask);
    box->setSpin(true);
    box->setSpinRange(min, max);
    box->setSpinIncrement(1);
    box->setFont(vr::makeFont(QStringLiteral("Arial"), 12, 700));
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Pointer moves over the box arrive without a button held.
    box->setMouseTracking(true);
    return box;
}

} // namespace

uo_calendar_clock::uo_calendar_clock(QWidget *parent) : vr::StaticText(QStringLiteral("当前时间：00:00:00"), parent)
{
}

void uo_calendar_clock::mouseReleaseEvent(QMouseEvent *event)
{
    vr::StaticText::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        raiseEvent(QStringLiteral("clicked"));
}

uo_calendar::uo_calendar(QWidget *parent) : QWidget(parent), vr::Control(this)
{
    setObjectName(QStringLiteral("uo_calendar"));
    vr::place(this, 0, 0, 1390, 784);

    // The clock: red bold on white; its creation writes the time and starts
    // the holding window's one-second timer, which refreshes it from then on.
    st_nowtime = new uo_calendar_clock(this);
    st_nowtime->setObjectName(QStringLiteral("st_nowtime"));
    vr::place(st_nowtime, 718, 580, 571, 48);
    st_nowtime->setFont(vr::makeFont(QStringLiteral("宋体"), 9, 700, vr::Charset::GB2312));
    {
        QPalette p = st_nowtime->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        p.setColor(QPalette::Window, Qt::white);
        st_nowtime->setPalette(p);
    }
    st_nowtime->setText(clockText());
    st_nowtime->on(QStringLiteral("clicked"), [this] {
        em_time->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    });
    if (vr::Window *w = parentWindow())
        w->timerStart(1);

    em_time = new vr::EditMask(this);
    em_time->setObjectName(QStringLiteral("em_time"));
    em_time->setMask(QStringLiteral("hh:mm:ss"));
    em_time->setSpin(true);
    vr::place(em_time, 210, 676, 366, 88);
    em_time->setTabIndex(50);
    em_time->setFont(vr::makeFont(QStringLiteral("Arial"), 11, 700));

    em_month = makeSpinBox(this, "em_month", QStringLiteral("##"), 1, 12);
    vr::place(em_month, 722, 20, 192, 84);
    em_month->setTabIndex(30);
    em_month->setText(QStringLiteral("12"));
    em_month->setAccessibleName(QStringLiteral("月"));

    em_year = makeSpinBox(this, "em_year", QStringLiteral("####"), calendar::kFirstYear, calendar::kLastYear);
    vr::place(em_year, 375, 20, 265, 84);
    em_year->setTabIndex(20);
    em_year->setAccessibleName(QStringLiteral("年"));

    pb_ok = new vr::CommandButton(QStringLiteral("确定(&O)"), this);
    pb_ok->setObjectName(QStringLiteral("pb_ok"));
    vr::place(pb_ok, 677, 676, 251, 88);
    pb_ok->setTabIndex(40);
    pb_ok->setFont(vr::makeFont(QStringLiteral("Arial"), 8));
    pb_ok->setDefaultButton(true);
    pb_ok->on(QStringLiteral("clicked"), [this] { postEvent(QStringLiteral("ue_close")); });

    dw_cal = new vr::DataView(this);
    dw_cal->setObjectName(QStringLiteral("dw_cal"));
    dw_cal->setDataObject(QStringLiteral("d_calendar"));
    dw_cal->setHScrollBar(false);
    dw_cal->setVScrollBar(false);
    vr::place(dw_cal, 5, 0, 1376, 652);
    dw_cal->setTabIndex(10);
    dw_cal->onKey = [this](int key, int keyflags) { return ue_dwnkey(key, keyflags); };
    dw_cal->onClicked = [this](int, int, long, const vr::DwObject &dwo) -> long {
        if (dwo.isNull())
            return 0;
        return dw_cal_clicked(dwo.name, dwo.value(1).displayText(), dwo.x, dwo.y);
    };
    dw_cal->onDoubleClicked = [this](int, int, long, const vr::DwObject &dwo) -> long {
        if (dwo.isNull())
            return 0;
        return dw_cal_doubleclicked(dwo.name, dwo.value(1).displayText());
    };

    st_time = new vr::StaticText(QStringLiteral("时间："), this);
    st_time->setObjectName(QStringLiteral("st_time"));
    vr::place(st_time, 18, 688, 192, 72);
    st_time->setFont(vr::makeFont(QStringLiteral("宋体"), 10, 700, vr::Charset::GB2312));
    {
        QPalette p = st_time->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        st_time->setPalette(p);
        st_time->setAutoFillBackground(false);
    }
    st_time->labelFor(em_time);

    m_controls = {st_nowtime, em_time, em_month, em_year, pb_ok, dw_cal, st_time};
    // The boxes and the clock lie over the grid's header strip and its lowest
    // part; the grid stays beneath them (this changes only the stacking, not
    // the control list).
    dw_cal->lower();

    for (vr::EditMask *box : {em_month, em_year}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, box] { autoSkip(box); });
    }

    on(QStringLiteral("ue_close"), [this] { ue_close(); });
}

uo_calendar::~uo_calendar()
{
    // The child controls go in their creation order. The grid was lowered
    // beneath the boxes, which put it first among the widget's children, so
    // the children's own order is not the creation order any more.
    for (QWidget *w : std::as_const(m_controls))
        delete w;
    m_controls.clear();
}

vr::Window *uo_calendar::parentWindow() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *win = qobject_cast<vr::Window *>(w))
            return win;
    return nullptr;
}

// --- The grid ------------------------------------------------------------------------

int uo_calendar::days_in_month(int month, int year) const
{
    return calendar::daysInMonth(month, year);
}

QString uo_calendar::cellText(int cell) const
{
    if (cell < 1 || cell > calendar::kCells)
        return QString();
    return dw_cal->getItemString(1, cell).value_or(QString());
}

void uo_calendar::enter_day_numbers(int ai_start_day_num, int ai_days_in_month)
{
    const int first = qBound(1, ai_start_day_num, calendar::kCells);
    for (int cell = 1; cell <= first; ++cell)
        dw_cal->setItem(1, cell, vr::Value(QString()));
    for (int i = 1; i <= ai_days_in_month; ++i) {
        const int cell = first + i - 1;
        if (cell > calendar::kCells)
            break;
        dw_cal->setItem(1, cell, vr::Value(QString::number(i)));
    }
    for (int cell = first + ai_days_in_month; cell <= calendar::kCells; ++cell)
        dw_cal->setItem(1, cell, vr::Value(QString()));
    is_old_column.clear();
}

void uo_calendar::setBoxTexts()
{
    em_year->setText(QString::number(ii_year));
    em_month->setText(QString::number(ii_month));
}

void uo_calendar::init_cal(const QDate &ad_start_date)
{
    const QDate start = ad_start_date.isValid() ? ad_start_date : QDate::currentDate();
    dw_cal->reset();
    dw_cal->insertRow(0);

    ii_month = static_cast<qint16>(start.month());
    ii_year = static_cast<qint16>(start.year());
    ii_day = static_cast<qint16>(start.day());

    const int n = days_in_month(ii_month, ii_year);
    const int f = calendar::weekdayNumber(QDate(ii_year, ii_month, 1));
    setBoxTexts();
    enter_day_numbers(f, n);
    highlight_column(cellName(f + ii_day - 1));
}

void uo_calendar::draw_month(int year, int month)
{
    // The days table has no entry for such a month: nothing can be shown.
    if (month < 1 || month > 12)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dw_cal->setRedraw(false);

    ii_month = static_cast<qint16>(month);
    ii_year = static_cast<qint16>(year);

    while (ii_day > 1 && !dateOf(ii_year, ii_month, ii_day))
        --ii_day;

    const int n = days_in_month(ii_month, ii_year);
    const QDate first = dateOf(ii_year, ii_month, 1).value_or(QDate());
    const int f = first.isValid() ? calendar::weekdayNumber(first) : 1;
    const int dayCell = f + ii_day - 1;

    setBoxTexts();
    enter_day_numbers(f, n);
    highlight_column(cellName(dayCell));

    QApplication::restoreOverrideCursor();
    dw_cal->setRedraw(true);
}

int uo_calendar::highlight_column(const QString &as_column)
{
    int k = cellNumber(as_column);
    // Walk back from a blank cell after the month's last day. The date is
    // formed from the shown year and month: the boxes may hold a typed value
    // that is not drawn yet, and the frame must stay on the shown month's day.
    if (k > 28) {
        const QString ym = QString::number(ii_year) + QLatin1Char('-') + QString::number(ii_month) + QLatin1Char('-');
        while (!calendar::isDateText(ym + cellText(k)) && k > 1)
            --k;
    }
    if (k < 1 || k > calendar::kCells)
        return 1;
    selectDay(k);
    return 1;
}

void uo_calendar::selectDay(int cell)
{
    const int x = dw_cal->describe(cellName(cell) + QStringLiteral(".x")).toInt();
    const int y = dw_cal->describe(cellName(cell) + QStringLiteral(".y")).toInt();
    dw_cal->modify(QStringLiteral("p_sel.x=%1 p_sel.y=%2").arg(x - 5).arg(y - 5));
    ii_day = static_cast<qint16>(integerOf(cellText(cell)));
    id_date_selected = dateOf(ii_year, ii_month, ii_day);
    is_old_column = cellName(cell);
    describeSelection();
}

void uo_calendar::describeSelection()
{
    // Assistive tools read the selected day from the grid's description; the
    // frame around the cell is only a picture.
    const QString text = id_date_selected ? id_date_selected->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    if (text == dw_cal->accessibleDescription())
        return;
    dw_cal->setAccessibleDescription(text);
    // Tools that watch the grid learn of the change.
    QAccessibleEvent event(dw_cal, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

// --- Keys ----------------------------------------------------------------------------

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

// --- Mouse ---------------------------------------------------------------------------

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

// --- Spin boxes ----------------------------------------------------------------------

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

// --- Closing -------------------------------------------------------------------------

QString uo_calendar::resultText() const
{
    if (!id_date_selected)
        return QString();
    const QString date = id_date_selected->toString(QStringLiteral("yyyy-MM-dd"));
    // The time box's visible flag, which only the picker's opening sets.
    if (em_time->isHidden())
        return date;
    return date + QLatin1Char(' ') + em_time->text();
}

void uo_calendar::ue_close()
{
    // Posted closes may queue up (OK and Enter, a double-click): the first
    // one closes the window, any later one finds it closing and does nothing.
    vr::Window *w = parentWindow();
    if (m_closed || !w || !w->isOpen())
        return;
    m_closed = true;
    if (!w->closeWithReturn(resultText()))
        m_closed = false;
}
