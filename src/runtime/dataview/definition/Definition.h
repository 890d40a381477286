// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/value/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A data-view definition: everything a data view needs to read, show and
// write its rows, as plain data. Definitions are stored as JSON, one file per
// definition, compiled into the program as the Qt resource
// ":/definitions/<name>.json", and loaded by name (`Definition::load`).
//
// JSON format (keys not listed are refused, so a typing slip in a file shows
// as a load error; every key but "name" and "presentation" may be left out):
//
// {
//   "name": "dw_x",                          must equal the file's base name
//   "presentation": "grid" | "freeform" | "graph",
//   "source": "sql" | "external",            default "sql"
//   "sql": "select ...",                     placeholders: see Argument
//   "arguments": [ {"name": "id", "type": "number" | "string" | "date" | ...} ],
//   "update": { "table": "T", "key": ["编号"], "generatedKey": true,
//               "columns": ["编号", ...] },  "columns" left out: all columns
//   "columns": [                             result columns, in select order
//     { "name": "时间", "dbName": "进货信息.时间", "type": "date",
//       "initial": "today", "format": "yyyy-mm-dd", "tabOrder": 30,
//       "edit": EDIT, "validation": "...", "validationMessage": "...",
//       "attributes": { "key": "text", ... } }
//   ],
//   "font": FONT,                            default font of every object
//   "color": COLOR,                          background of the whole view
//   "bands": { "header": {"height": 80, "color": COLOR}, "detail": {...},
//              "summary": {...}, "footer": {...} },
//   "grid": { "lines": true, "columnMove": true },
//   "timer": 1000,                           milliseconds; 0 = no timer
//   "rows": [ [v1, v2, ...], ... ],          stored rows (external source):
//                                            null, texts, numbers, and for
//                                            date/time columns their texts
//   "objects": [ OBJECT, ... ],              painting order = hit-test order
//   "attributes": { "key": "text" }          anything else the definition states
// }
//
// OBJECT: { "type": "column" | "text" | "compute" | "line" | "rectangle" |
//                   "picture" | "graph",
//   "name": "商品名称", "band": "header" | "detail" | "summary" | "footer",
//   "column": "商品名称",                     column objects (default: name)
//   "x": 0, "y": 0, "width": 0, "height": 0,
//   "x1": 0, "y1": 0, "x2": 0, "y2": 0,     lines
//   "pixelX": 0, "pixelWidth": 0,           grids: the stored pixel values
//   "font": FONT, "color": COLOR, "background": BACKGROUND,
//   "alignment": "left" | "right" | "center" | "justify",
//   "visible": 1 | 0 | "expression",
//   "border": "none" | "shadow" | "box" | "resize" | "underline" | "lowered" | "raised",
//   "text": "...", "tag": "...", "expression": "...", "format": "...",
//   "file": "image/x.bmp",                  pictures
//   "pen": {"style": "solid", "width": 5, "color": COLOR},     lines, rectangles
//   "brush": {"style": "transparent" | "solid", "color": COLOR},
//   "graph": GRAPH, "attributes": { ... } }
//
// FONT: { "face": "宋体", "size": 10, "weight": 400, "italic": false,
//         "underline": false, "charset": 134, "pitch": 2, "family": 2 }
//   Keys left out take the definition's "font", then the defaults below.
// COLOR: a number (Win32 colour value or system colour code, kept as
//   stored), a text (an expression evaluated per row), or
//   {"value": 536870912, "expression": "if(...)"}.
// BACKGROUND: "transparent", a COLOR (opaque), or
//   {"mode": "opaque" | "transparent", "color": COLOR}.
// EDIT: {"style": "edit", "limit": 50, "password": true, "autoSelect": true,
//        "displayOnly": false, "required": false, "nilIsNull": false}
//       {"style": "ddlb", "values": [["显示", "数据"], ...], "allowEdit": false, "limit": 0}
//       {"style": "dddw", "name": "d_product_list", "display": "商品名称",
//        "data": "商品编码", "allowEdit": false, "width": 100, "lines": 0}
//       {"style": "editmask", "mask": "###,###.00", "spin": true,
//        "spinRange": "1900~2999", "spinIncrement": "1"}
// GRAPH: { "type": 7, "category": "月份", "values": "利润", "series": "",
//   "title": "利润统计", "categoryAxisLabel": "月份", "valuesAxisLabel": "金额",
//   "seriesAxisLabel": "(None)", "valuesFormat": "[General]",
//   "colors": [16777215, 8355711],
//   "fonts": { "title": FONT, "category": FONT, ... } }   by text part name
namespace vr {

// A number or, when `expression` is set, an expression evaluated per row whose
// result replaces the number. Used for colours and visibility.
struct Expressible {
    qint64 value = 0;
    QString expression;

