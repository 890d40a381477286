// SPDX-License-Identifier: MIT
#include "runtime/ui/MessageBox.h"

#include "runtime/RuntimeTexts.h"
#include "runtime/ui/Translations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace vr {

namespace {
// Asks the user a question, or lets an installed script answer it, and returns a 1-based button
// number. messageBox first brings the default button into range, then either hands the question to
// the script in g_script or builds and runs a Qt box. Both ways rely on standardButtons for the
// number and order of the buttons. Scripts form a chain: a new one remembers the one before it and
// puts it back when it ends.
MessageBoxScript *g_script = nullptr;

// A button of a box in the system's language. Yes and No keep their keys
// (Y and N, also with Alt), as the standard buttons have them.
QAbstractButton *addButton(QMessageBox &box, QMessageBox::StandardButton which)
{
    QAbstractButton *b = box.addButton(which);
    switch (which) {
    case QMessageBox::Ok: b->setText(text::okButton()); break;
    case QMessageBox::Cancel: b->setText(text::cancelButton()); break;
    case QMessageBox::Yes:
        b->setText(text::yesButton());
        // setText replaces the button's shortcut with the mnemonic of the new text, so the
        // shortcut has to be set after it.
        b->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Y));
        break;
    case QMessageBox::No:
        b->setText(text::noButton());
        b->setShortcut(QKeySequence(Qt::ALT | Qt::Key_N));
        break;
    case QMessageBox::Retry: b->setText(text::retryButton()); break;
    case QMessageBox::Abort: b->setText(text::abortButton()); break;
    case QMessageBox::Ignore: b->setText(text::ignoreButton()); break;
    default: break;
    }
    return b;
}

// The order of each list is the numbering that callers see: index 0 is button 1. Reordering a list
// changes the meaning of defaultButton and of the returned answers.
QList<QMessageBox::StandardButton> standardButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return {QMessageBox::Ok};
    case MessageButtons::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MessageButtons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case MessageButtons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MessageButtons::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    case MessageButtons::AbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    }
    return {QMessageBox::Ok};
}

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::StopSign: return QMessageBox::Critical;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
} // namespace

int buttonCount(MessageButtons buttons)
{
    return static_cast<int>(standardButtons(buttons).size());
}

int messageBox(const QString &title, const QString &text, MessageIcon icon, MessageButtons buttons,
               int defaultButton, const QString &detail)
{
    const int count = buttonCount(buttons);
    // Done before the script is asked, so that its fallback answer is a real button too: default 3
    // on a YesNo box becomes 1.
    if (defaultButton < 1 || defaultButton > count)
        defaultButton = 1;
    if (g_script)
        return g_script->respond({.title = title,
                                  .text = text,
                                  .icon = icon,
                                  .buttons = buttons,
                                  .defaultButton = defaultButton,
                                  .detail = detail});
    installQtTranslations();

    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::NoButton, parent);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    const auto list = standardButtons(buttons);
    QList<QAbstractButton *> made;
    // made runs parallel to list, so an index found in one is valid in the other.
    for (auto b : list)
        made.append(addButton(box, b));
    box.setDefaultButton(static_cast<QPushButton *>(made.at(defaultButton - 1)));
    const int cancel = list.indexOf(QMessageBox::Cancel);
    // YesNoCancel finds Cancel at index 2 and uses it; YesNo finds none (-1) and takes index 1,
    // the No button.
    box.setEscapeButton(made.at(cancel >= 0 ? cancel : count - 1));
    // A box must not keep the application alive, nor end it when it closes.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    box.exec();
    const int chosen = static_cast<int>(made.indexOf(box.clickedButton()));
    // With no button of the list recorded as clicked, indexOf gives -1 and the answer is that of
    // the escape button: 3 for AbortRetryIgnore.
    return chosen >= 0 ? chosen + 1 : (cancel >= 0 ? cancel + 1 : count);
}

MessageBoxScript::MessageBoxScript() : m_previous(g_script)
{
    g_script = this;
}

MessageBoxScript::~MessageBoxScript()
{
    // Scripts nest: the inner one ends first and reinstates the outer one.
    if (g_script == this)
        g_script = m_previous;
}

MessageBoxScript &MessageBoxScript::answer(int button)
{
    m_answers.push_back(button);
    return *this;
}

MessageBoxScript &MessageBoxScript::acknowledgeNotices(bool on)
{
    m_acknowledgeNotices = on;
    return *this;
}

QStringList MessageBoxScript::texts() const
{
    QStringList out;
    for (const auto &a : m_asked)
        out.append(a.text);
    return out;
}

// Leaves the script installed and the acknowledgeNotices setting as it was.
void MessageBoxScript::clear()
{
    m_answers.clear();
    m_asked.clear();
    m_errors.clear();
}

MessageBoxScript *MessageBoxScript::current()
{
    return g_script;
}

int MessageBoxScript::respond(const Asked &question)
{
    Asked a = question;
    // The queue comes before the acknowledgeNotices rule, so a queued answer is used up even by a
    // box with only an OK button.
    if (!m_answers.empty()) {
        a.answer = m_answers.front();
        m_answers.pop_front();
        // A number outside the box is still taken off the queue: 3 for a YesNo box is recorded as
        // an error and the default button answers instead.
        if (a.answer < 1 || a.answer > buttonCount(a.buttons)) {
            m_errors.append(QStringLiteral("answer %1 is not a button of the box \"%2\"").arg(a.answer).arg(a.text));
            a.answer = a.defaultButton;
        }
    } else if (m_acknowledgeNotices && a.buttons == MessageButtons::Ok) {
        a.answer = 1;
    } else {
        const QString error = QStringLiteral("no answer queued for the box \"%1\" titled \"%2\"").arg(a.text, a.title);
        qWarning("MessageBoxScript: %s", qPrintable(error));
        m_errors.append(error);
        a.answer = a.defaultButton;
    }
    // Logged last, so asked() shows the answer really given, not the one queued.
    m_asked.append(a);
    return a.answer;
}

} // namespace vr
