// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Every text the run-time layer shows to a user, in the system's language.
// Log lines stay English and are written where they are logged; a text here
// is only ever shown. Each area keeps its texts together.
namespace vr::text {

// The database layer. What sqlerrtext() and DbError::text() give when the
// program, not the driver, tells why an operation failed.
inline QString dbNotConnected() { return QStringLiteral("没有连接到数据库"); }
inline QString dbAlreadyConnected() { return QStringLiteral("已经连接到数据库"); }
inline QString dbUnsupportedInterface(const QString &dbms) { return QStringLiteral("不支持的数据库接口“%1”").arg(dbms); }
inline QString dbNoConnectString() { return QStringLiteral("连接参数中没有连接字符串"); }
// connect() failed; the driver's reason is the detail.
inline QString dbCannotConnect()
{
    return QStringLiteral("无法连接到数据库。请检查数据库文件或服务器是否可用，以及连接设置是否正确。");
}
inline QString dbDriverGaveNoReason() { return QStringLiteral("数据库操作失败，驱动程序没有说明原因"); }
inline QString dbNoResultColumns() { return QStringLiteral("该语句不返回任何列"); }
inline QString dbMoreThanOneRow() { return QStringLiteral("查询返回了不止一行"); }
inline QString dbTextCannotBeReadAgain() { return QStringLiteral("文本超出缓冲区，无法重新读取"); }
inline QString dbNoGeneratedKeyQuery() { return QStringLiteral("该数据库产品无法读取新生成的主键"); }
inline QString dbStatementRefused() { return QStringLiteral("该语句被拒绝执行"); }
// The connection was lost and could not be made again yet; the next
// statement tries again.
inline QString dbConnectionLost() { return QStringLiteral("与数据库的连接已中断，重新连接没有成功"); }
// The database file was removed or replaced while the program ran.
inline QString dbFileChanged() { return QStringLiteral("数据库文件在程序运行时被删除或替换了，这次的修改没有保存"); }
inline QString dbFileMissing() { return QStringLiteral("找不到数据库文件，它已被删除或移走"); }
// What a failure the driver reported means, by its cause (DbError::Cause):
// what happened and what the user can do. The driver's own text is shown
// beneath it as the detail.
inline QString dbCauseBusy()
{
    return QStringLiteral("数据库正被另一台电脑或另一个窗口占用，这次操作没有完成。请稍后再试。");
}
inline QString dbCauseTimeout() { return QStringLiteral("数据库没有及时响应，这次操作没有完成。请稍后再试。"); }
inline QString dbCauseConnectionLost()
{
    return QStringLiteral("与数据库的连接已中断，这次操作没有完成。下次保存或读取时，程序会重新连接。");
}
inline QString dbCauseReadOnly()
{
    return QStringLiteral("数据库现在只能读取，不能写入，这次的修改没有保存。请检查数据库文件或服务器是否允许写入。");
}
inline QString dbCauseDamaged()
{
    return QStringLiteral("数据库文件已损坏，或者不是数据库文件，无法读写。请从备份恢复数据库。");
}
inline QString dbCauseStorage() { return QStringLiteral("无法读写数据库文件。请检查磁盘和数据库文件是否可用。"); }
inline QString dbCauseFull() { return QStringLiteral("磁盘空间已满，数据无法写入。请腾出空间后再试。"); }
inline QString dbCauseConflict()
{
    return QStringLiteral("数据与数据库中已有的记录冲突（例如编号重复），没有保存。请检查输入后再试。");
}
inline QString dbCauseTooLong() { return QStringLiteral("输入的内容超出了数据库允许的长度，没有保存。请改短后再试。"); }
inline QString dbCauseUnknown() { return QStringLiteral("数据库操作失败，这次操作没有完成。"); }
// A cell of a singleton select that holds what it is read as cannot (1e30
// or "abc" where a number with two places belongs): the select fails rather
// than hand back an empty value. `kind` one of the kinds below.
inline QString dbUnreadableCell(const QString &column, const QString &kind)
{
    return QStringLiteral("列“%1”中的值不是有效的%2，数据没有读出").arg(column, kind);
}
inline QString dbCellKindNumber() { return QStringLiteral("数字"); }
inline QString dbCellKindWholeNumber() { return QStringLiteral("整数"); }
inline QString dbCellKindDate() { return QStringLiteral("日期"); }
inline QString dbCellKindTime() { return QStringLiteral("时间"); }
inline QString dbCellKindDateTime() { return QStringLiteral("日期时间"); }

// The data store: its reports (DataStore::setErrorHandler), modify's answers
// and the expression language's errors, which a refused filter shows.

inline QString storeDatabaseErrorTitle() { return QStringLiteral("数据库错误"); }
inline QString storeConditionErrorTitle() { return QStringLiteral("条件错误"); }
inline QString storeFilterInvalid(const QString &what) { return QStringLiteral("过滤条件无效：%1").arg(what); }
inline QString storeFindInvalid(const QString &what) { return QStringLiteral("查找条件无效：%1").arg(what); }

inline QString storeNotUpdatable(const QString &view) { return QStringLiteral("数据窗口 %1 不能更新数据库").arg(view); }
inline QString storeBadTableName(const QString &table) { return QStringLiteral("更新表名无效：%1").arg(table); }
inline QString storeBadColumnName(const QString &column) { return QStringLiteral("列名无效：%1").arg(column); }
inline QString storeKeyNotInView(const QString &column) { return QStringLiteral("主键列 %1 不在数据窗口中").arg(column); }
inline QString storeNoKey(const QString &view) { return QStringLiteral("数据窗口 %1 没有主键，不能修改或删除行").arg(view); }
inline QString storeNoGeneratedKey() { return QStringLiteral("读不到新行的主键"); }
// The record (named by its table and key, "编号 = 5") is no longer in the
// database: another window or another seat deleted it. Its change, or its
// deletion, was not written; the other changes of the write were.
inline QString storeRecordGoneChangeNotSaved(const QString &table, const QString &key)
{
    return QStringLiteral("%1 中 %2 的记录已被其他窗口或他人删除，对它的修改没有保存。").arg(table, key);
}
inline QString storeRecordAlreadyDeleted(const QString &table, const QString &key)
{
    return QStringLiteral("%1 中 %2 的记录已被其他窗口或他人删除。").arg(table, key);
}
// A cell that holds what its column cannot hold (1e30 or "abc" where a
// number with two places belongs): the read fails rather than show it blank.
// A long value is shown by its beginning.
inline QString storeUnreadableValue(const QString &column, const QString &value)
{
    constexpr qsizetype kShown = 40;
    const QString shown = value.size() > kShown ? value.left(kShown) + QStringLiteral("…") : value;
    return QStringLiteral("列“%1”中有无法读取的值“%2”，数据没有读出").arg(column, shown);
}

// Another seat changed `columns` of the record since it was read; the
// record named by its table and key ("编号 = 5").
inline QString storeRowChangedElsewhere(const QString &table, const QString &key, const QString &columns)
{
    return QStringLiteral("%1 中 %2 的记录读出后已被他人修改（%3），这次的修改没有保存。请重新读取后再决定。")
        .arg(table, key, columns);
}

inline QString modifyNoDefinition() { return QStringLiteral("数据窗口没有定义"); }
inline QString modifySyntax(qsizetype position) { return QStringLiteral("第 %1 个字符处语法错误：应为“对象.属性=值”").arg(position); }
inline QString modifyUnterminated(const QString &target) { return QStringLiteral("赋给 %1 的文字缺少结束引号").arg(target); }
inline QString modifyUnknownObject(const QString &object) { return QStringLiteral("未知的对象：%1").arg(object); }
inline QString modifyUnknownAttribute(const QString &target) { return QStringLiteral("未知的属性：%1").arg(target); }
inline QString modifyReadOnly(const QString &target) { return QStringLiteral("属性 %1 只能读，不能修改").arg(target); }
inline QString modifyBadValue(const QString &target, const QString &value) { return QStringLiteral("%1 的值不正确：%2").arg(target, value); }

inline QString exprEmpty() { return QStringLiteral("空的表达式"); }
inline QString exprUnexpectedCharacter(QChar c) { return QStringLiteral("意外的字符“%1”").arg(c); }
inline QString exprUnclosedText() { return QStringLiteral("文字缺少结束引号"); }
inline QString exprUnexpectedEnd() { return QStringLiteral("表达式意外结束"); }
inline QString exprUnexpected(const QString &token) { return QStringLiteral("意外的“%1”").arg(token); }
inline QString exprText() { return QStringLiteral("文字"); }
inline QString exprTooDeep() { return QStringLiteral("表达式嵌套太深"); }
inline QString exprNumberOutOfRange() { return QStringLiteral("数字超出范围"); }
inline QString exprMissingParen() { return QStringLiteral("缺少“)”"); }
inline QString exprUnknownFunction(const QString &name) { return QStringLiteral("未知的函数“%1”").arg(name); }
inline QString exprNestedAggregate(const QString &name) { return QStringLiteral("“%1”不能用在另一个 sum 或 count 之内").arg(name); }
inline QString exprOnlyForAll() { return QStringLiteral("这里只能写“for all”"); }
inline QString exprArgumentCount(const QString &name) { return QStringLiteral("函数“%1”的参数个数不对").arg(name); }
inline QString exprUnknownName(const QString &name) { return QStringLiteral("未知的名称“%1”").arg(name); }

// A sort criterion that does not parse or names no column; `why` says what.
inline QString invalidSort(const QString &why)
{
    return QStringLiteral("排序条件无效：%1").arg(why);
}

// The data view control.

// A typed value the column cannot hold (the typed text is not repeated: it
// may be a password).
inline QString refusedValueTitle() { return QStringLiteral("提示"); }
inline QString refusedValue() { return QStringLiteral("输入的值不正确，请重新输入"); }

// Windows, controls and message boxes.

// The buttons of a message box.
inline QString okButton() { return QStringLiteral("确定"); }
inline QString cancelButton() { return QStringLiteral("取消"); }
inline QString yesButton() { return QStringLiteral("是"); }
inline QString noButton() { return QStringLiteral("否"); }
inline QString retryButton() { return QStringLiteral("重试"); }
inline QString abortButton() { return QStringLiteral("中止"); }
inline QString ignoreButton() { return QStringLiteral("忽略"); }

// The spin buttons of an edit mask, as assistive tools name them.
inline QString spinUp() { return QStringLiteral("增加"); }
inline QString spinDown() { return QStringLiteral("减少"); }

// A tool bar's button that shows the buttons which do not fit.
inline QString toolBarMoreButtons() { return QStringLiteral("更多按钮"); }

// Menus: the items of a window's system menu ("&" before the mnemonic, a
// tab before the shortcut text).
inline QString systemMenuRestore() { return QStringLiteral("还原(&R)"); }
inline QString systemMenuMove() { return QStringLiteral("移动(&M)"); }
inline QString systemMenuSize() { return QStringLiteral("大小(&S)"); }
inline QString systemMenuMinimize() { return QStringLiteral("最小化(&N)"); }
inline QString systemMenuMaximize() { return QStringLiteral("最大化(&X)"); }
inline QString systemMenuClose() { return QStringLiteral("关闭(&C)\tAlt+F4"); }

} // namespace vr::text
