// SPDX-License-Identifier: MIT
#include "filter/ColumnCatalogue.h"

#include "runtime/dataview/store/DataStore.h"
#include "runtime/value/Format.h"
#include "runtime/value/Text.h"

#include <QHash>
#include <QSignalBlocker>

#include <cstdint>
#include <optional>
#include <vector>

namespace filter {

namespace {

QString describeTrimmed(const vr::DataStore &view, const QString &attribute)
{
    return vr::trimBlanks(view.describe(attribute));
}

QString entryText(const vr::DataStore &catalogue, long entry, const char *column)
{
    return vr::trimBlanks(catalogue.getItemString(entry, column).value_or(QString()));
}

// The display text of `data` in a code table "display\tvalue/display\tvalue/":
// where `data` first occurs directly after a tab, the text between the "/"
// before that and the tab; elsewhere (or nowhere) `data` itself.
QString codeTableDisplay(const QString &table, const QString &data)
{
    const qsizetype at = table.indexOf(data);
    if (at < 1 || table.at(at - 1) != QLatin1Char('\t'))
        return data;
    const QString head = table.left(at - 1);
    const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? head : head.mid(slash + 1);
}

// A set of texts for telling the first occurrence of a text among many rows:
// an open-addressed table of hashes and indexes, so that a miss, the common
// case over a column of distinct texts, touches one slot and no text. (A
// QSet of 200 000 distinct texts took several times as long.)
class TextSet {
public:
    // True when `text` was not in the set (it is now).
    bool insert(const QString &text)
    {
        if ((m_texts.size() + 1) * 2 > m_table.size())
            grow();
        const std::uint32_t hash = static_cast<std::uint32_t>(qHash(text, 0)) | 1u;
        for (std::size_t i = home(hash);; i = (i + 1) & (m_table.size() - 1)) {
            const std::uint64_t slot = m_table[i];
            if (slot == 0) {
                m_texts.push_back(text);
                m_table[i] = (std::uint64_t(hash) << 32) | m_texts.size();
                return true;
            }
            if (std::uint32_t(slot >> 32) == hash && m_texts[std::uint32_t(slot) - 1] == text)
                return false;
        }
    }

private:
    // The first slot to try: the hash spread over the whole table, since
    // texts that differ only in their last digits hash to near values.
    std::size_t home(std::uint32_t hash) const
    {
        return static_cast<std::size_t>((std::uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> (64 - m_bits));
    }

    void grow()
    {
        ++m_bits;
        std::vector<std::uint64_t> old(std::size_t(1) << m_bits, 0);
        old.swap(m_table);
        for (const std::uint64_t slot : old) {
            if (slot == 0)
                continue;
            std::size_t i = home(std::uint32_t(slot >> 32));
            while (m_table[i] != 0)
                i = (i + 1) & (m_table.size() - 1);
            m_table[i] = slot;
        }
    }

    // Each slot: the text's hash (never 0) above, its index + 1 below; 0 is empty.
    std::vector<std::uint64_t> m_table;
    int m_bits = 5;
    std::vector<QString> m_texts;
};

// The type class of a column, by the first four letters of its type in any
// case: "char" text, "date" date, anything else number.
enum class TypeClass { Text, Date, Number };

TypeClass typeClassOf(const QString &type)
{
    const QString kind = type.left(4).toLower();
    if (kind == QLatin1String("char"))
        return TypeClass::Text;
    if (kind == QLatin1String("date"))
        return TypeClass::Date;
    return TypeClass::Number;
}

// A row's raw text, the filter value, by the column's type class: the
// text, formatted with the column's edit format when it has one; the date,
// or the decimal, under that format or else in its general form. None when
// the value is none of its class.
class RawText {
public:
    RawText(TypeClass kind, const QString &format)
        : m_kind(kind), m_formatted(!format.isEmpty()), m_display(m_formatted ? vr::Format(format) : vr::Format())
    {
    }

    std::optional<QString> of(const vr::Value &v) const
    {
        switch (m_kind) {
        case TypeClass::Text: {
            const QString raw = v.text() ? *v.text() : v.displayText();
            return m_formatted ? m_display.apply(vr::Value(raw)) : raw;
        }
        case TypeClass::Date:
            if (const auto d = v.toDate())
                return m_display.apply(vr::Value(*d));
            return std::nullopt;
        case TypeClass::Number:
            if (const auto d = v.toDecimal())
                return m_display.apply(vr::Value(*d));
            return std::nullopt;
        }
        return std::nullopt;
    }

private:
    TypeClass m_kind;
    bool m_formatted;
    vr::Format m_display;
};

// A raw text's shown text, by the column's edit style: the raw text itself;
// for a "ddlb" column its display text in the code table; for a "dddw"
// column the display column of the first child row whose data column holds
// it (a code the child does not hold is shown as itself). None when the
// child's display text of the code is null.
class ShownText {
public:
    static ShownText plain() { return ShownText(Style::Plain); }

    static ShownText codeTable(const QString &table)
    {
        ShownText out(Style::CodeTable);
        out.m_codeTable = table;
        return out;
    }

    // The drop-down child of column `col` of `caller`, bound to `sqlca`
    // when that is not null; no child translates nothing.
    static ShownText dropDown(vr::DataStore &caller, const QString &col, const QString &dispcol,
                              const QString &datacol, vr::Transaction *sqlca)
    {
        ShownText out(Style::DropDown);
        vr::DataStore *child = caller.getChild(col);
        if (!child)
            return out;
        if (sqlca)
            child->setTransObject(sqlca);
        for (long r = 1; r <= child->rowCount(); ++r)
            if (const auto code = child->getItemString(r, datacol); code && !out.m_shownOfCode.contains(*code))
                out.m_shownOfCode.insert(*code, child->getItemString(r, dispcol));
        return out;
    }

