// SPDX-License-Identifier: MIT
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/ControlDesign.h"
#include "runtime/ui/DropDownListBox.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/Environment.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/Message.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Metrics.h"
#include "runtime/ui/PictureControl.h"
#include "runtime/ui/Pictures.h"
#include "runtime/ui/SingleLineEdit.h"
#include "runtime/ui/StaticText.h"
#include "runtime/ui/Units.h"
#include "runtime/ui/Window.h"
#include "support/TypeText.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QWheelEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QFontInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vr;

namespace {

// A small window with two edits and two buttons, as the windows build theirs.
class Probe : public Window {
public:
    // `second` is created before `first` but has the higher tab number, 20 against 10. Tests of
    // focus and tab order can thus tell the order of the numbers from the order of creation.
    Probe()
    {
        setTitle(QStringLiteral("Probe"));
        setDesignSize(1000, 600);
        setCentered(true);
        setBoxes(false, false);
        label = makeControl<StaticText>(this, {.name = "label", .at = {10, 10, 200, 60}, .text = "名称"});
        second = makeControl<SingleLineEdit>(this, {.name = "second", .at = {10, 200, 400, 90}, .tab = 20});
        first = makeControl<SingleLineEdit>(this, {.name = "first", .at = {10, 80, 400, 90}, .tab = 10});
        label->labelFor(first);
        ok = makeControl<CommandButton>(this, {.name = "ok",
                                               .at = {500, 80, 200, 90},
                                               .text = "确定",
                                               .font = windowFont(Face::SongTi, 9),
                                               .tab = 30});
        // Has no tab number, so its tabIndex is 0 and the Tab key passes it by; it has no font of
        // its own either and shows what a control takes from its window.
        untabbed = makeControl<CommandButton>(this, {.name = "untabbed", .at = {500, 200, 200, 90}, .text = "其它"});
        first->on(QStringLiteral("modified"), [this] { ++modifiedRuns; });
    }
    // Copies the text while the window opens, as message() is shared and the next open with a
    // parameter overwrites it.
    void onOpen() override { openedWith = message().stringParm; }
    void onTimer() override { ++ticks; }

    StaticText *label;
    SingleLineEdit *first;
    SingleLineEdit *second;
    CommandButton *ok;
    CommandButton *untabbed;
    int modifiedRuns = 0;
    int ticks = 0;
    QString openedWith;
};

// Asks for the activation and then waits, since the window system may grant it later. False means
// that the window did not become active in time.
bool activate(QWidget *w)
{
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Answers the message boxes that come up as a user does, by Enter or by a
// click on the default button, and counts them. Past `limit` boxes it closes
// them unanswered, so that a box that keeps coming back ends.
class BoxAnswerer : public QObject {
public:
    enum class By { Enter, Click };
    // The timer looks for a box every 10 ms. It has to be a timer, because the code that shows a
    // box is blocked until the box is answered, and only the box's own event loop still runs.
    // Create the answerer before the call that brings up the box.
    explicit BoxAnswerer(By by, int limit = 20) : m_by(by), m_limit(limit)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start(10);
    }
    int count() const { return int(texts.size()); }

    QStringList texts;
    QStringList firstButtons;
    QString firstDefault;
    QString firstDetail;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The mark is kept on the box itself, because the timer can find the same box again before
        // it has gone. Without it, one box could be counted and answered twice.
        if (!box || !box->isVisible() || box->property("vr_answered").toBool())
            return;
        box->setProperty("vr_answered", true);
        // Buttons, default and detail are taken from the first box only; later boxes add just
        // their text.
        if (texts.isEmpty()) {
            // As assistive tools read them, in the order shown.
            const QList<QAbstractButton *> buttons = box->findChildren<QAbstractButton *>();
            for (QAbstractButton *b : buttons)
                firstButtons << QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name);
            // A box need not have a default button; an empty name then stands for none.
            firstDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            firstDetail = box->detailedText();
        }
        texts << box->text();
        // The current text is already in the list here, so with a limit of 20 the twentieth box is
        // still answered and the twenty-first is closed by done(0).
        if (count() > m_limit)
            box->done(0);
        else if (m_by == By::Enter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
    }

    By m_by;
    int m_limit;
    QTimer m_timer;
};

// Opens a Probe and leaves it open; cleanup() closes it unless the test deletes it. A window that
// does not become active gives only a warning, since QVERIFY returns without a value and cannot be
// used in a function that returns a pointer.
Probe *openActive()
{
    auto *w = new Probe;
    open(w);
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

} // namespace

// QtTest runs the slots in the order declared, with init() and cleanup() around each one and
// around each row of a table. A test slot finds its table by name, so renaming it means renaming
// its _data slot too.
class TestUi : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void units_data();
    void units();
    void fontSubstitutions();
    void controlsAsDesigned();
    void storedPicturesIgnoreCaseAndSlash_data();
    void storedPicturesIgnoreCaseAndSlash();
    void stockPictures();
    void messageBoxScriptAnswersAndLogs();
    void messageBoxWithoutAnswerIsRecordedNotBlocking();
    void modifiedRunsOncePerUserChange_data();
    void modifiedRunsOncePerUserChange();
    void editTakesWholeTextsWithoutControlCharacters_data();
    void editTakesWholeTextsWithoutControlCharacters();
    void boxAboutAnEditComesOnce_data();
    void boxAboutAnEditComesOnce();
    void boxButtonsReadInChinese_data();
    void boxButtonsReadInChinese();
    void windowsReadAsWindowsByTheirTitles();
    void tabOrderFollowsNumbersAndFirstFocus();
    void windowOpensCentredFixedWithoutBoxes();
    void openWithParmFillsMessage();
    void responseWindowHandsBackText_data();
    void responseWindowHandsBackText();
    void postedEventRunsAfterHandlerAndNotWhenGone();
    void buttonClickedByMouseSpaceAndEnter();
    void windowTimerRepeats();
    void environmentQueryCanBeMadeToFail();
    void accessibleNamesFollowTexts();
    void editMaskKinds_data();
    void editMaskKinds();
    void editMaskDecimalIsExact();
    void editMaskSpinStaysInRange();
    void editMaskSpinButtonsStepWithinTheRange_data();
    void editMaskSpinButtonsStepWithinTheRange();
    void editMaskTimeStepsTheCursorSection_data();
    void editMaskTimeStepsTheCursorSection();
    void editMaskSpinClickIsOneChange_data();
    void editMaskSpinClickIsOneChange();
    void editMaskSpinButtonsLieOverTheEdit();
    void editMaskSpinButtonsAreAccessible();
    void editMaskHeldSpinButtonRepeats();
    void dropDownListItemsAndText();
    void editableDropDownListKeepsTheTypedText_data();
    void editableDropDownListKeepsTheTypedText();
    void screenSizeInUnits();
    void sheetInMdiAreaThroughItsHost();
};

void TestUi::init()
{
    registerFontSubstitutions();
}

void TestUi::cleanup()
{
    // Closes whatever a test left open, also after a failed check that returned early.
    for (Window *w : openWindows())
        w->closeWindow();
    // Closed windows are deleted through the posted events. Running them here keeps a window of
    // one test from being deleted in the middle of the next.
    processPostedEvents();
}

// Across, 32 units are 7 pixels; down, 4 units are 1 pixel. So 1477 x 1172 gives 1477 * 7 / 32 =
// 323.09, rounded to 323, and 1172 / 4 = 293.
void TestUi::units_data()
{
    QTest::addColumn<int>("ux");
    QTest::addColumn<int>("uy");
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("py");
    QTest::newRow("32 across is 7, 4 down is 1") << 32 << 4 << 7 << 1;
    QTest::newRow("login window 1477 x 1172") << 1477 << 1172 << 323 << 293;
    QTest::newRow("login picture 686 x 1044 is 150 x 261") << 686 << 1044 << 150 << 261;
    QTest::newRow("zero") << 0 << 0 << 0 << 0;
    // Rounding works on the size and keeps the sign: -32 gives -7, the mirror of 32 giving 7.
    QTest::newRow("negative rounds symmetrically") << -32 << -4 << -7 << -1;
}

