// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Every text the run-time layer shows to a user, in the system's language.
// Log lines stay English and are written where they are logged; a text here
// is only ever shown. Each area keeps its texts together.
namespace vr::text {

// The database layer. What sqlerrtext() and DbError::text() give when the
// program, not the driver, tells why an operation failed.
inline constexpr QStringView kNotConnected = u"没有连接到数据库";
inline constexpr QStringView kAlreadyConnected = u"已经连接到数据库";
inline constexpr QStringView kUnsupportedInterface = u"不支持的数据库接口“%1”";
inline constexpr QStringView kNoConnectString = u"连接参数中没有连接字符串";
inline constexpr QStringView kDriverGaveNoReason = u"数据库操作失败，驱动程序没有说明原因";
inline constexpr QStringView kNoResultColumns = u"该语句不返回任何列";
inline constexpr QStringView kMoreThanOneRow = u"查询返回了不止一行";
inline constexpr QStringView kTextCannotBeReadAgain = u"文本超出缓冲区，无法重新读取";
inline constexpr QStringView kNoGeneratedKeyQuery = u"该数据库产品无法读取新生成的主键";

// The data store.

// A sort criterion that does not parse or names no column; `why` says what.
inline QString invalidSort(const QString &why)
{
    return QStringLiteral("排序条件无效：%1").arg(why);
}

// The data view control.

// Windows, controls and message boxes.

// Menus: the items of a window's system menu ("&" before the mnemonic, a
// tab before the shortcut text).
inline constexpr char kSystemMenuRestore[] = "还原(&R)";
inline constexpr char kSystemMenuMove[] = "移动(&M)";
inline constexpr char kSystemMenuSize[] = "大小(&S)";
inline constexpr char kSystemMenuMinimize[] = "最小化(&N)";
inline constexpr char kSystemMenuMaximize[] = "最大化(&X)";
inline constexpr char kSystemMenuClose[] = "关闭(&C)\tAlt+F4";

} // namespace vr::text
