// SPDX-License-Identifier: MIT
// Helpers of the calendar tests: a plain window holding the calendar
// control, key sequences for the grid, the screen point of a grid object and
// a picker run driven from inside its modal loop.
#pragma once

#include "calendar/uo_calendar.h"
#include "calendar/w_calendar.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/Events.h"
#include "runtime/ui/Message.h"
#include "runtime/ui/Units.h"
#include "runtime/ui/Window.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace calendar_test {

// A window that holds the calendar control the way the picker does, opened
// as an ordinary window so a test can work in it without a modal loop. The
// text handed back by ue_close lands in `handedBack`; `closes` counts how
// often the window closed.
struct Handoff {
    std::optional<QString> handedBack;
    int closes = 0;
};

class CalendarHost : public vr::Window {
public:
    explicit CalendarHost(Handoff *handoff) : m_handoff(handoff)
    {
        setDesignSize(1394, 804);
        setBoxes(false, false, false);
        cal = new uo_calendar(this);
        connect(this, &vr::Window::closed, this, [this] {
            m_handoff->handedBack = returnedText();
            ++m_handoff->closes;
        });
    }
    uo_calendar *cal;

private:
    Handoff *m_handoff;
};

// The open host of one test. It closes the host when it goes out of scope,
// before the test's Handoff (declared first) goes: the host's close writes
// into that Handoff, which must not happen after the test has returned.
class HostGuard {
public:
    explicit HostGuard(CalendarHost *host) : m_host(host) {}
    HostGuard(const HostGuard &) = delete;
    HostGuard &operator=(const HostGuard &) = delete;
    ~HostGuard()
    {
        if (m_host && m_host->isOpen())
            m_host->closeWindow();
        vr::processPostedEvents();
    }
    CalendarHost *operator->() const { return m_host.data(); }
    CalendarHost *data() const { return m_host.data(); }
    explicit operator bool() const { return !m_host.isNull(); }

private:
    QPointer<CalendarHost> m_host;
};

inline HostGuard openHost(Handoff &handoff, const QDate &date)
{
    auto *host = new CalendarHost(&handoff);
    vr::open(host);
    host->cal->init_cal(date);
    return HostGuard(host);
}

inline QString cellText(const uo_calendar *cal, int cell)
{
    return cal->dw_cal->getItemString(1, cell).value_or(QString());
}

// The frame lies 5 units left of and above the selected cell.
inline void verifyFrameOn(uo_calendar *cal, const QString &cell)
{
    QCOMPARE(cal->dw_cal->describe(QStringLiteral("p_sel.x")).toInt(),
             cal->dw_cal->describe(cell + QStringLiteral(".x")).toInt() - 5);
    QCOMPARE(cal->dw_cal->describe(QStringLiteral("p_sel.y")).toInt(),
             cal->dw_cal->describe(cell + QStringLiteral(".y")).toInt() - 5);
}

// What the control shows agrees with its state: boxes, frame, date.
inline void verifyConsistent(uo_calendar *cal)
{
    QCOMPARE(cal->em_year->text(), QString::number(cal->ii_year));
    QCOMPARE(cal->em_month->text(), QString::number(cal->ii_month));
    QVERIFY(cal->id_date_selected.has_value());
    QCOMPARE(*cal->id_date_selected, QDate(cal->ii_year, cal->ii_month, cal->ii_day));
    QCOMPARE(cellText(cal, cal->is_old_column.mid(4).toInt()), QString::number(cal->ii_day));
    verifyFrameOn(cal, cal->is_old_column);
}

// Presses keys in the grid, in order. Tokens: "Right" pressed and released;
// "^Right" with Ctrl held; "+Right" pressed and kept down (released after the
// last token); "Enter"; "Esc".
inline void pressKeys(QWidget *target, const QStringList &tokens)
{
    const auto keyOf = [](QString name) {
        if (name == QLatin1String("Left")) return Qt::Key_Left;
        if (name == QLatin1String("Right")) return Qt::Key_Right;
        if (name == QLatin1String("Up")) return Qt::Key_Up;
        if (name == QLatin1String("Down")) return Qt::Key_Down;
        if (name == QLatin1String("Enter")) return Qt::Key_Return;
        if (name == QLatin1String("Esc")) return Qt::Key_Escape;
        qFatal("unknown key %s", qPrintable(name));
        return Qt::Key_unknown;
    };
    QList<Qt::Key> held;
    for (const QString &token : tokens) {
        if (token.startsWith(QLatin1Char('^'))) {
            QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
            QTest::keyClick(target, keyOf(token.mid(1)), Qt::ControlModifier);
            QTest::keyRelease(target, Qt::Key_Control, Qt::NoModifier);
        } else if (token.startsWith(QLatin1Char('+'))) {
            const Qt::Key k = keyOf(token.mid(1));
            QTest::keyPress(target, k);
            held.append(k);
        } else {
            QTest::keyClick(target, keyOf(token));
        }
    }
    for (Qt::Key k : held)
        QTest::keyRelease(target, k);
}

// The centre of an object of the grid in row 1, in viewport pixels.
inline QPoint objectCentre(vr::DataView *dw, const QString &name)
{
    return dw->objectRect(name, 1).center();
}

// A point of the grid given in its layout units.
inline QPoint unitsPoint(int x, int y)
{
    return {vr::Units::toPixelsX(x), vr::Units::toPixelsY(y)};
}

inline void clickGrid(vr::DataView *dw, const QPoint &viewportPos)
{
    QTest::mouseClick(dw->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPos);
}

// As the platform delivers a double click: press, release, double click,
// release (QTest's own double click sends only the double-click event).
inline void doubleClickGrid(vr::DataView *dw, const QPoint &viewportPos)
{
    QTest::mousePress(dw->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPos);
    QTest::mouseRelease(dw->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPos);
    QTest::mouseDClick(dw->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPos);
    QTest::mouseRelease(dw->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPos);
}

// Opens the picker as its openers do, with `seed`, runs `act` inside its
// modal loop once it shows, and returns what it handed back. `act` must end
// the picker (or the test fails by timing out the loop with a close).
inline std::optional<QString> runPicker(const QString &seed, const std::function<void(w_calendar *)> &act)
{
    auto *picker = new w_calendar;
    QPointer<w_calendar> guard(picker);
    QTimer::singleShot(0, picker, [guard, act] {
        if (guard)
            act(guard.data());
    });
    // A picker that `act` left open is closed with a text no test expects.
    QTimer::singleShot(5000, picker, [guard] {
        if (guard && guard->isOpen())
            guard->closeWithReturn(QStringLiteral("<left open>"));
    });
    const auto result = vr::openResponse(picker, vr::Parm(seed));
    // As the main loop would: the closed picker goes before the next opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

} // namespace calendar_test
