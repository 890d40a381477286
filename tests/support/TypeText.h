// SPDX-License-Identifier: MIT
#pragma once

// Typing as a user types (tests that link Qt Widgets). Header only.
//
// A key sent straight to a widget reaches it whether or not it has the
// keyboard focus, and skips what only a focused editor in an active window
// does: a drop-down's completion, an open popup taking the keys, a focus
// that moves. So these helpers first make the editor's window the active
// window and give the editor the focus, and fail the test when either
// cannot be had; then every key goes to the window, which hands it to its
// focused widget, or to a popup that is open, as the window system's keys
// go.
//
//   focusForTyping(editor)      the editor's window active, the editor
//                               focused (a widget whose focus goes to a
//                               proxy, such as a drop-down's line edit,
//                               counts when its proxy has it).
//   typeText(editor, text)      focusForTyping, then the text: Latin
//                               characters as key presses, others (Chinese)
//                               as the input method commits them to the
//                               focused widget, one character at a time (a
//                               character beyond the Basic Multilingual
//                               Plane whole, both its halves in one commit).
//   pressKey(editor, key)       focusForTyping, then one key (Enter, Tab,
//                               Delete, a letter with Ctrl) the same way.
//
// They check with QVERIFY: on a failure they return at once and the test is
// marked failed; the test function goes on unless it checks
// QTest::currentTestFailed().

#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace velmora::test {

inline void focusForTyping(QWidget *editor)
{
    QVERIFY(editor);
    QVERIFY2(editor->isVisible(), qPrintable(editor->objectName() + QStringLiteral(" is not shown")));
    QWidget *window = editor->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        // The offscreen platform hands the activation back to no window when
        // a popup (a drop-down's list) closes, and the window counts as
        // active for the platform through its popup: the application is told.
        if (!QTest::qWaitForWindowActive(window) || !window->isActiveWindow())
            QApplication::setActiveWindow(window);
    }
    QVERIFY2(window->isActiveWindow(), qPrintable(window->objectName() + QStringLiteral(" cannot be made active")));
    if (!editor->hasFocus())
        editor->setFocus(Qt::OtherFocusReason);
    QVERIFY2(editor->hasFocus(), qPrintable(editor->objectName() + QStringLiteral(" does not get the focus")));
}

inline void pressKey(QWidget *editor, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    focusForTyping(editor);
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(editor->window()->windowHandle(), key, modifiers);
}

inline void typeText(QWidget *editor, const QString &text)
{
    focusForTyping(editor);
    if (QTest::currentTestFailed())
        return;
    QWindow *window = editor->window()->windowHandle();
    QVERIFY(window);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 128) {
            QTest::keyClick(window, c.toLatin1());
            continue;
        }
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(focused, "no widget has the focus to take the input method's text");
        QInputMethodEvent e;
        e.setCommitString(text.mid(i, length));
        QCoreApplication::sendEvent(focused, &e);
        i += length - 1;
    }
}

} // namespace velmora::test
