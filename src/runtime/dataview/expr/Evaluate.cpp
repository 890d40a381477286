// SPDX-License-Identifier: MIT
#include "runtime/dataview/expr/Tree.h"
#include "runtime/value/Text.h"

#include <array>
#include <compare>
#include <deque>
#include <limits>

namespace vr::expr {
namespace {

using i128 = __int128;

// The limits are held in 128 bits so that wide intermediate results can be compared with them
// before being narrowed to the 64-bit mantissa.
constexpr i128 kMaxMantissa = std::numeric_limits<std::int64_t>::max();
constexpr i128 kMinMantissa = std::numeric_limits<std::int64_t>::min();

// The result is 1 when n is zero or negative, because the loop does not run. A 128-bit integer
// holds powers up to 10^38, so callers must keep n within that.
i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Divides by 10, rounding half away from zero.
i128 dropPlace(i128 v)
{
    // Division truncates toward zero and the remainder takes the sign of v, which is why both
    // signs are tested below. For v = -25, q is -2 and r is -5, so the result is -3; for 24 it is
    // 2.
    i128 q = v / 10;
    const i128 r = v % 10;
    if (r >= 5)
        ++q;
    else if (r <= -5)
        --q;
    return q;
}

// The exact result as a Decimal, giving up places only where the mantissa
// would not fit; nothing when even the integer part does not fit.
std::optional<Decimal> fitExact(i128 v, int scale)
{
    // A place is given up for either of two reasons: the scale is beyond what a Decimal may have,
    // or the mantissa is too wide and there are still places to lose. The value keeps its size
    // because mantissa and scale shrink together.
    while (scale > Decimal::kMaxScale || ((v > kMaxMantissa || v < kMinMantissa) && scale > 0)) {
        v = dropPlace(v);
        --scale;
    }
    // A mantissa that is still too wide here has no places left to drop, so the number itself is
    // out of range.
    if (v > kMaxMantissa || v < kMinMantissa)
        return std::nullopt;
    return Decimal(static_cast<std::int64_t>(v), scale);
}

// Restates the mantissa of d at a larger scale without changing its value: 1.5 is 15 at scale 1
// and becomes 1500 at scale 3. The scale asked for must not be below that of d, since pow10 gives
// 1 for a negative exponent and the mantissa would then stand for another number.
i128 widen(const Decimal &d, int scale)
{
    return static_cast<i128>(d.mantissa()) * pow10(scale - d.scale());
}

std::optional<Decimal> addExact(const Decimal &a, const Decimal &b, bool subtract)
{
    // Both operands are brought to the larger scale so that their mantissas can be added directly.
    // For 1.5 + 0.25, s is 2 and 150 + 25 = 175, which is 1.75.
    const int s = std::max(a.scale(), b.scale());
    const i128 x = widen(a, s);
    const i128 y = widen(b, s);
    return fitExact(subtract ? x - y : x + y, s);
}

std::optional<Decimal> mulExact(const Decimal &a, const Decimal &b)
{
    // The product of two 64-bit mantissas fits in 128 bits, and the scales add: 1.5 * 0.25 is 15 *
    // 25 = 375 at scale 3, or 0.375. Widening must come before the multiplication, or it would be
    // done in 64 bits.
    return fitExact(static_cast<i128>(a.mantissa()) * b.mantissa(), a.scale() + b.scale());
}

// a / b to Decimal::kDivisionScale places, rounded half away from zero,
// by long division so that no intermediate value can overflow.
std::optional<Decimal> divideExact(const Decimal &a, const Decimal &b)
{
    if (b.isZero())
        return std::nullopt;
    // The sign is set aside so that digits and rounding are worked out on magnitudes. The
    // mantissas are widened before being negated because the least 64-bit value has no positive
    // counterpart in 64 bits.
    const bool negative = (a.mantissa() < 0) != (b.mantissa() < 0);
    i128 n = a.mantissa();
    i128 d = b.mantissa();
    if (n < 0)
        n = -n;
    if (d < 0)
        d = -d;
    // result = n / d * 10^(sb - sa) at kDivisionScale places: scale n by 10^e.
    int e = b.scale() - a.scale() + Decimal::kDivisionScale;
    // A negative exponent cannot be applied by producing further digits, so the divisor is scaled
    // up instead and the digit loop is left with nothing to do.
    if (e < 0) {
        d *= pow10(-e);
        e = 0;
    }
    i128 q = n / d;
    i128 r = n % d;
    // With q held to 10^36 before a step, q * 10 plus one digit stays near 10^37, well inside 128
    // bits. A quotient beyond that gives no result.
    static const i128 kLimit = pow10(37);
    for (int i = 0; i < e; ++i) {
        if (q > kLimit / 10)
            return std::nullopt;
        // The remainder is below d, so ten times it holds exactly one more digit. For 1 / 8 the
        // remainders 1, 2, 4 yield the digits 1, 2, 5, and q grows from 0 to 1, 12 and 125.
        r *= 10;
        q = q * 10 + r / d;
        r %= d;
    }
    // What is left after the last place decides the rounding. In 2 / 3 the remainder stays 2, and
    // 4 >= 3 turns the last 6 into a 7. The sign goes back on afterwards, so halves move away from
    // zero on both sides.
    if (r * 2 >= d)
        ++q;
    const auto result = fitExact(negative ? -q : q, Decimal::kDivisionScale);
    if (!result)
        return std::nullopt;
    return result->normalized();
}

// Logic with three values, where Null means that the answer is unknown. Conditions are worked out
// in this form and become a Value again through valueOf.
enum class Tri : std::uint8_t { False, True, Null };

Tri triOf(bool b)
{
    return b ? Tri::True : Tri::False;
}

Value valueOf(Tri t)
{
    return t == Tri::Null ? Value() : Value::boolean(t == Tri::True);
}

// Values other than booleans and numbers, null among them, have no truth of their own and count as
// unknown, so a condition made of a bare text or date is not met.
Tri truth(const Value &v)
{
    switch (v.type()) {
    case ValueType::Boolean:
        return triOf(*v.toBool());
    case ValueType::Long:
    case ValueType::Decimal:
        return triOf(*v.toBool());
    default:
        return Tri::Null;
    }
}

bool isTimeKind(ValueType t)
{
    return t == ValueType::Date || t == ValueType::DateTime || t == ValueType::Time;
}

// Needs nothing but operator< of T, so it serves integers, booleans and Qt's date and time types
// alike. It does not return unordered; callers must deal with null first.
template <typename T>
std::partial_ordering order(const T &a, const T &b)
{
    if (a < b)
        return std::partial_ordering::less;
    if (b < a)
        return std::partial_ordering::greater;
    return std::partial_ordering::equivalent;
}

// Date and time as a pair, so that two local values compare without any
// time-zone conversion.
std::partial_ordering orderDateTimes(const QDateTime &a, const QDateTime &b)
{
    const auto c = order(a.date(), b.date());
    if (c != std::partial_ordering::equivalent)
        return c;
    return order(a.time(), b.time());
}

// Reads an operand as a number, parsing text where needed. For a constant the conversion stored in
// its node is used even when it is empty, so text that is not a number is not parsed again for
// each row.
std::optional<Decimal> numberOf(const Value &v, const Node *constant)
{
    if (v.isNumber())
        return v.toDecimal();
    if (v.type() == ValueType::Text)
        return constant ? constant->asDecimal : Decimal::parse(*v.text());
    return std::nullopt;
}

// A date or a text can stand for a date and time, but a bare time of day cannot, as it names no
// day.
std::optional<QDateTime> dateTimeOf(const Value &v, const Node *constant)
{
    switch (v.type()) {
    case ValueType::Date:
    case ValueType::DateTime:
        return v.toDateTime();
    case ValueType::Text:
        return constant ? constant->asDateTime : v.toDateTime();
    default:
        return std::nullopt;
    }
}

std::optional<QTime> timeOf(const Value &v, const Node *constant)
{
    switch (v.type()) {
    case ValueType::Time:
        return v.toTime();
    case ValueType::Text:
        return constant ? constant->asTime : v.toTime();
    default:
        return std::nullopt;
    }
}

// Compares by value and not by form: 1.5 and 1.50 are both 150 at scale 2 and so are equivalent.
// Equal scales take the short way, without widening.
std::partial_ordering compareDecimals(const Decimal &a, const Decimal &b)
{
    if (a.scale() == b.scale())
        return order(a.mantissa(), b.mantissa());
    // The powers are built once and then looked up, because this runs for each comparison of
    // differing scales. The index is a difference of scales, so it stays in the table as long as
    // scales lie between 0 and kMaxScale.
    static const auto kPow = [] {
        std::array<i128, Decimal::kMaxScale + 1> p{};
        p[0] = 1;
        for (std::size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    const int s = std::max(a.scale(), b.scale());
    const i128 x = static_cast<i128>(a.mantissa()) * kPow[static_cast<std::size_t>(s - a.scale())];
    const i128 y = static_cast<i128>(b.mantissa()) * kPow[static_cast<std::size_t>(s - b.scale())];
    return order(x, y);
}

// The order of two values; unordered when either is null or they cannot be
// compared. `ca` and `cb` are the constant nodes of the operands, whose text
// conversions were made when parsing.
std::partial_ordering compareValues(const Value &a, const Node *ca, const Value &b, const Node *cb)
{
    // The order of the tests below decides which conversion applies. Two texts compare as text, so
    // '10' comes before '9', while a text against a number is converted, so '10' is greater than
    // 9.
    const ValueType ta = a.type();
    const ValueType tb = b.type();
    if (ta == ValueType::Null || tb == ValueType::Null)
        return std::partial_ordering::unordered;
    if (ta == ValueType::Long && tb == ValueType::Long)
        return order(*a.toLong(), *b.toLong());
    if (ta == ValueType::Text && tb == ValueType::Text) {
        const int c = a.text()->compare(*b.text(), Qt::CaseSensitive);
        return c < 0 ? std::partial_ordering::less : c > 0 ? std::partial_ordering::greater : std::partial_ordering::equivalent;
    }
    if (a.isNumber() || b.isNumber()) {
        // A number can meet a number or a text; a date, a time or a boolean on the other side
        // makes the pair unordered.
        if (!(a.isNumber() || ta == ValueType::Text) || !(b.isNumber() || tb == ValueType::Text))
            return std::partial_ordering::unordered;
        const auto x = numberOf(a, ca);
        const auto y = numberOf(b, cb);
        if (!x || !y)
            return std::partial_ordering::unordered;
        return compareDecimals(*x, *y);
    }
    if (ta == ValueType::Date && tb == ValueType::Date)
        return order(*a.toDate(), *b.toDate());
    // Times are settled before the dates below, so from there on isTimeKind can be true for
    // nothing but a date or a date and time.
    if (ta == ValueType::Time || tb == ValueType::Time) {
        if ((ta != ValueType::Time && ta != ValueType::Text) || (tb != ValueType::Time && tb != ValueType::Text))
            return std::partial_ordering::unordered;
        const auto x = timeOf(a, ca);
        const auto y = timeOf(b, cb);
        if (!x || !y)
            return std::partial_ordering::unordered;
        return order(*x, *y);
    }
    if (isTimeKind(ta) || isTimeKind(tb)) {
        if ((!isTimeKind(ta) && ta != ValueType::Text) || (!isTimeKind(tb) && tb != ValueType::Text))
            return std::partial_ordering::unordered;
        // A date against a text compares the dates alone.
        if (ta == ValueType::Date && tb == ValueType::Text) {
            const auto y = cb ? cb->asDate : b.toDate();
            return y ? order(*a.toDate(), *y) : std::partial_ordering::unordered;
        }
        if (tb == ValueType::Date && ta == ValueType::Text) {
            const auto x = ca ? ca->asDate : a.toDate();
            return x ? order(*x, *b.toDate()) : std::partial_ordering::unordered;
        }
        // Reached when a date and time takes part. A plain date on the other side goes through its
        // conversion to a date and time, so the time of day counts in the result.
        const auto x = dateTimeOf(a, ca);
        const auto y = dateTimeOf(b, cb);
        if (!x || !y)
            return std::partial_ordering::unordered;
        return orderDateTimes(*x, *y);
    }
    if (ta == ValueType::Boolean && tb == ValueType::Boolean)
        return order(*a.toBool(), *b.toBool());
    return std::partial_ordering::unordered;
}

Tri applyOrder(Op op, std::partial_ordering c)
{
    // Unordered gives Null for Ne as well: a null value is neither equal nor unequal to another,
    // and a condition on it is not met.
    if (c == std::partial_ordering::unordered)
        return Tri::Null;
    switch (op) {
    case Op::Eq: return triOf(c == 0);
    case Op::Ne: return triOf(c != 0);
    case Op::Lt: return triOf(c < 0);
    case Op::Gt: return triOf(c > 0);
    case Op::Le: return triOf(c <= 0);
    case Op::Ge: return triOf(c >= 0);
    default: return Tri::Null;
    }
}

// '%' any run of characters, '_' one character; a backslash before '%', '_'
// or another backslash makes that character stand for itself; every other
// character (a backslash before anything else too) stands for itself.
bool likeMatch(QStringView s, QStringView p)
{
    // A backslash at the very end of the pattern has nothing to escape and is matched as a plain
    // character.
    const auto isEscape = [p](qsizetype j) {
        if (p.at(j) != u'\\' || j + 1 >= p.size())
            return false;
        const QChar next = p.at(j + 1);
        return next == u'%' || next == u'_' || next == u'\\';
    };
    // star is the place of the latest '%' in the pattern, or -1, and mark is where in s the rest
    // of the pattern was last tried after it. Remembering the latest '%' is enough, because an
    // earlier one cannot gain by taking more characters once a later one has been reached.
    qsizetype i = 0, j = 0, star = -1, mark = 0;
    while (i < s.size()) {
        if (j < p.size()) {
            if (isEscape(j)) {
                if (p.at(j + 1) == s.at(i)) {
                    ++i;
                    j += 2;
                    continue;
                }
            } else if (p.at(j) == u'%') {
                // The run first takes no characters; it is lengthened below when the rest of the
                // pattern fails.
                star = j++;
                mark = i;
                continue;
            } else if (p.at(j) == u'_' || p.at(j) == s.at(i)) {
                ++i;
                ++j;
                continue;
            }
        }
        if (star < 0)
            return false;
        // Lets the latest '%' take one more character and tries again. With 'abcb' and '%b', the b
        // at 1 matches but leaves text over, so mark moves on to 2 and then 3, where the final b
        // ends both.
        j = star + 1;
        i = ++mark;
    }
    // Once the text is used up, what remains of the pattern may be nothing but '%', each matching
    // an empty run. An escaped '%' does not pass, since j then stands on its backslash.
    while (j < p.size() && p.at(j) == u'%')
        ++j;
    return j == p.size();
}

Value numberValue(const Decimal &d)
{
    return Value(d);
}

// Text buffers for comparisons, reused from row to row. Nested comparisons
// take deeper buffers; a deque keeps the outer ones in place as it grows.
struct TextBuffers {
    std::deque<QString> pool;
    // The number of buffers now lent out, and so the index of the next one to lend.
    std::size_t top = 0;
};
// Each thread has its own pool, so evaluations on different threads need no lock.
thread_local TextBuffers t_buffers;

// Holds one buffer for its own lifetime. Because the destructor merely lowers top, leases must end
// in the reverse order of their start, and a copy would give the same buffer back twice.
struct BufferLease {
    BufferLease() : text(acquire()) {}
    ~BufferLease() { --t_buffers.top; }
    BufferLease(const BufferLease &) = delete;
    BufferLease &operator=(const BufferLease &) = delete;
    static QString &acquire()
    {
        if (t_buffers.pool.size() <= t_buffers.top)
            t_buffers.pool.emplace_back();
        return t_buffers.pool[t_buffers.top++];
    }
    QString &text;
};

// Evaluates one tree for one row. value gives results of every type and tri gives conditions; each
// hands over to the other for the node kinds it does not work out itself. It keeps references, so
// the tree and the row must outlive it.
class Evaluator {
public:
    Evaluator(const Expression::Tree &tree, const RowContext &row) : m_t(tree), m_row(row) {}

    const Node &node(int i) const { return m_t.nodes[static_cast<std::size_t>(i)]; }

    // Avoids a copy for columns and constants. Other kinds are computed into scratch, so the
    // result must not be used after scratch is gone or reused, and two operands in use together
    // need a scratch each.
    const Value &ref(int i, Value &scratch) const
    {
        const Node &n = node(i);
        switch (n.kind) {
        case Kind::Column:
            return m_row.value(n.index);
        case Kind::Constant:
            return n.value;
        default:
            scratch = value(i);
            return scratch;
        }
    }

    // A null result tells the conversion helpers that the operand has no conversions stored from
    // parsing.
    const Node *constantNode(int i) const
    {
        const Node &n = node(i);
        return n.kind == Kind::Constant ? &n : nullptr;
    }

    Tri tri(int i) const
    {
        const Node &n = node(i);
        switch (n.kind) {
        case Kind::And: {
            // False decides the result, so the right side is then not evaluated. Null does not
            // decide it: null and false is False, while null and true is Null.
            const Tri l = tri(m_t.childIndex(n, 0));
            if (l == Tri::False)
                return Tri::False;
            const Tri r = tri(m_t.childIndex(n, 1));
            if (r == Tri::False)
                return Tri::False;
            return l == Tri::True && r == Tri::True ? Tri::True : Tri::Null;
        }
        case Kind::Or: {
            // The mirror of And: True decides at once, and null or true is True, while null or
            // false is Null.
            const Tri l = tri(m_t.childIndex(n, 0));
            if (l == Tri::True)
                return Tri::True;
            const Tri r = tri(m_t.childIndex(n, 1));
            if (r == Tri::True)
                return Tri::True;
            return l == Tri::False && r == Tri::False ? Tri::False : Tri::Null;
        }
        case Kind::Not: {
            const Tri c = tri(m_t.childIndex(n, 0));
            return c == Tri::Null ? Tri::Null : triOf(c == Tri::False);
        }
        case Kind::Compare:
            return compare(n);
        case Kind::CompareFormattedDate:
            return compareFormattedDate(n);
        default:
            // value sends the condition kinds back to tri, so a kind listed there must have its
            // own case above; otherwise the two would call each other without end.
            return truth(value(i));
        }
    }

    // An operand of a comparison. string(x) and string(x, 'format') are
    // written into a reused buffer instead of a new text per row. False when
    // the operand is null.
    bool operand(int i, Value &scratch, std::optional<BufferLease> &lease, const QString *&text, const Value *&value) const
    {
        const Node &n = node(i);
        if (n.kind == Kind::Call && n.func == Func::String && (n.count == 1 || n.format)) {
            Value argScratch;
            const Value &v = ref(m_t.childIndex(n, 0), argScratch);
            // Tested before a buffer is taken, so a null operand costs none.
            if (v.isNull())
                return false;
            // The argument has been evaluated by now, so comparisons nested in it have already
            // returned their buffers and the order of leases holds.
            lease.emplace();
            QString &buffer = lease->text;
            buffer.resize(0);
            static const Format general;
            if (n.count == 1)
                general.appendTo(buffer, v);
            else
                n.format->appendTo(buffer, v);
            text = &buffer;
            // A null value pointer tells compare that the operand exists as text in the buffer
            // alone.
            value = nullptr;
            return true;
        }
        value = &ref(i, scratch);
        if (value->isNull())
            return false;
        text = value->text();
        return true;
    }

    Tri compare(const Node &n) const
    {
        const int ia = m_t.childIndex(n, 0);
        const int ib = m_t.childIndex(n, 1);
        // The leases belong to compare and not to operand, because ta and tb may point into their
        // buffers until the comparison is done.
        std::optional<BufferLease> la;
        std::optional<BufferLease> lb;
        Value sa, sb;
        const QString *ta = nullptr;
        const QString *tb = nullptr;
        const Value *va = nullptr;
        const Value *vb = nullptr;
        // A null on the left settles the result, and the right operand is not evaluated.
        if (!operand(ia, sa, la, ta, va))
            return Tri::Null;
        if (!operand(ib, sb, lb, tb, vb))
            return Tri::Null;
        if (n.op == Op::Like) {
            if (ta && tb)
                return triOf(likeMatch(*ta, *tb));
            // Like works on text, so an operand of another type is matched by its text form.
            return triOf(likeMatch(ta ? *ta : textOf(*va), tb ? *tb : textOf(*vb)));
        }
        if (ta && tb) {
            const int c = ta->compare(*tb, Qt::CaseSensitive);
            return applyOrder(n.op, c < 0 ? std::partial_ordering::less
                                    : c > 0 ? std::partial_ordering::greater : std::partial_ordering::equivalent);
        }
        // An operand that was written to a buffer has no Value yet, and compareValues needs one to
        // convert. This is the way of string(x) > 5, which is compared as numbers. The scratch is
        // free here, as operand did not use it for such a call.
        if (!va) {
            sa = Value(*ta);
            va = &sa;
        }
        if (!vb) {
            sb = Value(*tb);
            vb = &sb;
        }
        return applyOrder(n.op, compareValues(*va, constantNode(ia), *vb, constantNode(ib)));
    }

    // Compares the date itself with the one stored in the node, which spares formatting a text for
    // each row. swapped tells that the call is the right operand.
    Tri compareFormattedDate(const Node &n) const
    {
        const Node &call = m_t.child(n, n.swapped ? 1 : 0);
        Value scratch;
        const Value &v = ref(m_t.childIndex(call, 0), scratch);
        QDate d;
        if (v.type() == ValueType::Date)
            d = *v.toDate();
        else if (v.type() == ValueType::DateTime)
            d = v.toDateTime()->date();
        else if (v.isNull())
            return Tri::Null;
        // Four-digit years only: there the text order is the date order.
        static const qint64 kFirst = QDate(1000, 1, 1).toJulianDay();
        static const qint64 kLast = QDate(9999, 12, 31).toJulianDay();
        // Outside these years text and date order part: as text, '10000' comes before '9999'. The
        // formatted texts are then compared by compare.
        if (!d.isValid() || d.toJulianDay() < kFirst || d.toJulianDay() > kLast)
            return compare(n);
        // The operands keep their written sides, so n.op applies without being turned around.
        return applyOrder(n.op, n.swapped ? order(n.date, d) : order(d, n.date));
    }

    Value value(int i) const
    {
        const Node &n = node(i);
        switch (n.kind) {
        case Kind::Constant:
            return n.value;
        case Kind::Name:
            return Value();
        case Kind::Column:
            return m_row.value(n.index);
        case Kind::Computed:
            return m_row.computed(n.index);
        case Kind::Negate:
            return negateNumber(value(m_t.childIndex(n, 0)));
        case Kind::Arith: {
            // Both references are alive during the call, so each operand has its own scratch.
            Value sa, sb;
            return arith(n.op, ref(m_t.childIndex(n, 0), sa), ref(m_t.childIndex(n, 1), sb));
        }
        case Kind::Not:
        case Kind::Compare:
        case Kind::CompareFormattedDate:
        case Kind::And:
        case Kind::Or:
            return valueOf(tri(i));
        case Kind::Call:
            return call(n);
        }
        return Value();
    }

    // Adding two texts joins them, but text is not converted to a number here as it is in
    // comparisons: '1' + 1 is null. A null operand gives null.
    static Value arith(Op op, const Value &a, const Value &b)
    {
        if (a.isNull() || b.isNull())
            return Value();
        if (op == Op::Add && a.type() == ValueType::Text && b.type() == ValueType::Text)
            return Value(*a.text() + *b.text());
        if (!a.isNumber() || !b.isNumber())
            return Value();
        // Whole numbers stay whole for these operators. Division goes the decimal way, so 1 / 2 is
        // 0.5 and not 0.
        if (a.type() == ValueType::Long && b.type() == ValueType::Long && op != Op::Div) {
            const std::int64_t x = *a.toLong();
            const std::int64_t y = *b.toLong();
            std::int64_t r = 0;
            bool overflow = false;
            switch (op) {
            case Op::Add: overflow = __builtin_add_overflow(x, y, &r); break;
            case Op::Sub: overflow = __builtin_sub_overflow(x, y, &r); break;
            case Op::Mul: overflow = __builtin_mul_overflow(x, y, &r); break;
            default: return Value();
            }
            if (!overflow)
                return Value(r);
            return Value(); // beyond the range of a long and of a decimal of scale 0
        }
        const Decimal x = *a.toDecimal();
        const Decimal y = *b.toDecimal();
        std::optional<Decimal> r;
        switch (op) {
        case Op::Add: r = addExact(x, y, false); break;
        case Op::Sub: r = addExact(x, y, true); break;
        case Op::Mul: r = mulExact(x, y); break;
        case Op::Div: r = divideExact(x, y); break;
        default: break;
        }
        // Division by zero and results that do not fit arrive here empty and become null.
        return r ? numberValue(*r) : Value();
    }

    Value arg(const Node &n, int k) const { return value(m_t.childIndex(n, k)); }

    // Evaluates the argument once for each shown row and leaves out nulls, so Count gives the
    // number of rows where the argument is not null.
    Value aggregate(const Node &n) const
    {
        const int argIndex = m_t.childIndex(n, 0);
        const bool isSum = n.func == Func::Sum;
        std::int64_t count = 0;
        // Starts with a value, so a sum over no rows, or over nulls alone, is this starting value
        // and not null.
        std::optional<Decimal> total = Decimal();
        bool failed = false;
        m_row.forEachShownRow([&](const RowContext &r) {
            // Column references must read from the visited row, so the same tree gets an evaluator
            // bound to r.
            const Evaluator e(m_t, r);
            Value scratch;
            const Value &v = e.ref(argIndex, scratch);
            if (v.isNull())
                return;
            ++count;
            // After a failure total may be empty and must not be read again; the remaining rows
            // are passed over.
            if (!isSum || failed)
                return;
            // One value that is not a number makes the whole sum null, even if it is text that
            // reads as one.
            if (!v.isNumber()) {
                failed = true;
                return;
            }
            total = addExact(*total, *v.toDecimal(), false);
            if (!total)
                failed = true;
        });
        if (!isSum)
            return Value(count);
        if (failed)
            return Value();
        // A total of scale 0 is handed back as a Long, so further arithmetic with longs takes the
        // whole-number path in arith.
        if (total->scale() == 0)
            return Value(static_cast<std::int64_t>(total->mantissa()));
        return Value(*total);
    }

    Value call(const Node &n) const
    {
        switch (n.func) {
        case Func::GetRow:
            return Value(static_cast<std::int64_t>(m_row.rowNumber()));
        case Func::RowCount:
            return Value(static_cast<std::int64_t>(m_row.rowCount()));
        case Func::Sum:
        case Func::Count:
            return aggregate(n);
        case Func::If:
            // One branch alone is evaluated, and a null condition takes the second, as a false one
            // does.
            return tri(m_t.childIndex(n, 0)) == Tri::True ? arg(n, 1) : arg(n, 2);
        case Func::IsNull:
            // Must be handled before the null test below, which would turn a null argument into a
            // null result instead of true.
            return Value::boolean(arg(n, 0).isNull());
        case Func::Today:
            return Value(m_row.now().date());
        case Func::Now:
            return Value(m_row.now());
        default:
            break;
        }
        // Every other function gives null for a null argument.
        Value a[3];
        // Stops at the first null, so later arguments are not evaluated. Places beyond n.count
        // stay null in the array.
        for (int k = 0; k < n.count && k < 3; ++k) {
            a[k] = arg(n, k);
            if (a[k].isNull())
                return Value();
        }
        return callFunction(n, a);
    }

private:
    const Expression::Tree &m_t;
    const RowContext &m_row;
};

} // namespace

Value evaluateTree(const Expression::Tree &tree, const RowContext &row)
{
    // A negative root marks a tree without nodes to evaluate; its value is null.
    if (tree.root < 0)
        return Value();
    return Evaluator(tree, row).value(tree.root);
}

bool isMetTree(const Expression::Tree &tree, const RowContext &row)
{
    if (tree.root < 0)
        return false;
    // Null counts as not met, the same as false, so callers cannot tell the two apart here.
    return Evaluator(tree, row).tri(tree.root) == Tri::True;
}

} // namespace vr::expr