void TestUi::units()
{
    QFETCH(int, ux);
    QFETCH(int, uy);
    QFETCH(int, px);
    QFETCH(int, py);
    QCOMPARE(Units::toPixelsX(ux), px);
    QCOMPARE(Units::toPixelsY(uy), py);
    // The round trip starts from pixels because units are finer: several unit values share one
    // pixel, so a unit value need not come back, but a pixel value must.
    QCOMPARE(Units::toPixelsX(Units::fromPixelsX(px)), px);
    QCOMPARE(Units::fromPixelsY(py), 4 * py);
}

void TestUi::fontSubstitutions()
{
    // Qt keeps substitutions in lower case.
    QCOMPARE(QFont::substitute(QStringLiteral("宋体")), QStringLiteral("ar pl uming cn"));
    QCOMPARE(QFont::substitute(QStringLiteral("Arial")), QStringLiteral("liberation sans"));
    QCOMPARE(QFont::substitute(QStringLiteral("MS Sans Serif")), QStringLiteral("liberation sans"));
    const QFont f = makeFont(QStringLiteral("宋体"), 10, 400, Charset::GB2312);
    QCOMPARE(f.pointSize(), 10);
    QCOMPARE(f.weight(), QFont::Normal);
    // QFont::substitute only reads the table of substitutions, while QFontInfo tells which font
    // was really matched. This line therefore needs the substitute font installed on the machine.
    QCOMPARE(QFontInfo(f).family(), QStringLiteral("AR PL UMing CN"));
    QCOMPARE(makeFont(QStringLiteral("Arial"), 9, 700).weight(), QFont::Bold);

    // The windows' faces.
    const QFont songti = windowFont(Face::SongTi, 9);
    QCOMPARE(songti.pointSize(), 9);
    QCOMPARE(songti.weight(), QFont::Normal);
    QCOMPARE(QFontInfo(songti).family(), QStringLiteral("AR PL UMing CN"));
    const QFont arial = windowFont(Face::Arial, 11, 700);
    QCOMPARE(arial.pointSize(), 11);
    QCOMPARE(arial.weight(), QFont::Bold);
    QCOMPARE(QFontInfo(arial).family(), QStringLiteral("Liberation Sans"));
}

void TestUi::controlsAsDesigned()
{
    Probe *w = openActive();
    // Named, placed in layout units, with their texts and tab numbers.
    QCOMPARE(w->first->objectName(), QStringLiteral("first"));
    QCOMPARE(w->first->geometry(),
             QRect(Units::toPixelsX(10), Units::toPixelsY(80), Units::toPixelsX(400), Units::toPixelsY(90)));
    QCOMPARE(w->ok->geometry(),
             QRect(Units::toPixelsX(500), Units::toPixelsY(80), Units::toPixelsX(200), Units::toPixelsY(90)));
    QCOMPARE(w->ok->text(), QStringLiteral("确定"));
    QCOMPARE(w->label->text(), QStringLiteral("名称"));
    QCOMPARE(w->first->text(), QString());
    QCOMPARE(w->ok->tabIndex(), 30);
    // 0 stands for no tab number.
    QCOMPARE(w->untabbed->tabIndex(), 0);
    // A control keeps the font its design gives; one given none follows its
    // window's font, also when that changes.
    QCOMPARE(w->ok->font().pointSize(), 9);
    QCOMPARE(QFontInfo(w->ok->font()).family(), QStringLiteral("AR PL UMing CN"));
    // Qt hands a parent's font down to children for what they have not set themselves. So
    // `untabbed` follows to 14 points and bold, while `ok` keeps its 9 points.
    w->setFont(windowFont(Face::Arial, 14, 700));
    QCOMPARE(w->untabbed->font().pointSize(), 14);
    QCOMPARE(w->untabbed->font().weight(), QFont::Bold);
    QCOMPARE(w->ok->font().pointSize(), 9);
    // A group box's text is its title.
    auto *box = makeControl<GroupBox>(w, {.name = "gb_1", .at = {0, 0, 900, 500}, .text = "分组"});
    QCOMPARE(box->title(), QStringLiteral("分组"));
    QCOMPARE(box->parentWidget(), w);
}

void TestUi::storedPicturesIgnoreCaseAndSlash_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("backslash, lower case") << QStringLiteral("image\\probe.png");
    QTest::newRow("slash, upper case") << QStringLiteral("IMAGE/PROBE.PNG");
    QTest::newRow("resource path") << QStringLiteral(":/image/Probe.PNG");
    QTest::newRow("leading dot folder") << QStringLiteral(".\\image\\Probe.png");
}

void TestUi::storedPicturesIgnoreCaseAndSlash()
{
    QFETCH(QString, name);
    // Whatever the spelling asked for, the answer is the path as stored, with its own letter case.
    // Qt resource paths are case sensitive, so the path as asked for would not open the picture.
    QCOMPARE(resolvePicturePath(name), QStringLiteral(":/image/Probe.PNG"));
    // The size shows that the picture was really loaded; a null pixmap would be 0 x 0.
    QCOMPARE(picture(name).size(), QSize(4, 3));
}

void TestUi::stockPictures()
{
    // Has to come before the registration below, which makes the same name known.
    QVERIFY(picture(QStringLiteral("Custom039!")).isNull());
    QPixmap pix(16, 16);
    pix.fill(Qt::red);
    registerStockPicture(QStringLiteral("Custom039!"), pix);
    QVERIFY(isStockPictureName(QStringLiteral("Custom039!")));
    // Stock names are found without regard to letter case, like those of stored pictures.
    QCOMPARE(picture(QStringLiteral("custom039!")).size(), QSize(16, 16));
    // A stock picture lives in memory under its name and has no path; an empty path therefore does
    // not mean that there is no picture.
    QVERIFY(resolvePicturePath(QStringLiteral("Custom039!")).isEmpty());
    QVERIFY(picture(QStringLiteral("image/missing.bmp")).isNull());
}

void TestUi::messageBoxScriptAnswersAndLogs()
{
    // While the script exists, messageBox() takes its answers from it in the order queued and
    // returns without waiting for a user. Answers are button numbers counted from 1, so 2 in a
    // YesNo box is No.
    MessageBoxScript script;
    script.answer(2).answer(1);
    QCOMPARE(messageBox(QStringLiteral("提示"), QStringLiteral("您确定要保存当前信息吗?"), MessageIcon::Question,
                        MessageButtons::YesNo, 2),
             2);
    QCOMPARE(messageBox(QStringLiteral("提示"), QStringLiteral("保存成功")), 1);
    QCOMPARE(script.asked().size(), 2);
    const auto &q = script.asked().at(0);
    QCOMPARE(q.title, QStringLiteral("提示"));
    QCOMPARE(q.icon, MessageIcon::Question);
    QCOMPARE(q.buttons, MessageButtons::YesNo);
    QCOMPARE(q.defaultButton, 2);
    QCOMPARE(script.texts(), QStringList({QStringLiteral("您确定要保存当前信息吗?"), QStringLiteral("保存成功")}));
    QVERIFY(script.errors().isEmpty());
}

void TestUi::messageBoxWithoutAnswerIsRecordedNotBlocking()
{
    MessageBoxScript script;
    // Tells QtTest to expect this warning. The test also fails if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no answer queued")));
    // With no answer queued the call must still return, or the test run would hang. It gives back
    // the default button, here 2, and the script records an error.
    QCOMPARE(messageBox(QStringLiteral("提示"), QStringLiteral("删除?"), MessageIcon::Question,
                        MessageButtons::YesNo, 2),
             2);
    QCOMPARE(script.errors().size(), 1);

    MessageBoxScript notices;
    // Lets a box that only tells something pass with 1 and no error, so tests need not queue an
    // answer for each notice.
    notices.acknowledgeNotices();
    QCOMPARE(messageBox(QStringLiteral("提示"), QStringLiteral("保存成功")), 1);
    QVERIFY(notices.errors().isEmpty());
}

