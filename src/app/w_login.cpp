// SPDX-License-Identifier: MIT
#include "app/w_login.h"

#include "globals/globals.h"
#include "app/w_main.h"
#include "runtime/db/Transaction.h"
#include "runtime/security/PasswordHash.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/ControlDesign.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/PictureControl.h"
#include "runtime/ui/SingleLineEdit.h"
#include "runtime/ui/StaticText.h"
#include "runtime/value/Text.h"

#include <QTimer>
#include <algorithm>

namespace {
const QString kTitle = QStringLiteral("提示");

void notice(const QString &text)
{
    vr::messageBox(kTitle, text, vr::MessageIcon::Information, vr::MessageButtons::Ok);
}
} // namespace

w_login::w_login(QWidget *parent) : vr::Window(parent)
{
    setObjectName(QStringLiteral("w_login"));
    setWindowType(vr::WindowType::Main);
    setTitle(QStringLiteral("系统登陆"));
    setDesignSize(1477, 1172);
    setResizable(false);
    setCentered(true);
    setBoxes(false, false);

    const QFont font = vr::windowFont(vr::Face::SongTi, 10);
    setFont(font);

    using vr::makeControl;
    p_1 = makeControl<vr::PictureControl>(this, {.name = "p_1", .at = {9, 24, 686, 1044}, .font = font});
    p_1->setOriginalSize(true);
    p_1->setPictureName(QStringLiteral("image\\logo.bmp"));

    sle_2 = makeControl<vr::SingleLineEdit>(
        this, {.name = "sle_2", .at = {882, 556, 462, 92}, .font = font, .tab = 20});
    sle_2->setPassword(true);
    sle_2->setBorder(true);

    sle_1 = makeControl<vr::SingleLineEdit>(
        this, {.name = "sle_1", .at = {878, 320, 466, 92}, .font = font, .tab = 10});
    sle_1->setBorder(true);

    cb_2 = makeControl<vr::CommandButton>(
        this, {.name = "cb_2", .at = {1093, 776, 242, 92}, .text = "退出", .font = font, .tab = 40});
    cb_1 = makeControl<vr::CommandButton>(
        this, {.name = "cb_1", .at = {846, 776, 229, 92}, .text = "登陆", .font = font, .tab = 30});

    st_2 = makeControl<vr::StaticText>(
        this, {.name = "st_2", .at = {887, 460, 288, 68}, .text = "登陆密码", .font = font});
    st_2->labelFor(sle_2);

    st_1 = makeControl<vr::StaticText>(
        this, {.name = "st_1", .at = {864, 212, 288, 68}, .text = "人员编号", .font = font});
    st_1->labelFor(sle_1);

    gb_1 = makeControl<vr::GroupBox>(this, {.name = "gb_1", .at = {745, 132, 672, 824}, .font = font});
    gb_1->setEnabled(false);

    // Below the group box, two lines wide enough for the wait's text.
    st_3 = makeControl<vr::StaticText>(this, {.name = "st_3", .at = {745, 972, 672, 176}, .font = font});
    st_3->setWordWrap(true);
    st_3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Hidden while no try waits, so that assistive tools find no empty label.
    st_3->hide();

    m_wait = new QTimer(this);
    m_wait->setSingleShot(true);
    m_wait->setTimerType(Qt::PreciseTimer);
    connect(m_wait, &QTimer::timeout, this, [this] {
        if (isOpen())
            waitOrTry();
    });

    // A closed window takes no more input. Clicking 登陆 right after typing
    // the password logs in on the password field's focus loss, which closes
    // this window; the button's release that follows must not log in again.
    auto whileOpen = [this](void (w_login::*handler)()) {
        return [this, handler] {
            if (isOpen())
                (this->*handler)();
        };
    };
    sle_1->on(QStringLiteral("modified"), whileOpen(&w_login::sle_1_modified));
    sle_2->on(QStringLiteral("modified"), whileOpen(&w_login::sle_2_modified));
    cb_1->on(QStringLiteral("clicked"), whileOpen(&w_login::cb_1_clicked));
    cb_2->on(QStringLiteral("clicked"), whileOpen(&w_login::cb_2_clicked));
}

