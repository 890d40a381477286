// SPDX-License-Identifier: MIT
// setSort and sort: the order of a data store's rows by keys.
#include "runtime/dataview/store/DataStore.h"

#include "runtime/RuntimeTexts.h"
#include "runtime/dataview/store/StoreState.h"

#include <algorithm>
#include <numeric>

namespace vr {

using namespace store;

namespace {

// Orders a store's rows by a comma-separated list of key expressions, each with an optional
// direction. setSort checks that the keys compile and keeps the text; sort splits and compiles it
// again, evaluates the keys for the rows in d->all and sorts positions instead of the rows
// themselves. The new order is then carried over to the primary and filtered buffers, which keep
// their members. Signals follow once the buffers and the current row are settled.
struct KeyText {
    QString expression;
    bool descending = false;
};

// The keys of a sort text, split at the commas that stand outside brackets
// and quotes; each key's trailing " A" or " D" gives its direction.
QStringList splitKeys(const QString &text)
{
    QStringList keys;
    QString current;
    int depth = 0;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            // A tilde takes the next character with it, so in 'a~'b' the middle quote doesn't end
            // the quoted text.
            if (c == QLatin1Char('~') && i + 1 < text.size()) {
                current += c;
                current += text[++i];
                continue;
            }
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            keys << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last key has no comma after it; an empty text therefore yields one empty key.
    keys << current;
    return keys;
}

std::vector<KeyText> keyTexts(const QString &text)
{
    std::vector<KeyText> out;
    for (QString key : splitKeys(text)) {
        key = key.trimmed();
        bool descending = false;
        // The letter counts as a direction only after a space and with something before it:
        // "amount D" becomes "amount " descending, while a column called "D" stays a key. Without
        // a letter the key is ascending.
        if (key.size() > 2 && key[key.size() - 2].isSpace() && QStringLiteral("AaDd").contains(key.back())) {
            descending = key.back().toLower() == QLatin1Char('d');
            key.chop(1);
        }
        out.push_back({key, descending});
    }
    return out;
}

// Null first; then numbers by value, texts, dates and date-times as points
// in time, times, booleans. Values of different kinds order by kind.
int kindRank(const Value &v)
{
    switch (v.type()) {
    case ValueType::Null:
        return 0;
    case ValueType::Long:
    case ValueType::Decimal:
        return 1;
    case ValueType::Text:
        return 2;
    case ValueType::Date:
    case ValueType::DateTime:
        return 3;
    case ValueType::Time:
        return 4;
    case ValueType::Boolean:
        return 5;
    }
    return 6;
}

template <class T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Negative, zero or positive as a sorts before, with or after b. Equal ranks are needed before the
// conversions below, which are dereferenced unchecked; Long 2 and Decimal 2.5 share rank 1 and
// compare as decimals. Two nulls are equal.
int compareValues(const Value &a, const Value &b)
{
    const int ra = kindRank(a);
    const int rb = kindRank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 1:
        return threeWay(*a.toDecimal(), *b.toDecimal());
    case 2:
        // Compares by character code and case-sensitively, so "Z" comes before "a".
        return a.text()->compare(*b.text());
    case 3:
        return threeWay(*a.toDateTime(), *b.toDateTime());
    case 4:
        return threeWay(*a.toTime(), *b.toTime());
    case 5:
        return threeWay(*a.toBool(), *b.toBool());
    default:
        return 0;
    }
}

} // namespace

int DataStore::setSort(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        d->sortText.clear();
        return 1;
    }
    // All keys are checked before the text is stored, so one invalid key leaves the previous sort
    // in place.
    for (const KeyText &key : keyTexts(text)) {
        const expr::Expression e = d->compile(key.expression);
        if (!e.isValid()) {
            d->report(DataStoreError::Operation::Sort, vr::text::invalidSort(e.error().message));
            return -1;
        }
    }
    d->sortText = text;
    return 1;
}

int DataStore::sort()
{
    if (d->sortText.isEmpty())
        return 1;
    const std::vector<KeyText> texts = keyTexts(d->sortText);
    std::vector<expr::Expression> keys;
    for (const KeyText &key : texts)
        keys.push_back(d->compile(key.expression));

    // Each key is evaluated once per row, into one column of values per key.
    const std::vector<std::uint32_t> &rows = d->all;
    std::vector<std::vector<Value>> values(keys.size(), std::vector<Value>(rows.size()));
    StoreRowContext ctx(*d);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The row number given to the expressions is the place in d->all, which counts filtered
        // rows too, not the row in the primary buffer.
        ctx.setRow(rows[i], static_cast<long>(i + 1));
        for (std::size_t k = 0; k < keys.size(); ++k)
            values[k][i] = keys[k].evaluate(ctx);
    }
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Being stable, the sort leaves rows with equal keys in their previous order. Descending
    // reverses the whole comparison, which puts nulls last.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const int c = compareValues(values[k][a], values[k][b]);
            if (c != 0)
                return texts[k].descending ? c > 0 : c < 0;
        }
        return false;
    });

    // The shown and held-back rows keep their buffers and take the new order.
    std::vector<std::uint32_t> sorted(rows.size());
    // Indexed by slot, hence sized like the status list. If d->all is {4, 7, 2} with keys 30, 10,
    // 20, order is {1, 2, 0}, sorted is {7, 2, 4}, and slots 7, 2, 4 get places 0, 1, 2. A primary
    // buffer of {4, 2} then becomes {2, 4}.
    std::vector<std::size_t> place(d->status.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted[i] = rows[order[i]];
        place[sorted[i]] = i;
    }
    // `rows` refers to d->all, so the old order has to be fully used before this assignment.
    d->all = std::move(sorted);
    const auto byPlace = [&](std::uint32_t a, std::uint32_t b) { return place[a] < place[b]; };
    std::sort(d->primary.begin(), d->primary.end(), byPlace);
    std::sort(d->filtered.begin(), d->filtered.end(), byPlace);
    d->changed();
    d->fixCurrentRow();
    emit rowsReset();
    emit currentRowChanged(d->currentRow);
    return 1;
}

QString DataStore::sortText() const
{
    // A question mark stands for no sort, as filterText does for no filter.
    return d->sortText.isEmpty() ? QStringLiteral("?") : d->sortText;
}

} // namespace vr
