// SPDX-License-Identifier: MIT
// The attributes that describe reads and modify writes, in one table
// (StoreAttributes.cpp): each attribute is read and, unless it is marked
// read-only, written by one entry, so the two cannot drift apart. Not a
// public header.
#pragma once

#include "runtime/dataview/store/StoreState.h"

#include <QString>
#include <functional>

namespace vr::store {

// What an attribute is read on: the view as a whole ("dataview.…"), a
// result column, or an object of the definition (a column's object too).
enum class Scope { DataView, Column, Object };

// Where a name points in a definition: a column, an object, or both (a
// column and the object that shows it).
struct Target {
    int column = -1;
    int object = -1;
    bool isDataView = false;
};

struct Reading {
    const State &s;
    const DataStore &store;
    const Column *column;  // Scope::Column
    const Object *object;  // Scope::Object
    int columnIndex;
};

struct Writing {
    State &s;
    DataStore &store;
    int columnIndex;
    int objectIndex;
    bool metaChanged = false; // formats or expressions changed: the store binds again

    Definition &definition() { return s.mutableDefinition(); }
    Column &column() { return definition().columns[static_cast<std::size_t>(columnIndex)]; }
    Object &object() { return definition().objects[static_cast<std::size_t>(objectIndex)]; }
};

struct Attribute {
    QString name;   // in lower case: "x", "table.filter", "detail.height"
    Scope scope;
    // Objects: the kinds that have it (null: every object).
    bool (*appliesTo)(const Object &) = nullptr;
    std::function<QString(const Reading &)> read;
    // Writes the value given as text; answers the error (empty when
    // written). Null: read-only.
    std::function<QString(Writing &, const QString &value, const QString &target)> write;
};

// The attribute `name` (lower case) of `scope`, or null when there is none
// (for an object: none for its kind).
const Attribute *findAttribute(Scope scope, const QString &name, const Object *object = nullptr);

// A whole number written in a value ("12", " -3 "), or nothing.
std::optional<qint64> numberOf(const QString &text);

// The answers for an attribute that is not set, and for a name that is
// no object or attribute.
inline const QString kNoValue = QStringLiteral("?");
inline const QString kNoObject = QStringLiteral("!");

} // namespace vr::store