    bool isExpression() const { return !expression.isEmpty(); }
    friend bool operator==(const Expressible &, const Expressible &) = default;
};

// System colour codes as definitions and windows store them.
namespace SystemColor {
inline constexpr qint64 ButtonFace = 67108864;
inline constexpr qint64 WindowText = 33554432;
inline constexpr qint64 Transparent = 536870912;
inline constexpr qint64 WindowBackground = 1073741824;
} // namespace SystemColor

struct Font {
    QString face = QStringLiteral("宋体");
    int points = 10;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    int charset = 134;
    int pitch = 2;  // 0 default, 1 fixed, 2 variable
    int family = 2; // 0 any, 1 roman, 2 swiss, 3 modern, 4 script, 5 decorative
    friend bool operator==(const Font &, const Font &) = default;
};

enum class Presentation { Grid, Freeform, Graph };
enum class SourceKind { Sql, External };
enum class Band { Header, Detail, Summary, Footer };
enum class ObjectKind { Column, Text, Compute, Line, Rectangle, Picture, Graph };
enum class Alignment { Left, Right, Center, Justify };
// In the order of the system's border codes 0..6.
enum class Border { None, Shadow, Box, Resize, Underline, Lowered, Raised };

// A retrieval argument. In the SQL text each argument stands as one '?'
// placeholder, the placeholders taking the arguments in their order here; the
// data store binds the argument values as parameters.
struct Argument {
    QString name;
    QString typeText;                  // as stated: "string", "number", "date", ...
    ValueType type = ValueType::Text;  // string -> Text, number -> Decimal, date -> Date, ...
};

// One entry of a code table: the text shown and the value stored.
struct CodeEntry {
    QString display;
    QString data;
    friend bool operator==(const CodeEntry &, const CodeEntry &) = default;
};

// How a value is edited and shown in a column.
struct EditStyle {
    enum class Kind { Edit, DropDownList, DropDownDataView, EditMask };
    Kind kind = Kind::Edit;

    // Edit (also the limit of the drop-downs).
    int limit = 0;             // characters; 0 = no limit
    bool password = false;     // typed characters masked; shows "*********"
    bool autoSelect = true;
    bool displayOnly = false;
    bool required = false;
    bool nilIsNull = false;

    // Drop-down list: display/data pairs in their order.
    std::vector<CodeEntry> codeTable;
    bool allowEdit = false;    // drop-downs: typing accepted besides picking

    // Drop-down data view.
    QString childName;         // definition of the child view
    QString displayColumn;
    QString dataColumn;
    int dropWidthPercent = 100;
    int lines = 0;

    // Edit mask.
    QString mask;
    bool spin = false;
    QString spinRange;         // as stated: "1900~2999"
    QString spinIncrement;     // as stated: "1"

    // "edit", "ddlb", "dddw", "editmask": the name describe answers for
    // <column>.edit.style.
    QString styleName() const;
    // The code table as describe answers <column>.values: each entry
    // display + '\t' + data + '/'.
    QString valuesText() const;
};

struct Column {
    QString name;
    QString dbName;                    // database column; the name when not stated
    QString typeText;                  // exactly as given: "char(50)", "decimal(2)", ...
    ValueType type = ValueType::Text;  // parsed from typeText
    int scale = 0;                     // decimal places of a decimal type; -1 for
                                       // one that names none ("number"): values keep theirs
    int length = 0;                    // characters of a char type; 0 = none given
    std::optional<QString> initial;    // as stated: "0", "today", "销售员"; none = null
    EditStyle edit;
    QString format;                    // display format as stored; empty = none
    int tabOrder = 0;                  // 0 = outside the tab order
    QString validation;
    QString validationMessage;
    std::map<QString, QString> attributes;

