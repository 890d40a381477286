// SPDX-License-Identifier: MIT
#include "filter/ColumnCatalogue.h"

#include "runtime/dataview/store/DataStore.h"
#include "runtime/value/Format.h"
#include "runtime/value/Text.h"

#include <QHash>
#include <QSignalBlocker>

#include <cstdint>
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

// The value list's rows of catalogue entry `entry`, appended (see fillValueList).
void appendValues(vr::DataStore &caller, const vr::DataStore &catalogue, long entry, vr::DataStore &list,
          vr::Transaction *sqlca)
{
    if (entry < 1 || entry > catalogue.rowCount())
        return;
    const QString col = catalogue.getItemString(entry, "col_name").value_or(QString());
    const QString type = entryText(catalogue, entry, "col_type");
    const QString format = entryText(catalogue, entry, "col_editformat");
    const QString style = entryText(catalogue, entry, "col_editstyle");
    const QString kind = type.left(4).toLower();
    const bool isText = kind == QLatin1String("char");
    const bool isDate = kind == QLatin1String("date");
    const vr::Format display = format.isEmpty() ? vr::Format() : vr::Format(format);

    const bool isCodeTable = style == QLatin1String("ddlb");
    const QString codeTable = isCodeTable ? entryText(catalogue, entry, "col_ddlbvalues") : QString();
    // The drop-down child's display text of each code, from the first
    // child row that holds the code.
    const bool isDropDown = style == QLatin1String("dddw");
    QHash<QString, std::optional<QString>> shownOfCode;
    if (isDropDown) {
        if (vr::DataStore *child = caller.getChild(col)) {
            if (sqlca)
                child->setTransObject(sqlca);
            const QString dispcol = entryText(catalogue, entry, "col_dddwdispcol");
            const QString datacol = entryText(catalogue, entry, "col_dddwdatacol");
            for (long r = 1; r <= child->rowCount(); ++r)
                if (const auto code = child->getItemString(r, datacol); code && !shownOfCode.contains(*code))
                    shownOfCode.insert(*code, child->getItemString(r, dispcol));
        }
    }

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
        QString raw;
        if (isText) {
            raw = v.text() ? *v.text() : v.displayText();
            if (!format.isEmpty())
                raw = display.apply(vr::Value(raw));
        } else if (isDate) {
            const auto d = v.toDate();
            if (!d)
                continue;
            raw = display.apply(vr::Value(*d));
        } else {
            const auto d = v.toDecimal();
            if (!d)
                continue;
            raw = display.apply(vr::Value(*d));
        }
        if (!seen.insert(raw))
            continue;
        QString shown = raw;
        if (isCodeTable) {
            shown = codeTableDisplay(codeTable, raw);
        } else if (isDropDown) {
            const auto it = shownOfCode.constFind(raw);
            if (it != shownOfCode.cend()) {
                if (!*it)
                    continue;
                shown = **it;
            }
        }
        if (shown.isEmpty())
            continue;
        // Translated texts may coincide (two codes of one name).
        if ((isCodeTable || isDropDown) && !listed.insert(shown))
            continue;
        const long row = list.insertRow(0);
        list.setItem(row, dataColumn, vr::Value(shown));
        list.setItem(row, filterColumn, vr::Value(raw));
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
