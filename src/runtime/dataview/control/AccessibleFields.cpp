// SPDX-License-Identifier: MIT
// Which texts label a data view's fields, and the fields a grid and a free
// form show, in their reading order.
#include "runtime/dataview/control/AccessiblePrivate.h"

#include <algorithm>
#include <climits>

namespace vr::control {

namespace {

// Trims blanks and takes off trailing colons, the ASCII one and the full-width U+FF1A alike. "
// Name : " becomes "Name :", then "Name"; a text of nothing but colons ends up empty, which ends
// the loop.
QString cleanLabel(QString t)
{
    t = t.trimmed();
    while (t.endsWith(QLatin1Char(':')) || t.endsWith(QChar(0xFF1A)))
        t = t.left(t.size() - 1).trimmed();
    return t;
}

// Index of the text that labels field `i`, or -1.
int labelIndex(const Definition &def, int i)
{
    const Object &f = def.objects[i];
    // A text with the matching name wins before any position is looked at, in whatever band it
    // lies and even when it is hidden. Column "city" takes "city_t" or "CITY_T"; the first one in
    // the definition counts.
    const QString wanted = columnOf(f) + QStringLiteral("_t");
    for (int k = 0; k < int(def.objects.size()); ++k) {
        const Object &t = def.objects[k];
        if (t.kind == ObjectKind::Text && t.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return k;
    }
    if (def.presentation == Presentation::Grid) {
        // The header text over the column: the widest horizontal overlap.
        int best = -1;
        // Starting at 0 with a strict comparison means a header that only touches the column, or
        // misses it, is not taken. Of two equal overlaps the earlier object stays.
        int bestOverlap = 0;
        for (int k = 0; k < int(def.objects.size()); ++k) {
            const Object &t = def.objects[k];
            if (t.kind != ObjectKind::Text || t.band != Band::Header || constantlyHidden(t))
                continue;
            // A header from 90 to 140 over a field from 100 to 180 overlaps by 140 - 100 = 40; the
            // result is negative when the two lie apart.
            const int overlap = std::min(t.x + t.width, f.x + f.width) - std::max(t.x, f.x);
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = k;
            }
        }
        return best;
    }
    // Free form: the nearest colon-ended text left of the field on its line.
    int best = -1;
    int bestGap = INT_MAX;
    for (int k = 0; k < int(def.objects.size()); ++k) {
        const Object &t = def.objects[k];
        if (t.kind != ObjectKind::Text || t.band != f.band || constantlyHidden(t))
            continue;
        const QString text = t.text.trimmed();
        if (!(text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A))))
            continue;
        // The text's middle has to fall within the field's height, so labels set a little higher
        // or lower still match: y 12 and height 16 give 20, which lies in a field from 10 to 30.
        const int mid = t.y + t.height / 2;
        if (mid < f.y || mid > f.y + f.height)
            continue;
        const int gap = f.x - (t.x + t.width);
        // A label may reach up to 8 units into its field, as a gap of -8 still passes. The
        // smallest gap wins, so -3 beats 5, and equal gaps keep the earlier text.
        if (gap < -8 || gap >= bestGap)
            continue;
        bestGap = gap;
        best = k;
    }
    return best;
}

} // namespace

bool isField(const Object &o)
{
    return o.kind == ObjectKind::Column || o.kind == ObjectKind::Compute;
}

// An object whose visibility is an expression doesn't count as hidden, since its result isn't
// known from the definition alone.
bool constantlyHidden(const Object &o)
{
    return !o.visible.isExpression() && o.visible.value == 0;
}

QString columnOf(const Object &o)
{
    return o.column.isEmpty() ? o.name : o.column;
}

QString fieldLabel(const DataView &dw, int objectIndex)
{
    const Definition *def = dw.definition();
    if (!def || objectIndex < 0 || objectIndex >= int(def->objects.size()))
        return QString();
    const int k = labelIndex(*def, objectIndex);
    return k >= 0 ? cleanLabel(def->objects[k].text) : QString();
}

std::vector<int> gridColumns(const DataView &dw)
{
    std::vector<int> cols;
    const Definition *def = dw.definition();
    if (!def)
        return cols;
    for (int i = 0; i < int(def->objects.size()); ++i) {
        const Object &o = def->objects[i];
        if (o.band == Band::Detail && isField(o) && !constantlyHidden(o))
            cols.push_back(i);
    }
    // Fields with the same x keep their order in the definition, so column numbers stay the same
    // from call to call.
    std::stable_sort(cols.begin(), cols.end(),
                     [def](int a, int b) { return def->objects[a].x < def->objects[b].x; });
    return cols;
}

std::vector<int> formFields(const DataView &dw)
{
    std::vector<int> fields;
    const Definition *def = dw.definition();
    if (!def)
        return fields;
    const int bandHeight = def->band(Band::Detail).height;
    // Labels are marked in a pass of their own because a text can come before its field in the
    // list. Constantly hidden fields mark theirs too, so their labels don't turn up as children.
    std::vector<bool> isLabel(def->objects.size(), false);
    for (int i = 0; i < int(def->objects.size()); ++i) {
        const Object &o = def->objects[i];
        if (o.band == Band::Detail && isField(o))
            if (const int k = labelIndex(*def, i); k >= 0)
                isLabel[k] = true;
    }
    for (int i = 0; i < int(def->objects.size()); ++i) {
        const Object &o = def->objects[i];
        // An object that starts at or below the band's lower edge is left out: with a height of
        // 100, y 99 stays and y 100 goes.
        if (o.band != Band::Detail || constantlyHidden(o) || o.y >= bandHeight)
            continue;
        if (isField(o) || (o.kind == ObjectKind::Text && !isLabel[i] && !o.text.trimmed().isEmpty()))
            fields.push_back(i);
    }
    std::stable_sort(fields.begin(), fields.end(), [def](int a, int b) {
        const Object &x = def->objects[a];
        const Object &y = def->objects[b];
        // Lines are compared by exact y, so a field at y 10, x 200 is read before one at y 11, x
        // 5.
        return x.y != y.y ? x.y < y.y : x.x < y.x;
    });
    return fields;
}

} // namespace vr::control