    // The initial value of a new row as a typed value: "today" is the date
    // (for a datetime its midnight), "now" the date and time (for a date or
    // time column its part); anything else read as the column's type by
    // vr::valueFromText. No initial value, or one that does not read as the
    // type ("2.5" for a long): null.
    Value initialValue(const QDateTime &now) const;
};

// Parses a column type text: "char(50)" -> Text, length 50; "decimal(2)" ->
// Decimal, scale 2; "number"/"real"/"double" -> Decimal, scale -1; "long"/"ulong"/"int"/
// "integer" -> Long; "date"; "datetime"/"timestamp"; "time". Letter case free.
// False for anything else.
bool parseColumnType(const QString &typeText, ValueType &type, int &scale, int &length);

struct Pen {
    int style = 0;   // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
    int width = 5;   // layout units
    Expressible color;
};

struct Brush {
    bool solid = false; // false: transparent (outline only)
    Expressible color;
};

struct GraphSettings {
    int type = 0;                 // the stored graph type code (7: columns)
    QString category;             // expressions over the result columns
    QString values;
    QString series;
    QString title;
    QString categoryAxisLabel;
    QString valuesAxisLabel;
    QString seriesAxisLabel;
    QString valuesFormat;
    std::vector<qint64> colors;   // stored colours in their order
    // Fonts of the graph's text parts: "title", "category",
    // "categoryaxislabel", "series", "seriesaxislabel", "value",
    // "valuesaxislabel".
    std::map<QString, Font> fonts;
};

struct Object {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    Band band = Band::Detail;
    QString column;               // column objects: the result column shown

    int x = 0, y = 0, width = 0, height = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;       // lines
    std::optional<int> pixelX, pixelWidth;   // grids: stored pixel values

    Font font;
    Expressible color{0, {}};                 // text colour
    bool backgroundTransparent = true;
    Expressible background{SystemColor::Transparent, {}};
    Alignment alignment = Alignment::Left;
    Expressible visible{1, {}};
    Border border = Border::None;

    QString text;                 // text objects
    QString tag;
    QString expression;           // computed fields
    QString format;               // computed fields (columns: Column::format)
    QString file;                 // pictures, as stored
    Pen pen;                      // lines, rectangles
    Brush brush;                  // rectangles
    std::optional<GraphSettings> graph;
    std::map<QString, QString> attributes;
};

struct BandSettings {
    int height = 0;
    Expressible color{SystemColor::Transparent, {}};
};

struct UpdateSettings {
    QString table;                // empty: read-only
    QStringList keyColumns;
    QStringList updatableColumns;
    bool keyGenerated = false;    // the database generates the (single) key
};

struct GridSettings {
    bool lines = true;
    bool columnMove = true;
};

class Definition;
using DefinitionPtr = std::shared_ptr<const Definition>;

class Definition {
public:
    QString name;
    Presentation presentation = Presentation::Freeform;
    SourceKind source = SourceKind::Sql;
    QString sql;
    std::vector<Argument> arguments;
    UpdateSettings update;
    std::vector<Column> columns;
    std::array<BandSettings, 4> bands;        // indexed by Band
    Expressible color{SystemColor::WindowBackground, {}};
    Font font;                                // the definition's default font
    GridSettings grid;
    int timerInterval = 0;                    // milliseconds; 0 = none
    std::vector<std::vector<Value>> rows;     // stored rows, typed by column
    std::vector<Object> objects;              // painting and hit-test order
    std::map<QString, QString> attributes;

    // Look-ups; names are matched exactly. Index -1 / nullptr when absent.
    int columnIndex(const QString &columnName) const;
    const Column *column(const QString &columnName) const;
    int objectIndex(const QString &objectName) const;
    const Object *object(const QString &objectName) const;
    // The column object that shows `columnName`, or nullptr.
    const Object *columnObject(const QString &columnName) const;
    const BandSettings &band(Band b) const { return bands[static_cast<int>(b)]; }

    // The definition stored under `name` (":/definitions/<name>.json"), loaded
    // once and then served from a cache shared by the whole program (thread
    // safe). On failure: nullptr, with the reason in `*error` when given; a
    // failure is not cached.
    static DefinitionPtr load(const QString &name, QString *error = nullptr);
    // Reads a definition file (not cached).
    static DefinitionPtr loadFile(const QString &path, QString *error = nullptr);
    // Parses JSON text (not cached). `origin` names the source in errors.
    static DefinitionPtr fromJson(const QByteArray &json, const QString &origin,
                                  QString *error = nullptr);
};

// Names used in texts that describe answers and the JSON format uses.
QString presentationName(Presentation p);   // "grid", "freeform", "graph"
QString bandName(Band b);                   // "header", "detail", "summary", "footer"
QString objectKindName(ObjectKind k);       // "column", "text", "compute", ...
QString alignmentName(Alignment a);         // "left", "right", "center", "justify"

} // namespace vr
