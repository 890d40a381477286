// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <deque>

namespace vr {

enum class MessageIcon { None, Information, StopSign, Exclamation, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// The one message-box call of the program. Shows `text` titled `title` with
// `icon` and `buttons`, `defaultButton` (1-based) being the default, and
// returns the 1-based number of the button chosen, as the platform counts
// them: Ok = 1; OK 1, Cancel 2; Yes 1, No 2 (, Cancel 3); Retry 1, Cancel 2;
// Abort 1, Retry 2, Ignore 3. Closing the box with Esc or its close button
// answers Cancel where there is one, else the last button.
//
// A `detail` (the database's own account of a failure, say) is kept
// beneath the text, behind the box's button that shows the details.
//
// With a MessageBoxScript installed nothing is shown: the script answers.
int messageBox(const QString &title, const QString &text,
               MessageIcon icon = MessageIcon::Information,
               MessageButtons buttons = MessageButtons::Ok, int defaultButton = 1,
               const QString &detail = QString());

// Number of buttons of a button set.
int buttonCount(MessageButtons buttons);

// Answers message boxes from a queue instead of showing them, and logs what
// was asked. Installed for its lifetime (one at a time; the newest wins and
// the previous one is restored when it ends).
//
// A box asked while no answer is queued is a scripting error: it is logged,
// recorded in errors() and answered with its default button, so a test never
// blocks on an invisible box. With acknowledgeNotices(true) a box that has
// only an OK button is answered 1 without needing a queued answer.
class MessageBoxScript {
public:
    struct Asked {
        QString title;
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
        int defaultButton;
        int answer = 0;
        QString detail;
    };

    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript &) = delete;
    MessageBoxScript &operator=(const MessageBoxScript &) = delete;

    // Queues the answer (1-based button number) to the next box.
    MessageBoxScript &answer(int button);
    MessageBoxScript &acknowledgeNotices(bool on = true);

    const QList<Asked> &asked() const { return m_asked; }
    // The texts of the boxes asked so far, in order.
    QStringList texts() const;
    const QStringList &errors() const { return m_errors; }
    void clear();

    // The installed script, or nullptr.
    static MessageBoxScript *current();

private:
    friend int messageBox(const QString &, const QString &, MessageIcon, MessageButtons, int, const QString &);
    int respond(const Asked &question);

    std::deque<int> m_answers;
    QList<Asked> m_asked;
    QStringList m_errors;
    bool m_acknowledgeNotices = false;
    MessageBoxScript *m_previous = nullptr;
};

} // namespace vr