// The steps are a small language that the test below carries out on `first`: "type X" sends keys,
// "settext X" sets the text by code, "enter" and "backspace" press a key, "tab" leaves the edit
// and comes back, "other window" takes the focus away and returns it.
void TestUi::modifiedRunsOncePerUserChange_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("runs");
    QTest::newRow("user change then Enter") << QStringList{"type 12", "enter"} << 1;
    QTest::newRow("Enter without change") << QStringList{"enter"} << 0;
    // The first Enter uses up the change, so the second finds nothing pending.
    QTest::newRow("Enter twice after one change") << QStringList{"type 12", "enter", "enter"} << 1;
    QTest::newRow("focus loss after change") << QStringList{"type 12", "tab"} << 1;
    QTest::newRow("focus loss without change") << QStringList{"tab"} << 0;
    QTest::newRow("change, Enter, focus loss") << QStringList{"type 12", "enter", "tab"} << 1;
    QTest::newRow("two changes, two Enters") << QStringList{"type 1", "enter", "type 2", "enter"} << 2;
    QTest::newRow("text set by code") << QStringList{"settext 99", "enter", "tab"} << 0;
    // Text set by code also drops what the user typed before it: 12 is pending, 99 replaces it,
    // and Enter raises nothing.
    QTest::newRow("code clears a pending change") << QStringList{"type 12", "settext 99", "enter"} << 0;
    QTest::newRow("backspace is a change") << QStringList{"settext 99", "backspace", "enter"} << 1;
    // Losing the focus to another window does not end the edit. The change stays pending here, and
    // the next row shows that it is still delivered once the user leaves the edit within its
    // window.
    QTest::newRow("another window takes the focus") << QStringList{"type 12", "other window"} << 0;
    QTest::newRow("left after another window had the focus")
        << QStringList{"type 12", "other window", "tab"} << 1;
}

void TestUi::modifiedRunsOncePerUserChange()
{
    QFETCH(QStringList, steps);
    QFETCH(int, runs);
    Probe *w = openActive();
    QVERIFY(w->first->hasFocus());
    // Counts the signal beside the handler that Probe sets through on(); both must agree in each
    // row.
    QSignalSpy spy(w->first, &SingleLineEdit::modified);
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("type ")))
            QTest::keyClicks(w->first, step.mid(5));
        else if (step == QLatin1String("enter"))
            QTest::keyClick(w->first, Qt::Key_Return);
        else if (step == QLatin1String("backspace"))
            QTest::keyClick(w->first, Qt::Key_Backspace);
        else if (step == QLatin1String("tab")) {
            // A real Tab key, so that the focus goes by the window's own tab order and the edit
            // loses it as it does for a user.
            QTest::keyClick(w->first, Qt::Key_Tab);
            QVERIFY(w->second->hasFocus());
            // Gives the focus back, so that a following step acts on the same edit. Coming back
            // must not raise anything by itself.
            w->first->setFocus();
        } else if (step.startsWith(QLatin1String("settext "))) {
            // 8 is the length of "settext " with its blank, so "settext 99" sets 99.
            w->first->setText(step.mid(8));
        } else if (step == QLatin1String("other window")) {
            // As a message box or a response window takes the focus and
            // gives it back when it goes.
            QWidget other;
            // A plain QWidget takes no focus by default.
            other.setFocusPolicy(Qt::StrongFocus);
            other.show();
            QVERIFY(activate(&other));
            QVERIFY(!w->first->hasFocus());
            other.hide();
            QVERIFY(activate(w));
            QVERIFY(w->first->hasFocus());
        }
    }
    QCOMPARE(w->modifiedRuns, runs);
    QCOMPARE(spy.count(), runs);
}

// Each text is put after "old" in one of four ways. Where it is refused the edit must keep "old"
// whole: a text with a control character is turned down as one piece and not filtered, so "a\r\nb"
// does not become "ab".
void TestUi::editTakesWholeTextsWithoutControlCharacters_data()
{
    QTest::addColumn<QString>("how"); // pasted, input method, assistive value, assistive insert
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("text");        // the edit's text afterwards, "old" before
    // A QString made from a C string ends at its first NUL, so the texts with a NUL inside are put
    // together from parts.
    const QChar nul(0);
    // A QLineEdit takes 32767 characters by default and would cut a paste of 40000 without a word.
    QTest::newRow("long paste taken whole") << "pasted" << QString(40000, QLatin1Char('x'))
                                            << QStringLiteral("old") + QString(40000, QLatin1Char('x'));
    QTest::newRow("tab taken") << "pasted" << "a\tb" << "olda\tb";
    QTest::newRow("pasted NUL refused") << "pasted" << QStringLiteral("ab") + nul + QStringLiteral("cd") << "old";
    QTest::newRow("pasted line break refused") << "pasted" << "a\r\nb" << "old";
    QTest::newRow("DEL refused") << "pasted" << "a\x7f" << "old";
    QTest::newRow("NUL from the input method refused") << "input method" << QStringLiteral("z") + nul << "old";
    QTest::newRow("Chinese from the input method taken") << "input method" << "赠品" << "old赠品";
    QTest::newRow("NUL set by an assistive tool refused") << "assistive value" << QStringLiteral("z") + nul << "old";
    QTest::newRow("NUL inserted by an assistive tool refused") << "assistive insert" << QStringLiteral("z") + nul << "old";
}

void TestUi::editTakesWholeTextsWithoutControlCharacters()
{
    QFETCH(QString, how);
    QFETCH(QString, given);
    QFETCH(QString, text);
    Probe *w = openActive();
    w->first->setFocus();
    w->first->setText(QStringLiteral("old"));
    // Puts the cursor behind "old" with nothing selected, so that a paste or an input method text
    // is added there and replaces nothing.
    w->first->end(false);
    QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(w->first);
    QVERIFY(edit);
    if (how == QLatin1String("input method")) {
        // A commit from an input method comes as its own event and not as key presses, so a check
        // made on keys alone would miss it.
        QInputMethodEvent e;
        e.setCommitString(given);
        QCoreApplication::sendEvent(w->first, &e);
    } else if (how == QLatin1String("assistive value")) {
        // Setting the value replaces the whole text, hence "old" is passed again. The insert below
        // takes an offset instead, and 3 is the end of "old".
        edit->setText(QAccessible::Value, QStringLiteral("old") + given);
    } else if (how == QLatin1String("assistive insert")) {
        QVERIFY(edit->editableTextInterface());
        edit->editableTextInterface()->insertText(3, given);
    } else {
        QApplication::clipboard()->setText(given);
        QTest::keyClick(w->first, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(w->first->text(), text);
    // A refused change is no change: leaving the edit raises nothing.
    QTest::keyClick(w->first, Qt::Key_Tab);
    // The expected count follows from the expected text: still "old" means refused and 0 runs,
    // anything else means taken and 1 run.
    QCOMPARE(w->modifiedRuns, text == QLatin1String("old") ? 0 : 1);
}

void TestUi::boxAboutAnEditComesOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("box");
    const QString number = QStringLiteral("数量的查询内容必须是数字");
    const QString empty = QStringLiteral("请输入查询内容");
    QTest::newRow("no number, button pressed by an assistive tool, box answered by Enter")
        << "xyz" << "accessible" << true << number;
    QTest::newRow("no number, button pressed by an assistive tool, box answered by a click")
        << "xyz" << "accessible" << false << number;
    QTest::newRow("emptied, button pressed by an assistive tool, box answered by Enter")
        << "" << "accessible" << true << empty;
    QTest::newRow("emptied, button pressed by an assistive tool, box answered by a click")
        << "" << "accessible" << false << empty;
    QTest::newRow("no number, Enter in the edit, box answered by Enter") << "xyz" << "enter" << true << number;
    QTest::newRow("emptied, Enter in the edit, box answered by a click") << "" << "enter" << false << empty;
}

// A window whose edit runs the button's query when it is changed, and whose
// query refuses a value with a message box: the box comes once per query,
// not again for the focus it takes from the edit.
void TestUi::boxAboutAnEditComesOnce()
{
    QFETCH(QString, typed);
    QFETCH(QString, press);
    QFETCH(bool, byEnter);
    QFETCH(QString, box);
    Probe *w = openActive();
    // Sets up the chain under test: a change runs the button's query, the query shows a box, and
    // the box takes the focus from the edit. If that loss of focus counted as leaving the edit,
    // the query would run again and bring the next box.
    w->first->on(QStringLiteral("modified"), [w] { w->ok->triggerEvent(QStringLiteral("clicked")); });
    w->ok->on(QStringLiteral("clicked"), [w] {
        bool isNumber = false;
        // Only the flag is of interest. An empty text is no number either, which is why the
        // handler below tests for it first, to give it its own message.
        w->first->text().toInt(&isNumber);
        if (w->first->text().isEmpty())
            messageBox(QStringLiteral("提示"), QStringLiteral("请输入查询内容"));
        else if (!isNumber)
            messageBox(QStringLiteral("提示"), QStringLiteral("数量的查询内容必须是数字"));
    });
    // Selecting all first makes the typed text replace the old one. For the emptied case a "1" is
    // typed and deleted again, because typing nothing would not be a change by the user and would
    // leave nothing pending.
    const auto type = [&] {
        w->first->selectAll();
        QTest::keyClicks(w->first, typed.isEmpty() ? QStringLiteral("1") : typed);
        if (typed.isEmpty())
            QTest::keyClick(w->first, Qt::Key_Backspace);
    };
    QVERIFY(w->first->hasFocus());
    type();
    // Has to exist before query(), because the box blocks the caller inside messageBox().
    BoxAnswerer answerer(byEnter ? BoxAnswerer::By::Enter : BoxAnswerer::By::Click);
    const auto query = [&] {
        if (press == QLatin1String("accessible"))
            QAccessible::queryAccessibleInterface(w->ok)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        else
            QTest::keyClick(w->first, Qt::Key_Return);
    };
    query();
    // Retries while the event loop runs, as the press of an assistive tool may reach the button
    // later.
    QTRY_COMPARE(answerer.count(), 1);
    // Leaves time for an unwanted second box. The answerer looks every 10 ms, so it would see one
    // some thirty times over.
    QTest::qWait(300);
    QCOMPARE(answerer.texts, QStringList{box});
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The window active again, the edit has the focus back: no new query.
    QVERIFY(activate(w));
    // The focus has to come back to the edit as well, since a return of the focus that counts as a
    // change would start the query again.
    QVERIFY(w->first->hasFocus());
    QCOMPARE(w->first->text(), typed);
    // Asked again, the query says it once more: one box per query.
    if (press == QLatin1String("enter"))
        type();
    // For Enter the text was typed again just above, since Enter without a new change raises no
    // `modified` and so no query. The assistive press clicks the button directly and needs no
    // change.
    query();
    QTRY_COMPARE(answerer.count(), 2);
    QTest::qWait(300);
    QCOMPARE(answerer.count(), 2);
}

void TestUi::boxButtonsReadInChinese_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QString>("detail");
    // The columns hold the button set, the number of the default button counted from 1, all button
    // names, the default's name and the detail text. In the YesNo row below, default 2 has to be
    // 否.
    QTest::newRow("OK") << int(MessageButtons::Ok) << 1 << QStringList{"确定"} << "确定" << "";
    QTest::newRow("Yes/No, No the default") << int(MessageButtons::YesNo) << 2 << QStringList{"是", "否"} << "否" << "";
    QTest::newRow("Yes/No/Cancel") << int(MessageButtons::YesNoCancel) << 1 << QStringList{"是", "否", "取消"}
                                   << "是" << "";
    QTest::newRow("OK/Cancel") << int(MessageButtons::OkCancel) << 2 << QStringList{"确定", "取消"} << "取消" << "";
    // The database's own account, behind a button of its own.
    QTest::newRow("OK, with a detail") << int(MessageButtons::Ok) << 1 << QStringList{"确定", "显示详情..."} << "确定"
                                       << "[SQLite]database is locked (5)";
}