    // True when two raw texts may show the same text (two codes of one name).
    bool translates() const { return m_style != Style::Plain; }

    std::optional<QString> of(const QString &raw) const
    {
        switch (m_style) {
        case Style::Plain:
            return raw;
        case Style::CodeTable:
            return codeTableDisplay(m_codeTable, raw);
        case Style::DropDown: {
            const auto it = m_shownOfCode.constFind(raw);
            return it == m_shownOfCode.cend() ? std::optional<QString>(raw) : *it;
        }
        }
        return raw;
    }

private:
    enum class Style { Plain, CodeTable, DropDown };
    explicit ShownText(Style style) : m_style(style) {}

    Style m_style;
    QString m_codeTable;
    QHash<QString, std::optional<QString>> m_shownOfCode;
};

ShownText shownTextOf(vr::DataStore &caller, const vr::DataStore &catalogue, long entry, const QString &col,
                      vr::Transaction *sqlca)
{
    const QString style = entryText(catalogue, entry, "col_editstyle");
    if (style == QLatin1String("ddlb"))
        return ShownText::codeTable(entryText(catalogue, entry, "col_ddlbvalues"));
    if (style == QLatin1String("dddw"))
        return ShownText::dropDown(caller, col, entryText(catalogue, entry, "col_dddwdispcol"),
                                   entryText(catalogue, entry, "col_dddwdatacol"), sqlca);
    return ShownText::plain();
}

// The value list's rows of catalogue entry `entry`, appended (see fillValueList).
void appendValues(vr::DataStore &caller, const vr::DataStore &catalogue, long entry, vr::DataStore &list,
                  vr::Transaction *sqlca)
{
    if (entry < 1 || entry > catalogue.rowCount())
        return;
    const QString col = catalogue.getItemString(entry, "col_name").value_or(QString());
    const RawText rawText(typeClassOf(entryText(catalogue, entry, "col_type")),
                          entryText(catalogue, entry, "col_editformat"));
    const ShownText shownText = shownTextOf(caller, catalogue, entry, col, sqlca);

    const int number = caller.columnNumber(col);
    const vr::ColumnRef ref = number > 0 ? vr::ColumnRef(number) : vr::ColumnRef(col);
    const int dataColumn = list.columnNumber(QStringLiteral("col_data"));
    const int filterColumn = list.columnNumber(QStringLiteral("col_filterdata"));
    // A raw text seen before adds nothing: its shown text is listed
    // already, or was empty.
    TextSet seen;
    TextSet listed;
    for (long r = 1; r <= caller.rowCount(); ++r) {
        const vr::Value v = caller.getItem(r, ref);
        if (v.isNull())
            continue;
        const std::optional<QString> raw = rawText.of(v);
        if (!raw || !seen.insert(*raw))
            continue;
        const std::optional<QString> shown = shownText.of(*raw);
        if (!shown || shown->isEmpty())
            continue;
        if (shownText.translates() && !listed.insert(*shown))
            continue;
        const long row = list.insertRow(0);
        list.setItem(row, dataColumn, vr::Value(*shown));
        list.setItem(row, filterColumn, vr::Value(*raw));
    }
}

} // namespace

void appendCatalogue(const vr::DataStore &caller, vr::DataStore &catalogue)
{
    const int n = describeTrimmed(caller, QStringLiteral("dataview.column.count")).toInt();
    for (int i = 1; i <= n; ++i) {
        const QString name = describeTrimmed(caller, QStringLiteral("#%1.name").arg(i));
        QString label = describeTrimmed(caller, name + QStringLiteral("_t.tag"));
        if (label.isEmpty() || label == QLatin1String("?"))
            label = describeTrimmed(caller, name + QStringLiteral("_t.text"));
        if (label == QLatin1String("!"))
            continue; // no header text: the column is not offered
        const QString type = describeTrimmed(caller, name + QStringLiteral(".coltype"));
        const QString style = describeTrimmed(caller, name + QStringLiteral(".edit.style"));
        QString format = describeTrimmed(caller, name + QStringLiteral(".format"));
        if (format == QLatin1String("[general]"))
            format.clear();

        const long row = catalogue.insertRow(0);
        catalogue.setItem(row, "col_name", vr::Value(name));
        catalogue.setItem(row, "col_label", vr::Value(label));
        catalogue.setItem(row, "col_type", vr::Value(type));
        catalogue.setItem(row, "col_editstyle", vr::Value(style));
        catalogue.setItem(row, "col_editformat", vr::Value(format));
        if (style == QLatin1String("dddw")) {
            catalogue.setItem(row, "col_dddwdispcol",
                              vr::Value(describeTrimmed(caller, name + QStringLiteral(".dddw.displaycolumn"))));
            catalogue.setItem(row, "col_dddwdatacol",
                              vr::Value(describeTrimmed(caller, name + QStringLiteral(".dddw.datacolumn"))));
        } else if (style == QLatin1String("ddlb")) {
            catalogue.setItem(row, "col_ddlbvalues", vr::Value(describeTrimmed(caller, name + QStringLiteral(".values"))));
        }
    }
}

void fillValueList(vr::DataStore &caller, const vr::DataStore &catalogue, long entry, vr::DataStore &list,
                   vr::Transaction *sqlca)
{
    // Filled quietly and announced once: a drop-down that shows the list
    // would otherwise reload itself for every entry.
    {
        const QSignalBlocker quiet(list);
        list.reset();
        appendValues(caller, catalogue, entry, list, sqlca);
    }
    emit list.rowsReset();
}

} // namespace filter
