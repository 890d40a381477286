// SPDX-License-Identifier: MIT
// The parsed form of an expression, shared by the parser, the binder, the
// evaluator and the renderer. Not part of the public interface.
#pragma once

#include "runtime/dataview/expr/Expression.h"
#include "runtime/value/Format.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vr::expr {

enum class Kind : std::uint8_t {
    Constant,
    Name,     // a name not bound yet
    Column,   // bound: index = column
    Computed, // bound: index = computed-field id
    Negate,
    Not,
    Arith,    // op: Add, Sub, Mul, Div
    Compare,  // op: Eq .. Ge, Like
    And,
    Or,
    Call,     // func
    // A comparison of string(x, <date format>) with a constant date text,
    // evaluated on the date itself where that gives the same answer.
    CompareFormattedDate,
};

enum class Op : std::uint8_t { None, Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, Like };

enum class Func : std::uint8_t {
    None,
    GetRow, RowCount, Sum, Count,
    If, Mod, Rgb, Abs, Round, Truncate,
    String, Number, Long, Integer,
    Date, Time, DateTime, Year, Month, Day, Hour, Minute, Second, Today, Now,
    Len, Trim, LeftTrim, RightTrim, Upper, Lower, Left, Right, Mid, Pos, IsNull,
};

struct FuncInfo {
    const char *name;
    Func func;
    int minArgs;
    int maxArgs;
};

// The function table, in the spelling used when a tree is written out.
const std::vector<FuncInfo> &functions();
const FuncInfo *findFunction(QStringView name);
const FuncInfo &functionInfo(Func f);

struct Node {
    Kind kind = Kind::Constant;
    Op op = Op::None;
    Func func = Func::None;
    bool swapped = false; // CompareFormattedDate: the constant stands on the left
    int position = 0;     // where the node starts in the text
    int first = 0;        // children: args[first .. first + count)
    int count = 0;
    int index = -1;       // Column / Computed
    QString name;         // Name, Column, Computed: as written
    Value value;          // Constant
    // Conversions of a text constant, made once when parsed.
    std::optional<Decimal> asDecimal;
    std::optional<QDate> asDate;
    std::optional<QDateTime> asDateTime;
    std::optional<QTime> asTime;
    // Call String with a constant format: the format compiled once.
    std::optional<Format> format;
    // CompareFormattedDate: the constant as a date.
    QDate date;
};

struct Expression::Tree {
    QString text;
    std::vector<Node> nodes;
    std::vector<int> args;
    int root = -1;
    Error error;
    bool bound = false;

    const Node &child(const Node &n, int i) const { return nodes[static_cast<std::size_t>(args[static_cast<std::size_t>(n.first + i)])]; }
    int childIndex(const Node &n, int i) const { return args[static_cast<std::size_t>(n.first + i)]; }
};

// Parser.cpp
std::shared_ptr<Expression::Tree> parseTree(const QString &text);
// Evaluate.cpp
Value evaluateTree(const Expression::Tree &tree, const RowContext &row);
bool isMetTree(const Expression::Tree &tree, const RowContext &row);
// Conversions of a text constant (used by the parser).
void convertConstant(Node &n);
// Functions.cpp: a call of a function that reads only its arguments' values,
// none of them null (`args` holds n.count values).
Value callFunction(const Node &call, const Value *args);
// The negation of a number; null for anything else and where it overflows.
Value negateNumber(const Value &v);
// A value as text: a text as it is, any other value in its general form.
QString textOf(const Value &v);

} // namespace vr::expr