// The box's buttons in the system's language, as seen and as read by
// assistive tools; the default stays where the caller put it.
void TestUi::boxButtonsReadInChinese()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(QStringList, names);
    QFETCH(QString, defaultName);
    QFETCH(QString, detail);
    openActive();
    // Answers by Enter, which presses the default button. The return value therefore has to be the
    // default number that the row gave.
    BoxAnswerer answerer(BoxAnswerer::By::Enter);
    const int answer = messageBox(QStringLiteral("提示"), QStringLiteral("是否删除？"), MessageIcon::Question,
                                  MessageButtons(buttons), defaultButton, detail);
    QCOMPARE(answerer.firstDetail, detail);
    QCOMPARE(answer, defaultButton);
    QCOMPARE(answerer.count(), 1);
    // The order of the buttons in the box depends on the platform's layout, so both lists are
    // sorted before they are compared.
    QStringList sorted = answerer.firstButtons;
    sorted.sort();
    names.sort();
    QCOMPARE(sorted, names);
    QCOMPARE(answerer.firstDefault, defaultName);
}

// Top-level windows read as windows, response windows as dialogs, each named
// by its title and active while it is the active window.
void TestUi::windowsReadAsWindowsByTheirTitles()
{
    Probe *w = openActive();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Probe"));
    QVERIFY(iface->state().active);

    auto *picker = new Window;
    picker->setTitle(QStringLiteral("选择日期"));
    picker->setDesignSize(400, 400);
    // The picker is deleted after it closes. The guard turns null then, where the plain pointer
    // would dangle.
    QPointer<Window> guard(picker);
    // The four starting values are the opposite of what is expected at the end, or at least
    // different from it. If the timer below never ran, the checks would fail and not pass by
    // chance.
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    bool active = false;
    bool openerActive = true;
    // Runs inside the event loop of openResponse, the only time at which the dialog is open. The
    // results go into local variables and are checked after the call, because a QVERIFY in here
    // would leave only the lambda.
    QTimer::singleShot(0, [&] {
        if (!guard)
            return;
        activate(guard);
        QAccessibleInterface *p = QAccessible::queryAccessibleInterface(guard.data());
        role = p->role();
        name = p->text(QAccessible::Name);
        active = p->state().active;
        openerActive = iface->state().active;
        // Without this openResponse would not return.
        guard->closeWindow();
    });
    openResponse(picker, Parm(), w);
    QCOMPARE(role, QAccessible::Dialog);
    QCOMPARE(name, QStringLiteral("选择日期"));
    QVERIFY(active);
    QVERIFY(!openerActive);
}

void TestUi::tabOrderFollowsNumbersAndFirstFocus()
{
    Probe *w = openActive();
    QCOMPARE(QApplication::focusWidget(), w->first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->second);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->first);  // the button without a number is skipped
    // Goes backwards from the first control, so it also shows that the order wraps round to the
    // last number.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), w->ok);
    QCOMPARE(w->label->focusPolicy(), Qt::NoFocus);
}

void TestUi::windowOpensCentredFixedWithoutBoxes()
{
    Probe *w = openActive();
    QCOMPARE(w->size(), QSize(Units::toPixelsX(1000), Units::toPixelsY(600)));
    // Equal smallest and largest sizes are what makes a window fixed in Qt.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of play, since the centre of a rectangle with an even width falls between two
    // pixels and is rounded.
    QVERIFY(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 1);
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(w->windowTitle(), QStringLiteral("Probe"));
}

void TestUi::openWithParmFillsMessage()
{
    auto *w = new Probe;
    // A value left from before. openWithParm with a text must reset it to 0, or the opened window
    // could read the number meant for another one.
    message().doubleParm = 7;
    openWithParm(w, QStringLiteral("P001"));
    QCOMPARE(w->openedWith, QStringLiteral("P001"));
    QCOMPARE(message().doubleParm, 0.0);
    // The same the other way round: with a number passed, the text "P001" from the first call must
    // be gone.
    openWithParm(new Probe, 12.0);
    QCOMPARE(message().doubleParm, 12.0);
    QVERIFY(message().stringParm.isEmpty());
}

void TestUi::responseWindowHandsBackText_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("hasText");
    QTest::newRow("closeWithReturn") << "return" << true;
    // An empty text handed back is still an answer and must not look like a window closed without
    // one. The optional keeps the two apart: it has a value here and none in the next row.
    QTest::newRow("closeWithReturn empty text") << "return-empty" << true;
    QTest::newRow("closed without a text") << "close" << false;
    QTest::newRow("returns during its own open") << "return-in-open" << true;
}

