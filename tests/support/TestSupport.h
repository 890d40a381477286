// SPDX-License-Identifier: MIT
#pragma once

// The small helpers that many test programs need, so that no test writes its
// own copy. Header only: include it as "support/TestSupport.h" (every test
// program has tests/ on its include path); it asks for no library beyond
// what the test links already.
//
// Values (any test; needs only runtime/value):
//   QTest::toString(vr::Value)  QCOMPARE and QFETCH failures print a Value
//                               by its debug text ("decimal 2.50", "null").
//   dec("2.50")                 an exact vr::Decimal from its literal; the
//                               places are kept as written (2.50, not 2.5).
//   decValue("2.50")            the same as a vr::Value, for _data() columns
//                               of type vr::Value and comparisons with one.
//   A literal that is no decimal stops the test program: it is a fault of
//   the test, not of the code under test.
//
// Windows (tests that link Qt Widgets: the UI runtime and the subsystems):
//   click(button)               fails the test when the button cannot be
//                               pressed, else clicks it with the mouse.
//   answerAndClick(script, n, button)
//                               queues answer n (1-based button: 1 = Yes or
//                               OK, 2 = No) for the next message box, then
//                               clicks: the "answer the question, then press
//                               保存 (or 删除)" step of every editor test.
//   findOpen<W>()               the first open runtime window of class W.
//   closeAllWindows()           closes every open runtime window and runs
//                               what they posted: what a test leaves open
//                               must not reach the next one.
//
// Program runs (tests that start the application object, as tests/app do).
// Templates, so that this header needs neither the application's headers
// nor the test database's:
//   enterProgramFolder(db)      makes a TestDatabase's folder the current
//                               directory, as the program expects, and points
//                               the program's settings file (VELMORA_SETTINGS)
//                               at velmora.conf in it (absent unless the test
//                               writes it); false when any of it failed.
//   endProgramRun(app)          ends a run as the program ends: closes every
//                               window, then the application object's close()
//                               and its destruction, and forgets the settings
//                               file. Call it from the run's destructor, so
//                               that it also runs when the test failed early.
//
// A helper that checks (click, answerAndClick) does so with QVERIFY: on a
// failure it returns at once and the test is marked failed; the test
// function itself goes on unless it checks QTest::currentTestFailed().

#include "runtime/value/Decimal.h"
#include "runtime/value/Value.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>
#include <QtGlobal>
#include <memory>
#include <string_view>

namespace QTest {
template <>
inline char *toString(const vr::Value &v)
{
    return qstrdup(v.debugText().toUtf8().constData());
}
} // namespace QTest

namespace velmora::test {

inline vr::Decimal dec(std::string_view text)
{
    const std::optional<vr::Decimal> d = vr::Decimal::parse(text);
    if (!d)
        qFatal("dec(): \"%.*s\" is no decimal literal", int(text.size()), text.data());
    return *d;
}

inline vr::Value decValue(std::string_view text)
{
    return vr::Value(dec(text));
}

template <class Database>
bool enterProgramFolder(Database &db)
{
    if (!db.isValid() || !db.enterDirectory())
        return false;
    return qputenv("VELMORA_SETTINGS", QFile::encodeName(db.dir() + QStringLiteral("/velmora.conf")));
}

} // namespace velmora::test

#ifdef QT_WIDGETS_LIB

#include "runtime/ui/Events.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Window.h"

#include <QAbstractButton>
#include <QWidget>

namespace velmora::test {

inline void click(QAbstractButton *button)
{
    QVERIFY(button);
    QVERIFY2(button->isEnabled(), qPrintable(button->text()));
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void answerAndClick(vr::MessageBoxScript &script, int answer, QAbstractButton *button)
{
    script.answer(answer);
    click(button);
}

template <typename W>
W *findOpen()
{
    for (vr::Window *w : vr::openWindows())
        if (auto *t = qobject_cast<W *>(w))
            return t;
    return nullptr;
}

inline void closeAllWindows()
{
    for (vr::Window *w : vr::openWindows())
        w->closeWindow();
    vr::processPostedEvents();
}

template <class App>
void endProgramRun(std::unique_ptr<App> &app)
{
    closeAllWindows();
    if (app)
        app->close();
    app.reset();
    qunsetenv("VELMORA_SETTINGS");
}

} // namespace velmora::test

#endif // QT_WIDGETS_LIB