void w_login::sle_1_modified()
{
    std::optional<std::int64_t> ll_cz = 0;
    QList<vr::Value> into;
    // The number as typed: the test does not trim it.
    if (sqlca->selectInto(QStringLiteral("select count(姓名) from 人员信息 where 人员编号 = ?"),
                          {vr::Value(sle_1->text())}, &into) == 0
        && !into.isEmpty())
        ll_cz = into.at(0).toLong();

    if (!ll_cz || *ll_cz < 1) {
        notice(QStringLiteral("无此员工编号"));
        sle_1->setText(QString());
        sle_1->setFocus();
        return;
    }
    sle_2->setFocus();
}

void w_login::sle_2_modified()
{
    cb_1->triggerEvent(QStringLiteral("clicked"));
}

std::chrono::milliseconds w_login::waitAfter(int wrongPasswords)
{
    using namespace std::chrono_literals;
    if (wrongPasswords < 3)
        return 0ms;
    const std::chrono::milliseconds doubled = 1000ms * (1 << std::min(wrongPasswords - 3, 5));
    return std::min<std::chrono::milliseconds>(doubled, 30s);
}

void w_login::cb_1_clicked()
{
    // A try that waits runs when its wait is over.
    if (m_wait->isActive())
        return;
    tryLogin();
}

void w_login::tryLogin()
{
    const QString ls_id = vr::trimBlanks(sle_1->text());
    const QString ls_pwd = vr::trimBlanks(sle_2->text());

    QList<vr::Value> into;
    sqlca->selectInto(QStringLiteral("select 编号, 姓名, 权限, 登陆密码 from 人员信息 where 人员编号 = ?"),
                      {vr::Value(ls_id)}, &into);
    if (sqlca->sqlcode() != 0 || into.size() < 4) {
        notice(QStringLiteral("无此员工编号"));
        return;
    }
    const qint64 id = into.at(0).toLong().value_or(0);
    // The try after the third wrong password waits, from the moment it is
    // made: however long the user took to type it.
    const auto wait = waitAfter(m_wrongPasswords.value(id));
    if (wait.count() > 0 && m_waitedFor != id) {
        m_waitingFor = id;
        m_waitEnds = QDeadlineTimer(wait);
        waitOrTry();
        return;
    }
    m_waitedFor = 0;
    gs_user_name = into.at(1).toText().value_or(QString());
    gs_popedom = into.at(2).toText().value_or(QString());
    const std::optional<QString> pwd = into.at(3).toText();

    if (!pwd || !vr::verifyPassword(*pwd, ls_pwd)) {
        ++m_wrongPasswords[id];
        notice(QStringLiteral("密码不正确"));
        return;
    }
    m_wrongPasswords.remove(id);

    upgradeStoredPassword(id, *pwd, ls_pwd);

    vr::open(new w_main);
    closeWindow();
}

void w_login::waitOrTry()
{
    const qint64 left = m_waitEnds.remainingTime();
    if (left <= 0) {
        st_3->setText(QString());
        st_3->hide();
        m_waitedFor = m_waitingFor;
        m_waitingFor = 0;
        tryLogin();
        return;
    }
    const qint64 seconds = (left + 999) / 1000;
    st_3->setText(QStringLiteral("密码已连续输错 %1 次，\n%2 秒后验证")
                      .arg(m_wrongPasswords.value(m_waitingFor))
                      .arg(seconds));
    st_3->show();
    // Again when the seconds shown go down by one.
    m_wait->start(static_cast<int>(left - (seconds - 1) * 1000));
}

void w_login::upgradeStoredPassword(qint64 id, const QString &stored, const QString &typed)
{
    if (!vr::passwordNeedsRehash(stored))
        return;
    const QString hash = vr::hashPassword(typed);
    if (hash.isEmpty())
        return;
    // Bound to the row just read, so a duplicated staff number (refused above
    // anyway) could never rewrite another row.
    vr::TransactionGuard guard(*sqlca);
    if (sqlca->execute(QStringLiteral("update 人员信息 set 登陆密码 = ? where 编号 = ? and 登陆密码 = ?"),
                       {vr::Value(hash), vr::Value(static_cast<std::int64_t>(id)), vr::Value(stored)})
            == 0
        && sqlca->sqlnrows() == 1)
        guard.commit();
}

void w_login::cb_2_clicked()
{
    closeWindow();
}