void TestUi::responseWindowHandsBackText()
{
    QFETCH(QString, how);
    QFETCH(bool, hasText);
    class Picker : public Window {
    public:
        QString how;
        void onOpen() override
        {
            // Closes the window before openResponse has begun to wait for it. The call must notice
            // this and return, or it would wait for a window that is already closed.
            if (how == QLatin1String("return-in-open"))
                closeWithReturn(QStringLiteral("2011-03-05"));
        }
    };
    auto *opener = openActive();
    auto *picker = new Picker;
    picker->how = how;
    picker->setDesignSize(400, 400);
    QPointer<Picker> guard(picker);
    bool ranWhileOpen = false;
    // Queued before openResponse, which blocks. In the row "return-in-open" the window may be
    // closed or gone when this runs, hence the guard, and `ranWhileOpen` is not checked for that
    // row.
    QTimer::singleShot(0, [&] {
        ranWhileOpen = guard && guard->isOpen() && guard->isModal();
        if (!guard)
            return;
        if (how == QLatin1String("return"))
            guard->closeWithReturn(QStringLiteral("2011-03-05"));
        else if (how == QLatin1String("return-empty"))
            guard->closeWithReturn(QString());
        else
            guard->closeWindow();
    });
    bool after = false;
    const std::optional<QString> got = openResponse(picker, QStringLiteral("2011-01-01"), opener);
    after = true;
    QVERIFY(after);
    QCOMPARE(got.has_value(), hasText);
    // Only the rows that hand back a date get here, as reading an optional without a value is
    // undefined.
    if (how == QLatin1String("return") || how == QLatin1String("return-in-open"))
        QCOMPARE(*got, QStringLiteral("2011-03-05"));
    if (how == QLatin1String("return-empty"))
        QVERIFY(got->isEmpty());
    if (how != QLatin1String("return-in-open"))
        QVERIFY(ranWhileOpen);
    // The window is not deleted by the close itself but when the posted events run, so the guard
    // is checked only after this.
    processPostedEvents();
    QVERIFY(!guard);  // gone once closed
}

void TestUi::postedEventRunsAfterHandlerAndNotWhenGone()
{
    Probe *w = openActive();
    QStringList log;
    int posted = 0;
    w->on(QStringLiteral("ue_later"), [&] { log << QStringLiteral("later"); });
    w->ok->on(QStringLiteral("clicked"), [&] {
        log << QStringLiteral("start");
        // A posted event waits until processPostedEvents(), whereas triggerEvent runs its handler
        // at once. Hence "now" falls between "start" and "end", and "later" is absent until the
        // handler has long returned.
        posted = w->postEvent(QStringLiteral("ue_later"));
        w->triggerEvent(QStringLiteral("ue_now"));
        log << QStringLiteral("end");
    });
    w->on(QStringLiteral("ue_now"), [&] { log << QStringLiteral("now"); });
    w->ok->triggerEvent(QStringLiteral("clicked"));
    QCOMPARE(log, QStringList({"start", "now", "end"}));
    QCOMPARE(posted, 1);
    // -1 means that no handler is set for the name.
    QCOMPARE(w->triggerEvent(QStringLiteral("ue_none")), -1);
    processPostedEvents();
    QCOMPARE(log, QStringList({"start", "now", "end", "later"}));

    // Posted to a window that is gone by the time it would run: nothing.
    QPointer<Probe> guard(w);
    w->postEvent(QStringLiteral("ue_later"));
    // Deleted with the event still waiting. The queue must notice this; a plain pointer kept in it
    // would lead to a call on a dead window.
    delete w;
    processPostedEvents();
    QVERIFY(!guard);
    QCOMPARE(log.count(QStringLiteral("later")), 1);
    // Posting finds out at once that there is no handler, and does not queue the event to fail
    // later.
    QCOMPARE(Probe().postEvent(QStringLiteral("ue_none")), -1);
}

