// SPDX-License-Identifier: MIT
// The names of the definition's enumerations, one table each, read by the
// JSON loader and written by the model's name functions (and so by
// describe). Not a public header.
#pragma once

#include "runtime/dataview/definition/Definition.h"

#include <QStringView>
#include <optional>

namespace vr::names {

template <typename E>
struct Named {
    const char *name;
    E value;
};

inline constexpr Named<Presentation> kPresentations[] = {
    {"grid", Presentation::Grid}, {"freeform", Presentation::Freeform}, {"graph", Presentation::Graph}};

inline constexpr Named<SourceKind> kSources[] = {{"sql", SourceKind::Sql}, {"external", SourceKind::External}};

inline constexpr Named<Band> kBands[] = {
    {"header", Band::Header}, {"detail", Band::Detail}, {"summary", Band::Summary}, {"footer", Band::Footer}};

inline constexpr Named<ObjectKind> kObjectKinds[] = {
    {"column", ObjectKind::Column}, {"text", ObjectKind::Text},       {"compute", ObjectKind::Compute},
    {"line", ObjectKind::Line},     {"rectangle", ObjectKind::Rectangle}, {"picture", ObjectKind::Picture},
    {"graph", ObjectKind::Graph}};

inline constexpr Named<Alignment> kAlignments[] = {
    {"left", Alignment::Left}, {"right", Alignment::Right}, {"center", Alignment::Center}, {"justify", Alignment::Justify}};

inline constexpr Named<Border> kBorders[] = {
    {"none", Border::None},           {"shadow", Border::Shadow},   {"box", Border::Box},
    {"resize", Border::Resize},       {"underline", Border::Underline}, {"lowered", Border::Lowered},
    {"raised", Border::Raised}};

inline constexpr Named<EditStyle::Kind> kEditStyles[] = {
    {"edit", EditStyle::Kind::Edit}, {"ddlb", EditStyle::Kind::DropDownList},
    {"dddw", EditStyle::Kind::DropDownDataView}, {"editmask", EditStyle::Kind::EditMask}};

// Pen styles by their codes (Pen::style).
inline constexpr Named<int> kPenStyles[] = {
    {"solid", 0}, {"dash", 1}, {"dot", 2}, {"dashdot", 3}, {"dashdotdot", 4}, {"none", 5}};

// Brush::solid.
inline constexpr Named<bool> kBrushStyles[] = {{"solid", true}, {"transparent", false}};

// Object::backgroundTransparent.
inline constexpr Named<bool> kBackgroundModes[] = {{"opaque", false}, {"transparent", true}};

// Argument types; several names may stand for one type.
inline constexpr Named<ValueType> kArgumentTypes[] = {
    {"string", ValueType::Text},     {"number", ValueType::Decimal}, {"decimal", ValueType::Decimal},
    {"long", ValueType::Long},       {"integer", ValueType::Long},   {"date", ValueType::Date},
    {"datetime", ValueType::DateTime}, {"time", ValueType::Time}};

// The name of `value` in `table` (the first, where several share it).
template <typename E, std::size_t N>
QString nameOf(const Named<E> (&table)[N], E value)
{
    for (const Named<E> &n : table)
        if (n.value == value)
            return QLatin1String(n.name);
    return QString();
}

// The value named `name` in `table`, in the letter case of the table or in
// any letter case.
template <typename E, std::size_t N>
std::optional<E> valueNamed(const Named<E> (&table)[N], QStringView name,
                            Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    for (const Named<E> &n : table)
        if (name.compare(QLatin1String(n.name), cs) == 0)
            return n.value;
    return std::nullopt;
}

} // namespace vr::names