void TestUi::buttonClickedByMouseSpaceAndEnter()
{
    Probe *w = openActive();
    int clicks = 0;
    w->ok->on(QStringLiteral("clicked"), [&] { ++clicks; });
    QTest::mouseClick(w->ok, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    // Space and Enter go to the button that has the focus, without it being the window's default.
    w->ok->setFocus();
    QTest::keyClick(w->ok, Qt::Key_Space);
    QCOMPARE(clicks, 2);
    QTest::keyClick(w->ok, Qt::Key_Return);
    QCOMPARE(clicks, 3);
    // Enter in an edit clicks the window's default button only.
    QTest::keyClick(w->second, Qt::Key_Return);
    QCOMPARE(clicks, 3);
    w->ok->setDefaultButton(true);
    QTest::keyClick(w->second, Qt::Key_Return);
    QCOMPARE(clicks, 4);
    w->ok->setEnabled(false);
    // A disabled button takes no click, so the count stays where Enter left it.
    QTest::mouseClick(w->ok, Qt::LeftButton);
    QCOMPARE(clicks, 4);
    delete w;  // before `clicks` goes
}

void TestUi::windowTimerRepeats()
{
    Probe *w = openActive();
    w->timerStart(0.01);
    QCOMPARE(w->timerInterval(), 0.01);
    // Three ticks show that the timer repeats; a timer that fires once would stop at 1.
    QTRY_VERIFY(w->ticks >= 3);
    // An interval of 0 stops the timer. The count is read after that, and the wait then gives a
    // timer that still ran the time to tick again.
    w->timerStart(0);
    const int stopped = w->ticks;
    QTest::qWait(50);
    QCOMPARE(w->ticks, stopped);
}

void TestUi::environmentQueryCanBeMadeToFail()
{
    Environment env;
    QCOMPARE(getEnvironment(env), 1);
    QVERIFY(env.screenWidth > 0);
    setEnvironmentQueryFails(true);
    QCOMPARE(getEnvironment(env), -1);
    // The switch holds for all later queries and not just for the next one, so it has to be turned
    // back or other tests in this run would meet the failure.
    setEnvironmentQueryFails(false);
    QCOMPARE(getEnvironment(env), 1);
}

void TestUi::accessibleNamesFollowTexts()
{
    Probe *w = openActive();
    auto name = [](QWidget *x) {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(x);
        return i ? i->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    auto role = [](QWidget *x) { return QAccessible::queryAccessibleInterface(x)->role(); };
    QCOMPARE(name(w->ok), QStringLiteral("确定"));
    QCOMPARE(role(w->ok), QAccessible::Button);
    QCOMPARE(name(w->label), QStringLiteral("名称"));
    QCOMPARE(name(w->first), QStringLiteral("名称"));
    QCOMPARE(role(w->first), QAccessible::EditableText);
    // The edit takes its name from the label at the time it is asked, so a new label text renames
    // the edit with no call on the edit itself.
    w->label->setText(QStringLiteral("新名称"));
    QCOMPARE(name(w->first), QStringLiteral("新名称"));
    w->ok->setText(QStringLiteral("好"));
    QCOMPARE(name(w->ok), QStringLiteral("好"));

    auto *pic = new PictureControl(w);
    pic->setPictureName(QStringLiteral("image\\probe.png"));
    // The name is the file name without its folder and ending, as nothing else names the picture.
    QCOMPARE(name(pic), QStringLiteral("probe"));
    auto *box = new GroupBox(QStringLiteral("条件"), w);
    QCOMPARE(role(box), QAccessible::Grouping);
    QCOMPARE(name(box), QStringLiteral("条件"));
    // The window is reachable with its title, its controls as children.
    QAccessibleInterface *win = QAccessible::queryAccessibleInterface(w);
    QCOMPARE(win->text(QAccessible::Name), QStringLiteral("Probe"));
    // indexOfChild gives -1 for something that is not a child.
    QVERIFY(win->indexOfChild(QAccessible::queryAccessibleInterface(w->ok)) >= 0);
}

void TestUi::editMaskKinds_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // The x is no digit and is dropped, and the 5 finds no fifth place in the mask: "2011x5"
    // leaves "2011".
    QTest::newRow("year ####") << "####" << int(EditMask::Kind::Numeric) << "2011x5" << "2011";
    QTest::newRow("month ##") << "##" << int(EditMask::Kind::Numeric) << "123" << "12";
    // Only digits are typed; the separators stand in the mask and the cursor steps over them.
    QTest::newRow("time hh:mm:ss") << "hh:mm:ss" << int(EditMask::Kind::Time) << "123456" << "12:34:56";
    QTest::newRow("date yyyy-mm-dd") << "yyyy-mm-dd" << int(EditMask::Kind::Date) << "20110305" << "2011-03-05";
    // No grouping or filling up while the user types. The same number set by code comes out as
    // "1,234.50", as editMaskDecimalIsExact shows.
    QTest::newRow("amount ###,###.00") << "###,###.00" << int(EditMask::Kind::Decimal) << "1234.5" << "1234.5";
}

void TestUi::editMaskKinds()
{
    QFETCH(QString, mask);
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    Probe *w = openActive();
    auto *em = new EditMask(w);
    em->setMask(mask);
    em->setTabIndex(5);
    em->show();
    em->setFocus();
    QCOMPARE(int(em->kind()), kind);
    // The separators of an empty mask do not count as text.
    QVERIFY(em->text().isEmpty());
    // Typing in a masked edit starts at the cursor, so it is brought to the first place.
    QTest::keyClick(em, Qt::Key_Home);
    QTest::keyClicks(em, typed);
    QCOMPARE(em->text(), text);
}

void TestUi::editMaskDecimalIsExact()
{
    Probe *w = openActive();
    auto *em = new EditMask(w);
    em->setMask(QStringLiteral("###,###.00"));
    // The value goes in as a Decimal parsed from text and comes back as one. A double on the way
    // could not hold 123456.78 exactly. The mask groups only what is shown; the value read back
    // has no comma.
    em->setValue(Value(*Decimal::parse(QStringLiteral("123456.78"))));
    QCOMPARE(em->text(), QStringLiteral("123,456.78"));
    QCOMPARE(em->value()->toDecimal()->toString(), QStringLiteral("123456.78"));
    em->setText(QStringLiteral("1234.5"));
    QCOMPARE(em->text(), QStringLiteral("1,234.50"));
    em->setText(QString());
    // An emptied edit still gives a value, but a null one. A caller has to test both: that there
    // is a value, and that it is not null.
    QVERIFY(em->value() && em->value()->isNull());
}

void TestUi::editMaskSpinStaysInRange()
{
    Probe *w = openActive();
    auto *em = new EditMask(w);
    em->setMask(QStringLiteral("####"));
    em->setSpin(true);
    em->setSpinRange(1900, 2100);
    em->setText(QStringLiteral("2099"));
    em->show();
    em->setFocus();
    int runs = 0;
    em->on(QStringLiteral("modified"), [&] { ++runs; });
    QTest::keyClick(em, Qt::Key_Up);
    // 2099 goes to 2100 with the first press; this one and the next find the end of the range and
    // change nothing.
    QTest::keyClick(em, Qt::Key_Up);
    QTest::keyClick(em, Qt::Key_Up);
    QCOMPARE(em->text(), QStringLiteral("2100"));
    QTest::keyClick(em, Qt::Key_Return);
    // The steps together are one pending change, which Enter delivers once.
    QCOMPARE(runs, 1);
    QTest::keyClick(em, Qt::Key_Down);
    QCOMPARE(em->text(), QStringLiteral("2099"));
    delete w;  // before `runs` goes
}

namespace {

// A spin edit in an open window, focused, as the windows build theirs.
EditMask *spinEdit(Window *w, const QString &mask, long long minimum, long long maximum, const QString &text)
{
    auto *em = new EditMask(w);
    em->setObjectName(QStringLiteral("em_spin"));
    em->setMask(mask);
    em->setSpin(true);
    // Equal limits mean that no range is set. The time tests pass 0 and 0 for this, because their
    // sections have limits of their own.
    if (maximum > minimum)
        em->setSpinRange(minimum, maximum);
    em->setTabIndex(5);
    place(em, 10, 320, 366, 88);
    em->setText(text);
    em->show();
    em->setFocus();
    return em;
}

// One press and release of a spin button with the mouse, where the user
// sees it: the press lands on the edit under the pointer.
void clickSpin(EditMask *em, const QString &button)
{
    // The button's geometry is given within the edit, so its centre can be used as a position in
    // the edit. The click is sent to the edit because mouse events over a button belong to the
    // edit.
    QAbstractButton *b = button == QLatin1String("up") ? em->spinUpButton() : em->spinDownButton();
    QVERIFY(b);
    QTest::mouseClick(em, Qt::LeftButton, Qt::NoModifier, b->geometry().center());
}

void wheel(QWidget *w, int notches)
{
    const QPoint at = w->rect().center();
    // Qt counts a wheel in eighths of a degree, and 120 is one notch of a usual mouse. Positive is
    // away from the user, which steps up.
    QWheelEvent ev(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &ev);
}

} // namespace

void TestUi::editMaskSpinButtonsStepWithinTheRange_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("upEnabled");
    QTest::addColumn<bool>("downEnabled");
    QTest::newRow("year up") << "####" << 1900 << 2999 << "2011" << QStringList{"up"} << "2012" << true << true;
    QTest::newRow("year down twice") << "####" << 1900 << 2999 << "2011" << QStringList{"down", "down"} << "2009"
                                     << true << true;
    // Both buttons stay enabled only while neither end is reached; the last two columns say this
    // for each row.
    QTest::newRow("year up stops at 2999") << "####" << 1900 << 2999 << "2998" << QStringList{"up", "up", "up"}
                                           << "2999" << false << true;
    QTest::newRow("year down stops at 1900") << "####" << 1900 << 2999 << "1901" << QStringList{"down", "down"}
                                             << "1900" << true << false;
    // A text may lie outside the range when set by code. One step down from 3500 does not give
    // 3499 but the nearest allowed year, 2999, and with it the up button goes off.
    QTest::newRow("year beyond the range comes back") << "####" << 1900 << 2999 << "3500" << QStringList{"down"}
                                                      << "2999" << false << true;
    QTest::newRow("month up to 12 and no further") << "##" << 1 << 12 << "11" << QStringList{"up", "up"} << "12"
                                                   << false << true;
    QTest::newRow("month down stops at 1") << "##" << 1 << 12 << "2" << QStringList{"down", "down", "down"} << "1"
                                           << true << false;
    QTest::newRow("month 12 down") << "##" << 1 << 12 << "12" << QStringList{"down"} << "11" << true << true;
    // An empty text has no number to step from, so the first step gives the lower end, 1, and the
    // down button is off there.
    QTest::newRow("emptied month up starts at 1") << "##" << 1 << 12 << "" << QStringList{"up"} << "1" << true
                                                  << false;
    QTest::newRow("up then down") << "##" << 1 << 12 << "5" << QStringList{"up", "down"} << "5" << true << true;
}

void TestUi::editMaskSpinButtonsStepWithinTheRange()
{
    QFETCH(QString, mask);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, start);
    QFETCH(QStringList, clicks);
    QFETCH(QString, text);
    QFETCH(bool, upEnabled);
    QFETCH(bool, downEnabled);
    Probe *w = openActive();
    EditMask *em = spinEdit(w, mask, minimum, maximum, start);
    for (const QString &c : clicks)
        clickSpin(em, c);
    QCOMPARE(em->text(), text);
    QCOMPARE(em->spinUpButton()->isEnabled(), upEnabled);
    QCOMPARE(em->spinDownButton()->isEnabled(), downEnabled);
    // The keys and the wheel step alike, and stop at the same ends.
    em->setText(start);
    for (const QString &c : clicks)
        QTest::keyClick(em, c == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(em->text(), text);
    // Starts over from the same text, so the buttons, the keys and the wheel each have to reach
    // the expected result alone.
    em->setText(start);
    for (const QString &c : clicks)
        wheel(em, c == QLatin1String("up") ? 1 : -1);
    QCOMPARE(em->text(), text);
}

void TestUi::editMaskTimeStepsTheCursorSection_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("text");
    QTest::newRow("hours by the up button") << "12:34:56" << 0 << "button" << 1 << "13:34:56";
    // Each section takes three cursor places, its two digits and the place behind them. The
    // section is the position divided by 3: 0 to 2 are the hours, 3 to 5 the minutes, 6 to 8 the
    // seconds.
    QTest::newRow("cursor after the hours' digits") << "12:34:56" << 2 << "button" << 1 << "13:34:56";
    QTest::newRow("minutes by the down button") << "12:34:56" << 4 << "button" << -1 << "12:33:56";
    QTest::newRow("seconds by the up button") << "12:34:56" << 7 << "button" << 1 << "12:34:57";
    QTest::newRow("cursor at the end is the seconds") << "12:34:56" << 8 << "button" << 2 << "12:34:58";
    QTest::newRow("seconds stop at 59") << "12:34:58" << 6 << "button" << 3 << "12:34:59";
    // A section stops at its own end and takes nothing from the next: three steps down from 01
    // minutes give 00, and the hour stays 12.
    QTest::newRow("minutes stop at 0, hours kept") << "12:01:56" << 3 << "button" << -3 << "12:00:56";
    QTest::newRow("hours stop at 23") << "22:00:00" << 1 << "button" << 2 << "23:00:00";
    QTest::newRow("hours stop at 0") << "00:10:00" << 1 << "button" << -1 << "00:10:00";
    // The sections not stepped are filled with 00, so the edit never holds half a time after a
    // step.
    QTest::newRow("empty box becomes a whole time") << "" << 0 << "button" << 1 << "01:00:00";
    QTest::newRow("minutes by the Up key") << "12:34:56" << 3 << "key" << 1 << "12:35:56";
    QTest::newRow("hours by the Down key") << "12:34:56" << 0 << "key" << -2 << "10:34:56";
    QTest::newRow("seconds by the wheel") << "12:34:56" << 6 << "wheel" << -1 << "12:34:55";
}

void TestUi::editMaskTimeStepsTheCursorSection()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, how);
    QFETCH(int, steps);
    QFETCH(QString, text);
    Probe *w = openActive();
    EditMask *em = spinEdit(w, QStringLiteral("hh:mm:ss"), 0, 0, start);
    em->setCursorPosition(cursor);
    // Read back from the edit and not taken from the row, because the edit decides where its
    // cursor really goes.
    const int section = em->cursorPosition() / 3;
    for (int i = 0; i < qAbs(steps); ++i) {
        if (how == QLatin1String("button"))
            clickSpin(em, steps > 0 ? QStringLiteral("up") : QStringLiteral("down"));
        else if (how == QLatin1String("key"))
            QTest::keyClick(em, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
        else
            wheel(em, steps > 0 ? 1 : -1);
    }
    QCOMPARE(em->text(), text);
    // The cursor stays in its section, so the next step moves the same one.
    QCOMPARE(qMin(em->cursorPosition() / 3, 2), qMin(section, 2));
}

void TestUi::editMaskSpinClickIsOneChange_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("runs");
    QTest::newRow("spin click, focus loss") << QStringList{"up", "tab"} << 1;
    // 5 goes to 6, 7 and back to 6: three steps, but one change when the edit is left.
    QTest::newRow("three clicks, focus loss") << QStringList{"up", "up", "down", "tab"} << 1;
    QTest::newRow("spin click, Enter, focus loss") << QStringList{"up", "enter", "tab"} << 1;
    // "top" sets 12, the upper end, by code. The click after it cannot step further, and a click
    // without an effect must not leave a change pending.
    QTest::newRow("click at the end changes nothing") << QStringList{"top", "up", "tab"} << 0;
    QTest::newRow("spin click, then text set by code") << QStringList{"up", "settext", "tab"} << 0;
    // Leaving delivers the change and starts afresh, and the second click brings the focus back to
    // the edit, so each round counts once.
    QTest::newRow("two clicks each left") << QStringList{"up", "tab", "up", "tab"} << 2;
    QTest::newRow("focus loss without a click") << QStringList{"tab"} << 0;
}

void TestUi::editMaskSpinClickIsOneChange()
{
    QFETCH(QStringList, steps);
    QFETCH(int, runs);
    Probe *w = openActive();
    EditMask *em = spinEdit(w, QStringLiteral("##"), 1, 12, QStringLiteral("5"));
    int count = 0;
    em->on(QStringLiteral("modified"), [&] { ++count; });
    for (const QString &step : steps) {
        if (step == QLatin1String("up") || step == QLatin1String("down"))
            clickSpin(em, step);
        else if (step == QLatin1String("top"))
            em->setText(QStringLiteral("12"));
        else if (step == QLatin1String("settext"))
            em->setText(QStringLiteral("7"));
        else if (step == QLatin1String("enter"))
            QTest::keyClick(em, Qt::Key_Return);
        else if (step == QLatin1String("tab")) {
            // A click on a button takes the focus, as a click in the text does.
            QVERIFY(em->hasFocus());
            // Sets the focus directly, as the place of this edit in the tab order is not the
            // subject here.
            w->first->setFocus();
            QVERIFY(!em->hasFocus());
        }
    }
    QCOMPARE(count, runs);
    delete w;  // before `count` goes
}

void TestUi::editMaskSpinButtonsLieOverTheEdit()
{
    Probe *w = openActive();
    EditMask *em = spinEdit(w, QStringLiteral("##"), 1, 12, QStringLiteral("5"));
    QAbstractButton *up = em->spinUpButton();
    QAbstractButton *down = em->spinDownButton();
    // At the right edge inside the frame, up over down, clear of the text.
    QVERIFY(up->geometry().right() < em->width());
    // Allows up to four pixels at the edge for the frame of the edit.
    QVERIFY(up->geometry().right() >= em->width() - 4);
    QCOMPARE(up->geometry().left(), down->geometry().left());
    // QRect::bottom() is the last row inside the rectangle, so the two buttons touch without a gap
    // when the next row is the top of the lower one.
    QCOMPARE(up->geometry().bottom() + 1, down->geometry().top());
    // The text margin keeps long text and the cursor from running under the buttons.
    QVERIFY(em->textMargins().right() >= up->width());
    // The pointer over a button is over the edit: its mouse events are the
    // edit's, as an owner watching the box expects.
    QCOMPARE(w->childAt(em->mapTo(w, up->geometry().center())), em);
    // A press in the text part is the edit's own and does not step.
    QTest::mouseClick(em, Qt::LeftButton, Qt::NoModifier, QPoint(3, em->height() / 2));
    QCOMPARE(em->text(), QStringLiteral("5"));
    // A spin edit switched off shows no buttons.
    em->setSpin(false);
    QVERIFY(!em->spinUpButton());
    // The buttons are hidden and not deleted by the call, so the pointer taken before is still
    // good here, although the edit no longer hands it out.
    QVERIFY(up->isHidden());
    QCOMPARE(em->textMargins().right(), 0);
    // With the spin off the keys have to stop stepping too, not just the buttons.
    QTest::keyClick(em, Qt::Key_Up);
    QCOMPARE(em->text(), QStringLiteral("5"));
}

void TestUi::editMaskSpinButtonsAreAccessible()
{
    Probe *w = openActive();
    EditMask *em = spinEdit(w, QStringLiteral("####"), 1900, 2999, QStringLiteral("2011"));
    em->setAccessibleName(QStringLiteral("年"));
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(em);
    QVERIFY(box);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("年"));
    QAccessibleInterface *up = nullptr;
    QAccessibleInterface *down = nullptr;
    // Looks the buttons up as an assistive tool would, by role and name; the order among the
    // children is left open.
    for (int i = 0; i < box->childCount(); ++i) {
        QAccessibleInterface *c = box->child(i);
        if (c->role() != QAccessible::Button)
            continue;
        if (c->text(QAccessible::Name) == QStringLiteral("增加"))
            up = c;
        else if (c->text(QAccessible::Name) == QStringLiteral("减少"))
            down = c;
    }
    QVERIFY(up);
    QVERIFY(down);
    QVERIFY(up->actionInterface());
    up->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // An accessible press may take effect a little later, so the text is polled. Waiting for each
    // result before the next press keeps the presses from running into each other.
    QTRY_COMPARE(em->text(), QStringLiteral("2012"));
    down->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(em->text(), QStringLiteral("2011"));
    down->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(em->text(), QStringLiteral("2010"));
    // A button at its end is shown to the tool as unavailable.
    em->setText(QStringLiteral("2999"));
    QVERIFY(up->state().disabled);
    QVERIFY(!down->state().disabled);
}

void TestUi::editMaskHeldSpinButtonRepeats()
{
    Probe *w = openActive();
    EditMask *em = spinEdit(w, QStringLiteral("####"), 1900, 2999, QStringLiteral("2011"));
    const QPoint up = em->spinUpButton()->geometry().center();
    // Pressed and not released, so that what follows can only come from the repeat.
    QTest::mousePress(em, Qt::LeftButton, Qt::NoModifier, up);
    QCOMPARE(em->text(), QStringLiteral("2012"));  // the press itself steps
    QVERIFY(em->spinUpButton()->isDown());
    // From 2012 it takes three more steps, so a single delayed one would not be enough.
    QTRY_VERIFY(em->text().toInt() >= 2015);
    // Dragged off the button, the steps pause.
    QTest::mouseMove(em, QPoint(3, em->height() / 2));
    QVERIFY(!em->spinUpButton()->isDown());
    // Taken after the pointer has left the button. The same text must hold while the mouse is
    // still down and also after the release, which must not step either.
    const QString paused = em->text();
    QTest::qWait(200);
    QCOMPARE(em->text(), paused);
    QTest::mouseRelease(em, Qt::LeftButton, Qt::NoModifier, QPoint(3, em->height() / 2));
    QTest::qWait(200);
    QCOMPARE(em->text(), paused);
    QVERIFY(em->selectedText().isEmpty());  // the drag selected nothing
}

void TestUi::dropDownListItemsAndText()
{
    Probe *w = openActive();
    auto *dd = new DropDownListBox(w);
    int changes = 0;
    dd->on(QStringLiteral("selectionchanged"), [&] { ++changes; });
    // Positions count from 1, both in what addItem returns and in selectedIndex and itemText
    // below.
    QCOMPARE(dd->addItem(QStringLiteral("=")), 1);
    QCOMPARE(dd->addItem(QStringLiteral(">")), 2);
    QCOMPARE(dd->addItem(QStringLiteral("like")), 3);
    QCOMPARE(dd->totalItems(), 3);
    QVERIFY(dd->text().isEmpty());
    dd->setText(QStringLiteral(">"));
    QCOMPARE(dd->selectedIndex(), 2);
    QCOMPARE(dd->text(), QStringLiteral(">"));
    QCOMPARE(dd->itemText(3), QStringLiteral("like"));
    // Finds an entry by its beginning and ignores letter case: "LI" chooses "like", the third.
    QCOMPARE(dd->selectItem(QStringLiteral("LI")), 3);
    QCOMPARE(changes, 0);  // choices by code raise nothing
    // The handler refers to the local `changes`. An empty handler in its place keeps it from being
    // called when cleanup() closes the window after this function has ended.
    dd->on(QStringLiteral("selectionchanged"), nullptr);
    auto *sorted = new DropDownListBox(w);
    sorted->setSorted(true);
    sorted->addItem(QStringLiteral("b"));
    // The position returned is the one after sorting: "a" goes before the "b" added earlier.
    QCOMPARE(sorted->addItem(QStringLiteral("a")), 1);

    // Assistive tools read it by the label beside it, its value the entry chosen.
    auto *label = new StaticText(QStringLiteral("查询项"), w);
    label->labelFor(dd);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(dd);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("查询项"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("like"));
}

void TestUi::editableDropDownListKeepsTheTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ending");
    // Each typed text is the beginning of a listed entry, or equals one but for its letter case. A
    // completing combo box would turn 1 into 12, or a_b into A_b, when the edit is left.
    QTest::newRow("1 with 12 listed, Enter") << "1" << "enter";
    QTest::newRow("10 with 10.3 listed, Tab") << "10" << "tab";
    QTest::newRow("a_b with A_b listed, Tab") << "a_b" << "tab";
    QTest::newRow("赠 with 赠品 listed, Tab") << "赠" << "tab";
}

// Made editable, the box keeps what is typed as typed, whatever entry
// begins with it; its list's rows are as high as those of a box that takes
// no typing.
void TestUi::editableDropDownListKeepsTheTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    Probe *w = openActive();
    auto *dd = new DropDownListBox(w);
    dd->setEditable(true);
    auto *fixed = new DropDownListBox(w);
    // Both boxes get the same font and entries, so the row heights compared at the end can differ
    // only by the box being editable.
    for (DropDownListBox *box : {dd, fixed}) {
        box->setFont(makeFont(QStringLiteral("宋体"), 9, 400, Charset::GB2312));
        for (const char *item : {"12", "10.3", "A_b", "赠品"})
            box->addItem(QString::fromUtf8(item));
    }
    place(dd, 10, 320, 400, 90);
    place(fixed, 10, 420, 400, 90);
    dd->show();
    fixed->show();
    int changes = 0;
    dd->on(QStringLiteral("selectionchanged"), [&] { ++changes; });
    velmora::test::typeText(dd->lineEdit(), typed);
    QCOMPARE(dd->text(), typed);
    // Leaving and Enter are the moments at which a combo box would take over an entry or add the
    // typed text to its list. The checks below cover both: the text is unchanged and there are
    // still four items.
    velmora::test::pressKey(dd->lineEdit(), ending == QLatin1String("tab") ? Qt::Key_Tab : Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(dd->text(), typed);
    QCOMPARE(changes, 0);
    QCOMPARE(dd->totalItems(), 4);

    // The list is opened because its rows are laid out for showing, and closed again so that the
    // popup does not stay in the way of the second measurement.
    const auto rowHeight = [](DropDownListBox *box) {
        box->showPopup();
        const int height = box->view()->visualRect(box->view()->model()->index(0, 0)).height();
        box->hidePopup();
        return height;
    };
    QCOMPARE(rowHeight(dd), rowHeight(fixed));
}

void TestUi::screenSizeInUnits()
{
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(screenWidth(), Units::fromPixelsX(s.width()));
    QCOMPARE(screenHeight(), 4 * s.height());
    Probe *w = openActive();
    // The pixel position is chosen to give whole units: 70 * 32 / 7 = 320 across and 25 * 4 = 100
    // down.
    QCursor::setPos(w->mapToGlobal(QPoint(70, 25)));
    QCOMPARE(w->pointerX(), 320);
    QCOMPARE(w->pointerY(), 100);
    QCOMPARE(pointerX(w), 320);
}

void TestUi::sheetInMdiAreaThroughItsHost()
{
    // A plain window with an MDI area of its own, so the test covers what Window itself does for
    // sheets, without the help of FrameWindow.
    class Frame : public Window {
    public:
        Frame()
        {
            setWindowType(WindowType::MdiFrame);
            setDesignSize(2000, 1600);
            setResizable(true);
            auto *l = new QVBoxLayout(this);
            mdi = new QMdiArea(this);
            l->addWidget(mdi);
        }
        // Called on the frame when a response window opened from one of its sheets has ended.
        void afterResponse() override { ++responses; }
        QMdiArea *mdi;
        int responses = 0;
    };
    class Sheet : public Window {
    public:
        bool keep = false;
        int closes = 0;
        // True refuses the close. closeWindow() then gives false, and sheet and host stay as they
        // are.
        bool onCloseQuery() override { return keep; }
        void onClose() override { ++closes; }
    };
    auto *frame = new Frame;
    open(frame);
    QVERIFY(activate(frame));
    auto *sheet = new Sheet;
    sheet->setWindowType(WindowType::Sheet);
    sheet->setDesignSize(800, 400);
    sheet->setTitle(QStringLiteral("销售信息"));
    // The area wraps the sheet in a sub-window, which becomes its host. Host and parent window are
    // set before open(), so that opening can show the host and pass the title on to it.
    QMdiSubWindow *sub = frame->mdi->addSubWindow(sheet);
    sheet->setHost(sub);
    sheet->setParentWindow(frame);
    open(sheet);
    QVERIFY(sub->isVisible());
    QCOMPARE(sub->windowTitle(), QStringLiteral("销售信息"));
    QCOMPARE(sheet->parentWindow(), frame);
    QVERIFY(!hasOpenWindows() || openWindows().contains(frame));

    // A response window opened from the sheet: its opener, then the frame hears of its end.
    auto *resp = new Window;
    resp->setDesignSize(300, 300);
    // Queued before the blocking call and tied to `resp`, so it is dropped if that window goes
    // first.
    QTimer::singleShot(0, resp, [resp] { resp->closeWithReturn(QStringLiteral("x")); });
    QCOMPARE(openResponse(resp, Parm(), sheet), std::optional<QString>(QStringLiteral("x")));
    QCOMPARE(frame->responses, 1);

    QPointer<QMdiSubWindow> subGuard(sub);
    QPointer<Sheet> sheetGuard(sheet);
    sheet->keep = true;
    QVERIFY(!sheet->closeWindow());
    QVERIFY(sub->isVisible());
    sheet->keep = false;
    QVERIFY(sheet->closeWindow());
    // Read before the posted events run, as the sheet is deleted there. The refused attempt must
    // not have counted as a close.
    QCOMPARE(sheet->closes, 1);
    processPostedEvents();
    processPostedEvents();
    // The host has to go together with its sheet, or an empty sub-window would be left in the
    // area.
    QVERIFY(!sheetGuard);
    QVERIFY(!subGuard);
}

QTEST_MAIN(TestUi)
#include "test_ui.moc"
